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
    if (action == JournalAction::Edit && before) {
        entry.oldName = before->name;
        entry.oldCopyFormat = before->copyFormat;
    }
    if (after || before)
        entry.copyText = vba::FormatItemValue(item.value, item.copyFormat, locale).valueOr({});
    return entry;
}

} // namespace tally
