#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tally {

// Where a change came from.
enum class JournalSource { Window, CommandLine, DBus };
// What happened to the item.
enum class JournalAction { Add, Edit, Delete, Raise, Lower, Copy };

// "window", "command-line", "dbus"; "add", "edit", "delete", "raise",
// "lower", "copy": the words the journal and the history print.
QString journalSourceName(JournalSource source);
QString journalActionName(JournalAction action);

// One event of the journal: a number issued, changed or copied. An add has no
// old value, a delete no new value; a copy holds the same value in both, so
// every entry of an item continues the one before it (the chain the history
// uses to tell a step that reached the data file from one that did not).
struct JournalEntry {
    QString time; // UTC, ISO 8601 with milliseconds: "2026-12-15T14:49:03.123Z"
    QString user; // login name
    QString host;
    JournalSource source = JournalSource::Window;
    JournalAction action = JournalAction::Raise;
    QString name;
    QString copyFormat;
    std::optional<qint32> oldValue;
    std::optional<qint32> newValue;
    // The value rendered through the copy format (what Ctrl+Insert copies);
    // empty where it does not render.
    QString copyText;
    // An edit's name and format before it.
    QString oldName;
    QString oldCopyFormat;

    friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

// The entry as one line of JSON (with its line feed), keys in a fixed order:
// time, user, host, source, action, name, format, old, new, copy, and for an
// edit oldName and oldFormat. Text is UTF-8, escaped only where JSON must
// (quote, backslash, control characters), so a name written here can be found
// in the raw line by journalNeedle before the line is parsed.
QByteArray encodeJournalLine(const JournalEntry& entry);

// How much of an entry decodeJournalLine fills in: everything, or only what
// follows an item's chain (time, source, action, names and values). Either
// way the whole line is checked.
enum class JournalFields { All, Chain };

// The entry a line holds, or nothing when the line is damaged: not one JSON
// object, a time that is not the journal's form, an unknown source or action,
// a value outside 0..2147483647, a missing name. Keys it does not know are
// ignored, so a later version may add some.
std::optional<JournalEntry> decodeJournalLine(QByteArrayView line,
                                              JournalFields fields = JournalFields::All);

// The name as the encoder writes it inside quotes: "\"Счёт\"". A line that
// holds the name in any field contains these bytes (or a \u escape, which
// only a hand edit writes).
QByteArray journalNeedle(const QString& name);

// The time of an entry made now.
QString journalTimeNow();

} // namespace tally
