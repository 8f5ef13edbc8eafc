#include "store/JournalHistory.h"

#include "store/DataFile.h"
#include "store/Items.h"
#include "store/JournalFile.h"
#include "store/JournalLines.h"

#include <QDateTime>
#include <QHash>
#include <QVector>
#include <cstring>
#include <limits>
#include <vector>

namespace tally {

namespace {

// Items sharing one name whose chains are followed side by side; beyond it
// the oldest is let go, unchecked.
constexpr int MaxEndsPerName = 16;

QString damagedLineWarning(const QString& path, qint64 line) {
    return QStringLiteral("%1: строка %2: запись повреждена, пропущена").arg(path).arg(line);
}

// The query's dates as UTC times in the journal's own form, so each entry's
// time is compared as text: [from, before).
struct TimeRange {
    QString from;
    QString before;

    explicit TimeRange(const HistoryQuery& query) {
        if (query.since)
            from = query.since->startOfDay().toUTC().toString(Qt::ISODateWithMs);
        if (query.until)
            before = query.until->addDays(1).startOfDay().toUTC().toString(Qt::ISODateWithMs);
    }
    bool contains(const QString& time) const {
        return (from.isEmpty() || time >= from) && (before.isEmpty() || time < before);
    }
    int firstYear() const {
        return from.isEmpty() ? std::numeric_limits<int>::min() : from.left(4).toInt();
    }
    int lastYear() const {
        return before.isEmpty() ? std::numeric_limits<int>::max() : before.left(4).toInt();
    }
};

// The name filter's two tests: the cheap one on the raw line (the scan looks
// for the needle, the name's JSON form as the program writes it, or a \u
// escape that a hand edit may have used instead), the exact one on the
// parsed entry.
struct NameFilter {
    std::optional<QString> name;
    QByteArray needle;

    explicit NameFilter(const std::optional<QString>& wanted) : name(wanted) {
        if (name)
            needle = journalNeedle(*name);
    }
    bool matches(const JournalEntry& entry) const {
        return !name || entry.name == *name ||
               (entry.action == JournalAction::Edit && entry.oldName == *name);
    }
};

bool looksLikeObject(QByteArrayView line) {
    return line.startsWith('{') && line.endsWith('}');
}

// The unconfirmed lines of each file: one bit a line.
class LineMarks {
public:
    explicit LineMarks(qsizetype files) : m_files(size_t(files)) {}
    void mark(int file, qint64 line) {
        std::vector<bool>& bits = m_files[size_t(file)];
        if (bits.size() <= size_t(line))
            bits.resize(size_t(line) + 1);
        bits[size_t(line)] = true;
    }
    bool marked(int file, qint64 line) const {
        const std::vector<bool>& bits = m_files[size_t(file)];
        return size_t(line) < bits.size() && bits[size_t(line)];
    }

private:
    std::vector<std::vector<bool>> m_files;
};

// Where each item's chain ends so far: its last entry, not yet continued.
struct ChainEnd {
    int file = 0;
    qint64 line = 0;
    std::optional<qint32> oldValue;
    std::optional<qint32> newValue;
    bool deleted = false;
};

class ChainFollower {
public:
    ChainFollower(const NameFilter& filter, LineMarks& marks)
        : m_filter(filter), m_marks(marks) {}

    void follow(const JournalEntry& entry, int file, qint64 line) {
        const QString& before = entry.action == JournalAction::Edit ? entry.oldName : entry.name;
        if (entry.action != JournalAction::Add && entry.oldValue)
            continueChain(before, *entry.oldValue);
        // An end under another name (an edit renamed the item away) cannot
        // be judged when only one name's entries are read.
        if (m_filter.name && entry.name != *m_filter.name)
            return;
        auto at = m_open.find(entry.name);
        if (at == m_open.end()) {
            if (m_open.size() >= MaxFollowedNames) {
                m_overflowed = true;
                return;
            }
            at = m_open.insert(entry.name, {});
        }
        if (at->size() == MaxEndsPerName)
            at->removeFirst();
        const bool deleted = entry.action == JournalAction::Delete;
        at->append({file, line, entry.oldValue, deleted ? std::nullopt : entry.newValue, deleted});
    }

