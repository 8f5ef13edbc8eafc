#pragma once

#include "commands/CommandOutcome.h"
#include "commands/CopyText.h"
#include "store/ItemCollection.h"
#include "store/ItemLookup.h"
#include "support/Error.h"
#include "vba/LocaleProfile.h"

#include <optional>

namespace tally {

// What list, get and a step report about items, the same whichever store
// holds them.

// The failure when a name is carried by no row or by several.
std::optional<CommandOutcome> lookupFailure(const ExactNameMatch& match, const QString& name);

// Every row in the collection's order with its copy text; a format that
// cannot render leaves the third field empty and the other items still list.
CommandOutcome listOutcome(const ItemCollection& items, const vba::LocaleProfile& locale);

// get on the collection: the copy text of the one item named exactly so.
CommandOutcome getOutcome(const ItemCollection& items, const QString& name,
                          const vba::LocaleProfile& locale);

} // namespace tally
