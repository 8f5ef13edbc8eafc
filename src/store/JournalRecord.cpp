/*
 * Turns an operation that a store has applied into journal entries. journalEntriesOf picks one
 * action for each kind of operation, or two for a step that is also copied, and makeJournalEntry
 * fills each entry from the item before and after, the current time, the user and the host.
 */
#include "store/JournalRecord.h"

#include "store/JournalFile.h"
#include "vba/Format.h"

namespace tally {

JournalEntry makeJournalEntry(JournalSource source, JournalAction action,
                              const std::optional<NumberItem>& before,
                              const std::optional<NumberItem>& after,
                              const vba::LocaleProfile& locale) {
    // Who and where do not change while the process runs; looked up once.
    static const QString user = journalUserName();
    static const QString host = journalHostName();
    // The name, copy format and copy text come from the item after, else from the item before. For
    // a delete, this is the removed item.
    const NumberItem& item = after ? *after : before.value_or(NumberItem{});
    JournalEntry entry;
    entry.time = journalTimeNow();
    entry.user = user;
    entry.host = host;
    entry.source = source;
    entry.action = action;
    entry.name = item.name;
    entry.copyFormat = item.copyFormat;
    if (before)
        entry.oldValue = before->value;
    if (after)
        entry.newValue = after->value;
    // The old name and old format are kept only for an edit, which readers match by either its old
    // or its new name.
    if (action == JournalAction::Edit && before) {
        entry.oldName = before->name;
        entry.oldCopyFormat = before->copyFormat;
    }
    if (after || before)
        entry.copyText = vba::FormatItemValue(item.value, item.copyFormat, locale).valueOr({});
    return entry;
}

QVector<JournalEntry> journalEntriesOf(const ItemOperation& operation,
                                       const std::optional<NumberItem>& before,
                                       const ChangeResult& result,
                                       const vba::LocaleProfile& locale) {
    using Kind = ItemOperation::Kind;
    // An operation that changed nothing leaves no trace in the journal.
    if (!result.done())
        return {};
    const JournalSource source = operation.source;
    switch (operation.kind) {
    case Kind::Add:
        return {makeJournalEntry(source, JournalAction::Add, std::nullopt, result.item, locale)};
    case Kind::Edit:
        // An edit whose row had gone added the item again.
        return {makeJournalEntry(source, before ? JournalAction::Edit : JournalAction::Add, before,
                                 result.item, locale)};
    case Kind::Delete:
        // result.item is the removed row, so it becomes the entry's before.
        return {makeJournalEntry(source, JournalAction::Delete, result.item, std::nullopt, locale)};
    case Kind::Step: {
        QVector<JournalEntry> entries{makeJournalEntry(
            source,
            operation.direction == StepDirection::Up ? JournalAction::Raise : JournalAction::Lower,
            before, result.item, locale)};
        // The copy entry has the same item on both sides, so its old and new values are equal.
        if (operation.copyAfterStep)
            entries << makeJournalEntry(source, JournalAction::Copy, result.item, result.item,
                                        locale);
        return entries;
    }
    case Kind::RecordCopy: {
        JournalEntry copied =
            makeJournalEntry(source, JournalAction::Copy, result.item, result.item, locale);
        // The text that was actually copied replaces the text rendered from the format.
        copied.copyText = operation.copyText;
        return {copied};
    }
    }
    return {};
}

} // namespace tally