    // The last entry of each item against the data file: a step that
    // reached it left the new value there (a delete: no row with the old).
    void finish(const QString& dataFilePath, const vba::LocaleProfile& locale,
                const HistoryWarning& warn) {
        if (m_overflowed)
            warn(QStringLiteral("в журнале больше %1 имён: записи остальных не проверены")
                     .arg(MaxFollowedNames));
        if (m_open.isEmpty())
            return;
        const Result<DataDocument> data = readDataDocument(dataFilePath, locale);
        if (!data) {
            warn(QStringLiteral("последние записи не проверены: ") + data.error().description);
            return;
        }
        QHash<QString, QVector<qint32>> values;
        for (const NumberItem& item : data.value().items)
            values[item.name].append(item.value);
        for (auto it = m_open.cbegin(); it != m_open.cend(); ++it) {
            const QVector<qint32> held = values.value(it.key());
            for (const ChainEnd& end : *it) {
                const bool reached = end.deleted
                                         ? !(end.oldValue && held.contains(*end.oldValue))
                                         : end.newValue && held.contains(*end.newValue);
                if (!reached)
                    m_marks.mark(end.file, end.line);
            }
        }
    }

private:
    void continueChain(const QString& name, qint32 oldValue) {
        auto at = m_open.find(name);
        if (at == m_open.end())
            return;
        QVector<ChainEnd>& ends = *at;
        // Newest first: an end left behind by a break is the least likely.
        qsizetype index = -1;
        for (qsizetype i = ends.size() - 1; i >= 0 && index < 0; --i) {
            if (!ends[i].deleted && ends[i].newValue == oldValue)
                index = i; // continued: that step reached the file
        }
        if (index < 0) {
            // The file still held the value from before that step: it never
            // reached the file. Any other break (another item of the name, a
            // writer that keeps no journal) is left to the data file's check.
            for (qsizetype i = ends.size() - 1; i >= 0 && index < 0; --i) {
                if (ends[i].oldValue == oldValue)
                    index = i;
            }
            if (index >= 0)
                m_marks.mark(ends[index].file, ends[index].line);
        }
        if (index >= 0)
            ends.removeAt(index);
        if (ends.isEmpty())
            m_open.erase(at);
    }

    const NameFilter& m_filter;
    LineMarks& m_marks;
    QHash<QString, QVector<ChainEnd>> m_open;
    bool m_overflowed = false;
};

} // namespace

Status readHistory(const QString& dataFilePath, const HistoryQuery& query,
                   const HistoryVisitor& visit, const HistoryWarning& warn,
                   const vba::LocaleProfile& locale) {
    const QVector<JournalYearFile> files = journalFilesFor(dataFilePath);
    const TimeRange range(query);
    const NameFilter filter(query.name);
    LineMarks marks(files.size());
    QVector<qint64> extents(files.size(), 0);

    // First pass: every file from the first year asked for to the newest,
    // since an entry's chain goes on past the range.
    ChainFollower chains(filter, marks);
    for (int file = 0; file < files.size(); ++file) {
        if (files[file].year < range.firstYear())
            continue;
        const QString& path = files[file].path;
        const Result<JournalScan> scan =
            scanJournalLines(path, -1, [&](const JournalLine& line) {
                if (line.tooLong) {
                    warn(damagedLineWarning(path, line.number));
                    return;
                }
                if (line.text.isEmpty())
                    return;
                if (!line.mayHold) {
                    if (!looksLikeObject(line.text))
                        warn(damagedLineWarning(path, line.number));
                    return;
                }
                const std::optional<JournalEntry> entry =
                    decodeJournalLine(line.text, JournalFields::Chain);
                if (!entry) {
                    warn(damagedLineWarning(path, line.number));
                    return;
                }
                if (filter.matches(*entry))
                    chains.follow(*entry, file, line.number);
            },
            filter.needle);
        if (!scan)
            return scan.error();
        extents[file] = scan.value().bytes;
    }
    chains.finish(dataFilePath, locale, warn);

    // Second pass: the same bytes, the entries in range, quietly.
    for (int file = 0; file < files.size(); ++file) {
        if (files[file].year < range.firstYear() || files[file].year > range.lastYear())
            continue;
        const Result<JournalScan> scan =
            scanJournalLines(files[file].path, extents[file], [&](const JournalLine& line) {
                if (line.tooLong || line.text.isEmpty() || !line.mayHold)
                    return;
                std::optional<JournalEntry> entry = decodeJournalLine(line.text);
                if (!entry || !filter.matches(*entry) || !range.contains(entry->time))
                    return;
                visit(HistoryEntry{std::move(*entry), marks.marked(file, line.number)});
            },
            filter.needle);
        if (!scan)
            return scan.error();
    }
    return {};
}

QStringList historyColumnNames() {
    return {QStringLiteral("time"),     QStringLiteral("user"),      QStringLiteral("host"),
            QStringLiteral("source"),   QStringLiteral("action"),    QStringLiteral("name"),
            QStringLiteral("old value"), QStringLiteral("new value"), QStringLiteral("copy text"),
            QStringLiteral("unconfirmed")};
}

QStringList historyColumns(const HistoryEntry& history) {
    const JournalEntry& entry = history.entry;
    auto value = [](std::optional<qint32> v) { return v ? decimalText(*v) : QString(); };
    return {entry.time,
            entry.user,
            entry.host,
            journalSourceName(entry.source),
            journalActionName(entry.action),
            entry.name,
            value(entry.oldValue),
            value(entry.newValue),
            entry.copyText,
            history.unconfirmed ? QStringLiteral("unconfirmed") : QString()};
}

} // namespace tally
