#pragma once

#include "vba/LocaleProfile.h"
#include "store/ItemOperation.h"
#include "store/Items.h"
#include "store/JournalEntry.h"

#include <QVector>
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

// The entries of an operation a store has just applied: before is the row's
// item as the rows held it before the operation (none for an add, or for an
// edit whose row had gone, which adds it), result what the operation did.
// None for an operation that did nothing (its row gone, a step at the
// bound); two for a step that is copied too (the step's, then the copy's).
// A RecordCopy's entry carries the text the operation says was copied.
QVector<JournalEntry> journalEntriesOf(const ItemOperation& operation,
                                       const std::optional<NumberItem>& before,
                                       const ChangeResult& result,
                                       const vba::LocaleProfile& locale);

} // namespace tally
