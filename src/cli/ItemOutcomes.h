#pragma once

#include "commands/CommandOutcome.h"
#include "store/ItemCollection.h"
#include "vba/LocaleProfile.h"

namespace tally {

// What list and get report about items, the same whichever store holds them.

// Every row in the collection's order with its copy text; a format that
// cannot render leaves the third field empty and the other items still list.
CommandOutcome listOutcome(const ItemCollection& items, const vba::LocaleProfile& locale);

// get on the collection: the copy text of the one item named exactly so.
CommandOutcome getOutcome(const ItemCollection& items, const QString& name,
                          const vba::LocaleProfile& locale);

} // namespace tally
