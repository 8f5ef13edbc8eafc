#pragma once

#include "vba/LocaleProfile.h"
#include "store/Items.h"
#include "store/JournalEntry.h"

#include <optional>

namespace tally {

// The entry of one event this process makes now: the item before and after
// it (an add has no before, a delete no after; a copy the same item in
// both), the time, this login and host. The copy text is the value after
// (or the copied value) rendered through its copy format, empty where it
// does not render.
JournalEntry makeJournalEntry(JournalSource source, JournalAction action,
                              const std::optional<NumberItem>& before,
                              const std::optional<NumberItem>& after,
                              const vba::LocaleProfile& locale);

} // namespace tally
