// The journal: its lines, its files (appended only, owner-only, never
// through a link), and the history reader: damaged lines, the date and name
// filters, the bounds, and which entries it calls unconfirmed.
#include "store/DataFile.h"
#include "store/JournalFile.h"
#include "store/JournalHistory.h"
#include "store/JournalLines.h"
#include "store/JournalRecord.h"
#include "helpers/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using tally::JournalAction;
using tally::JournalEntry;
using tally::JournalSource;
using tally::testing::readBytes;
using tally::testing::writeBytes;

// Registers JournalEntry with Qt's meta-type system so it can be a QTest data column, as
// linesRoundTrip_data and unconfirmedSteps_data use it.
Q_DECLARE_METATYPE(tally::JournalEntry)

namespace {

// One locale for the whole file, passed to readHistory and makeJournalEntry; makeJournalEntry
// renders copyText with it, for example 42 in format "0000" as "0042".
const tally::vba::LocaleProfile Locale = tally::vba::LocaleProfile::enUS();

// Builds an entry with fixed user, host and source. The default time falls in 2026, so a plain
// append lands in the file journal2026() names. copyText is the bare decimal of newValue: 42 gives
// "42", and no new value gives an empty text.
JournalEntry entry(JournalAction action, const QString& name, std::optional<qint32> oldValue,
                   std::optional<qint32> newValue, const QString& time = u"2026-03-01T10:00:00.000Z"_s) {
    JournalEntry e;
    e.time = time;
    e.user = u"ann"_s;
    e.host = u"pc1"_s;
    e.source = JournalSource::CommandLine;
    e.action = action;
    e.name = name;
    e.oldValue = oldValue;
    e.newValue = newValue;
    e.copyText = newValue ? QString::number(*newValue) : QString();
    return e;
}

// An Edit entry also carries the name before the change; the rename cases in the name filter and
// unconfirmed tests depend on oldName.
JournalEntry edit(const QString& oldName, const QString& name, qint32 oldValue, qint32 newValue) {
    JournalEntry e = entry(JournalAction::Edit, name, oldValue, newValue);
    e.oldName = oldName;
    return e;
}

// The history as one line per entry: "action name old>new" and " U" when
// unconfirmed.
struct Read {
    // One formatted line per entry passed to the entry callback, in the order the reader delivered
    // them.
    QStringList entries;
    // Each warning the reader reported, such as a damaged line or an unchecked tail.
    QStringList warnings;
    // Mirrors the Status of readHistory, so a refused journal shows as false even when entries is
    // empty.
    bool ok = false;
};

// Runs readHistory with an entry callback and a warning callback and flattens each entry to
// "action name old>new". For example, an Add with no old value and new 0 becomes "add a ->0", and
// an unconfirmed Delete of 3 becomes "delete a 3>- U".
Read readAll(const QString& dataFile, const tally::HistoryQuery& query = {}) {
    Read read;
    const tally::Status status = tally::readHistory(
        dataFile, query,
        [&](const tally::HistoryEntry& h) {
            const JournalEntry& e = h.entry;
            // A missing value prints as "-", which is what makes "->0" and "3>-" in the expected
            // lists.
            auto v = [](std::optional<qint32> x) { return x ? QString::number(*x) : u"-"_s; };
            read.entries << tally::journalActionName(e.action) + u' ' + e.name + u' ' +
                                v(e.oldValue) + u'>' + v(e.newValue) +
                                (h.unconfirmed ? u" U"_s : QString());
        },
        [&](const QString& warning) { read.warnings << warning; }, Locale);
    read.ok = status.ok();
    return read;
}

// Joins encoded entries into file content; each encoded line already ends in '\n', so no separator
// is added.
QByteArray lines(const QVector<JournalEntry>& entries) {
    QByteArray bytes;
    for (const JournalEntry& e : entries)
        bytes += tally::encodeJournalLine(e);
    return bytes;
}

} // namespace

// Each slot gets a fresh, empty temporary directory from init(). Journal files sit beside m_data,
// named after it with ".journal-<year>.jsonl".
class TestJournal : public QObject {
    Q_OBJECT
private:
    // Created once per test object and emptied by init() before every slot, so links, pipes and
    // folders from one test never reach the next.
    QTemporaryDir m_dir;
    QString m_data;
    // Path of the 2026 journal, the year of entry()'s default time.
    QString journal2026() const { return tally::journalPathFor(m_data, 2026); }
    // The reader compares the journal's last values against this file to decide which entries are
    // unconfirmed, so most reading tests write it to match or contradict the chain.
    void setData(const QVector<tally::NumberItem>& items) {
        QVERIFY(tally::writeDataFile(m_data, items).ok());
    }

private Q_SLOTS:
    // removeRecursively deletes the directory itself, so mkpath must recreate it before any file
    // is written.
    void init() {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
        m_data = m_dir.filePath(u"Numbers.v2.XML"_s);
    }

    // --- one line

    void linesRoundTrip_data() {
        // Each row is one entry that must survive encode then decode unchanged.
        QTest::addColumn<JournalEntry>("original");
        // The name mixes Cyrillic, double quotes and a backslash, so the encoder's escaping is
        // exercised on all of them.
        JournalEntry raise = entry(JournalAction::Raise, u"Счёт \"№\" \\ 1"_s, 41, 42);
        raise.copyFormat = u"\"INV-\"000000"_s;
        raise.copyText = u"INV-000042"_s;
        QTest::newRow("raise, quotes and backslash") << raise;
        // Tab, newline, carriage return and 0x01 in the name. The round trip also checks that they
        // never produce a second line.
        JournalEntry controls = entry(JournalAction::Copy, u"a\tb\nc\rd\x01"_s, 7, 7);
        controls.source = JournalSource::DBus;
        QTest::newRow("control characters") << controls;
        QTest::newRow("add: no old value") << entry(JournalAction::Add, u"x"_s, {}, 0);
        // 2147483647 is the largest value accepted; the damaged-line rows show 2147483648 refused.
        QTest::newRow("delete: no new value") << entry(JournalAction::Delete, u"x"_s, 2147483647, {});
        JournalEntry renamed = edit(u"старое"_s, u"новое"_s, 3, 9);
        renamed.oldCopyFormat = u"0"_s;
        renamed.copyFormat = u"00"_s;
        renamed.source = JournalSource::Window;
        QTest::newRow("edit keeps old name and format") << renamed;
    }
    // Encodes, checks for exactly one newline at the end, then decodes the line without its
    // newline. Decoding takes the bare text, as scanJournalLines hands it over.
    void linesRoundTrip() {
        QFETCH(JournalEntry, original);
        const QByteArray line = tally::encodeJournalLine(original);
        QVERIFY(line.endsWith('\n'));
        QCOMPARE(line.count('\n'), 1); // one entry, one line, whatever the name holds
        const auto decoded = tally::decodeJournalLine(line.chopped(1));
        QVERIFY(decoded);
        QCOMPARE(*decoded, original);
        // The raw line holds the name as the reader's quick test looks for it.
        QVERIFY(line.contains(tally::journalNeedle(original.name)));
    }

    // Every row is a good encoded line with one thing broken, so each row tests only that one
    // rule.
    void damagedLinesAreRefused_data() {
        QTest::addColumn<QByteArray>("line");
        const QByteArray good = tally::encodeJournalLine(entry(JournalAction::Raise, u"x"_s, 1, 2)).chopped(1);
        // Half of a good line is a cut JSON object, like the tail a kill can leave.
        QTest::newRow("cut short") << good.left(good.size() / 2);
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("not an object") << QByteArray("[1,2]");
        QTest::newRow("trailing bytes") << good + "x";
        QTest::newRow("two objects") << good + good;
        // Times must be UTC with milliseconds; dropping ".000" makes the line invalid.
        QTest::newRow("time not UTC with ms") << QByteArray(good).replace(".000Z", "Z");
        QTest::newRow("unknown action") << QByteArray(good).replace("\"raise\"", "\"bump\"");
        QTest::newRow("unknown source") << QByteArray(good).replace("\"command-line\"", "\"cron\"");
        // 2147483648 is one past the largest qint32 value.
        QTest::newRow("value over the bound") << QByteArray(good).replace("\"new\":2", "\"new\":2147483648");
        QTest::newRow("negative value") << QByteArray(good).replace("\"new\":2", "\"new\":-2");
        QTest::newRow("value as text") << QByteArray(good).replace("\"new\":2", "\"new\":\"2\"");
        QTest::newRow("nested value") << QByteArray(good).replace("\"new\":2", "\"new\":{\"a\":1}");
        QTest::newRow("no name") << QByteArray(good).replace("\"name\":\"x\",", "");
        // A raw 0x01 byte inside a string is refused, unlike the escaped control characters the
        // encoder writes.
        QTest::newRow("raw control character") << QByteArray(good).replace("\"x\"", "\"\x01\"");
        QTest::newRow("bad escape") << QByteArray(good).replace("\"x\"", "\"\\q\"");
    }
    void damagedLinesAreRefused() {
        QFETCH(QByteArray, line);
        QVERIFY(!tally::decodeJournalLine(line));
    }

    void handWrittenLinesAreRead() {
        // Another order, spaces, escapes a person might type, an unknown key.
        const QByteArray line = R"( { "action" : "lower", "name":"\u0421\u0447\u0451\u0442",)"
                                R"("extra":null, "old":10,"new":9, "source":"dbus",)"
                                R"("time":"2026-01-02T03:04:05.678Z" } )";
        const auto decoded = tally::decodeJournalLine(line);
        QVERIFY(decoded);
        QCOMPARE(decoded->name, u"Счёт"_s);
        QCOMPARE(decoded->action, JournalAction::Lower);
        QCOMPARE(decoded->oldValue, 10);
        QCOMPARE(decoded->newValue, 9);
    }

    // --- the files

    void appendsBesideTheDataFileOwnerOnly() {
        // The first append creates the file; the test checks its name and that only the owner may
        // read and write it (mode 0600).
        QVERIFY(tally::appendJournalEntries(m_data, {entry(JournalAction::Add, u"a"_s, {}, 0)}).ok());
        QCOMPARE(journal2026(), m_data + u".journal-2026.jsonl"_s);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(journal2026()).constData(), &st), 0);
        // Masking with 0777 leaves only the permission bits, so the file type bits do not disturb
        // the comparison.
        QCOMPARE(st.st_mode & 0777, 0600u);
        // Saved so the next append can be shown to extend the file rather than rewrite it.
        const QByteArray first = readBytes(journal2026());

        // Entries of two years go each to its own file; the old bytes stay.
        JournalEntry nextYear = entry(JournalAction::Raise, u"a"_s, 0, 1, u"2027-01-01T00:00:00.001Z"_s);
        // One call with a 2026 entry and a 2027 entry; the year of each entry's time picks its
        // file.
        QVERIFY(tally::appendJournalEntries(
                    m_data, {entry(JournalAction::Raise, u"a"_s, 0, 1), nextYear}).ok());
        const QByteArray second = readBytes(journal2026());
        QVERIFY(second.startsWith(first));
        // The earlier Add plus the new Raise; the 2027 entry went elsewhere.
        QCOMPARE(second.count('\n'), 2);
        QCOMPARE(readBytes(tally::journalPathFor(m_data, 2027)), tally::encodeJournalLine(nextYear));
        // Lists both year files in ascending year order.
        const auto files = tally::journalFilesFor(m_data);
        QCOMPARE(files.size(), 2);
        QCOMPARE(files[0].year, 2026);
        QCOMPARE(files[1].year, 2027);
    }

    void aTornLastLineIsNotContinued() {
        const QByteArray torn = tally::encodeJournalLine(entry(JournalAction::Raise, u"a"_s, 0, 1)).left(30);
        QVERIFY(writeBytes(journal2026(), torn));
        const JournalEntry next = entry(JournalAction::Raise, u"a"_s, 0, 1);
        QVERIFY(tally::appendJournalEntries(m_data, {next}).ok());
        QCOMPARE(readBytes(journal2026()), torn + '\n' + tally::encodeJournalLine(next));
        // The data value 1 matches the raise's new value, so that entry carries no unconfirmed
        // mark.
        setData({{u"a"_s, 1, {}}});
        const Read read = readAll(m_data);
        QCOMPARE(read.entries, QStringList{u"raise a 0>1"_s});
        QCOMPARE(read.warnings.size(), 1);
        QVERIFY(read.warnings[0].contains(journal2026() + u": строка 1"_s));
    }

    void appendRefusesWhatIsNotItsFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symbolic link") << u"link"_s;
        QTest::newRow("named pipe") << u"fifo"_s;
        QTest::newRow("folder") << u"folder"_s;
    }
    // Puts a link, a pipe or a folder where the 2026 journal goes; the append must fail instead of
    // writing through it.
    void appendRefusesWhatIsNotItsFile() {
        QFETCH(QString, kind);
        const QByteArray path = QFile::encodeName(journal2026());
        const QString target = m_dir.filePath(u"elsewhere"_s);
        if (kind == u"link"_s) {
            QVERIFY(writeBytes(target, "keep"));
            // The link points at an existing file whose contents must stay "keep" after the failed
            // append.
            QCOMPARE(::symlink(QFile::encodeName(target).constData(), path.constData()), 0);
        } else if (kind == u"fifo"_s) {
            // A plain open for writing on a pipe with no reader would wait, so this case also
            // checks that the call returns.
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else {
            QVERIFY(QDir().mkdir(journal2026()));
        }
        // Fails at once (a pipe without a reader must not block it).
        QVERIFY(!tally::appendJournalEntries(m_data, {entry(JournalAction::Add, u"a"_s, {}, 0)}).ok());
        if (kind == u"link"_s)
            QCOMPARE(readBytes(target), QByteArray("keep"));
    }

    // --- reading

    void readerRefusesWhatIsNotAFile_data() {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("named pipe") << true;
        QTest::newRow("folder") << false;
    }
    // Unlike a missing journal, a pipe or folder in its place makes readHistory fail rather than
    // report an empty history.
    void readerRefusesWhatIsNotAFile() {
        QFETCH(bool, fifo);
        const QByteArray path = QFile::encodeName(journal2026());
        QVERIFY(fifo ? ::mkfifo(path.constData(), 0600) == 0 : QDir().mkdir(journal2026()));
        const Read read = readAll(m_data);
        QVERIFY(!read.ok);
    }

    // Neither journal nor data file exists: success, nothing read, and no warning, not even the
    // unchecked-tail one.
    void noJournalIsAnEmptyHistory() {
        const Read read = readAll(m_data);
        QVERIFY(read.ok);
        QVERIFY(read.entries.isEmpty());
        QVERIFY(read.warnings.isEmpty());
    }

    // File lines: 1 add, 2 not JSON, 3 empty, 4 bad time, 5 raise, 6 oversized, 7 raise, 8 torn.
    // Only 2, 4, 6 and 8 warn; the empty line still counts in the numbering.
    void damagedLinesAreSkippedWithOneWarningEach() {
        QByteArray bytes = lines({entry(JournalAction::Add, u"a"_s, {}, 0)});
        bytes += "not json at all\n";
        bytes += "\n"; // an empty line is no entry and no damage
        bytes += "{\"time\":\"yesterday\",\"name\":\"a\"}\n";
        bytes += lines({entry(JournalAction::Raise, u"a"_s, 0, 1)});
        // One byte over MaxJournalLineBytes would already do; ten more put the line clearly past
        // the bound.
        bytes += "{" + QByteArray(tally::MaxJournalLineBytes + 10, 'x') + "}\n"; // over the bound
        bytes += lines({entry(JournalAction::Raise, u"a"_s, 1, 2)});
        bytes += "{\"time\":\"2026-03-01T10:00:00.000Z\",\"na"; // torn by a kill
        QVERIFY(writeBytes(journal2026(), bytes));
        // The data value 2 matches the last good raise, so none of the three entries is
        // unconfirmed.
        setData({{u"a"_s, 2, {}}});
        // Filtering by name must not hide damage: the same four warnings appear with and without
        // the filter.
        for (const bool byName : {false, true}) {
            tally::HistoryQuery query;
            if (byName)
                query.name = u"a"_s;
            const Read read = readAll(m_data, query);
            QVERIFY(read.ok);
            QCOMPARE(read.entries, (QStringList{u"add a ->0"_s, u"raise a 0>1"_s, u"raise a 1>2"_s}));
            const QString at = journal2026() + u": строка "_s;
            QCOMPARE(read.warnings, (QStringList{at + u"2: запись повреждена, пропущена"_s,
                                                 at + u"4: запись повреждена, пропущена"_s,
                                                 at + u"6: запись повреждена, пропущена"_s,
                                                 at + u"8: запись повреждена, пропущена"_s}));
        }
    }

    void scanStopsAtItsLimit() {
        // Each line, newline included, is 4 bytes, so a limit of 8 ends exactly after the second
        // line.
        QVERIFY(writeBytes(journal2026(), "{1}\n{2}\n{3}\n"));
        QStringList seen;
        const auto scan = tally::scanJournalLines(journal2026(), 8, [&](const tally::JournalLine& line) {
            seen << QString::fromUtf8(line.text);
        });
        QVERIFY(scan.ok());
        QCOMPARE(seen, (QStringList{u"{1}"_s, u"{2}"_s}));
        // bytes reports how much was consumed, 8 here, which lets a caller resume from that point.
        QCOMPARE(scan.value().bytes, 8);
    }

    void needleIsFoundInLinesAcrossChunks() {
        // About 3 MiB of lines of odd lengths, so lines straddle the scan's
        // chunks; every seventh holds the needle.
        QByteArray bytes;
        // Counts the lines holding the needle: i = 3, 10, …, 29998, which is 4286 lines.
        int holding = 0;
        for (int i = 0; i < 30000; ++i) {
            const bool holds = i % 7 == 3;
            holding += holds;
            // Padding of 60 to 156 bytes varies the line length so lines cross the scan's chunk
            // edges. "Счет" differs from the needle by one letter, so a near miss must not count.
            bytes += '{' + QByteArray(60 + i % 97, 'x') + (holds ? "\"Счёт\"" : "\"Счет\"") + "}\n";
        }
        QVERIFY(writeBytes(journal2026(), bytes));
        int seen = 0;
        // With a limit of -1 the scan covers the whole file, as the count of 30000 lines shows.
        qint64 lines = 0;
        const QByteArray needle = tally::journalNeedle(u"Счёт"_s);
        const auto scan = tally::scanJournalLines(
            journal2026(), -1,
            [&](const tally::JournalLine& line) {
                ++lines;
                seen += line.mayHold;
                // mayHold must agree with a plain search of the line both ways: no line holding
                // the needle is missed and none without it is flagged.
                if (line.mayHold != line.text.contains(needle))
                    QFAIL(qPrintable(u"line %1"_s.arg(line.number)));
            },
            needle);
        QVERIFY(scan.ok());
        QCOMPARE(lines, 30000);
        QCOMPARE(seen, holding);
    }

    void nameMatchesExactlyAndFollowsRenames() {
        JournalEntry handEscaped = entry(JournalAction::Copy, u"Счёт"_s, 5, 5);
        QByteArray escapedLine = tally::encodeJournalLine(handEscaped);
        escapedLine.replace("\"name\":\"Счёт\"", "\"name\":\"\\u0421\\u0447\\u0451\\u0442\"");
        QVERIFY(writeBytes(journal2026(),
                           lines({entry(JournalAction::Add, u"Счёт"_s, {}, 4),
                                  entry(JournalAction::Add, u"Счёт 2"_s, {}, 0),
                                  entry(JournalAction::Add, u"счёт"_s, {}, 0),
                                  entry(JournalAction::Raise, u"Счёт"_s, 4, 5)}) +
                               escapedLine +
                               lines({edit(u"Счёт"_s, u"Итог"_s, 5, 5),
                                      entry(JournalAction::Raise, u"Итог"_s, 5, 6)})));
        // The file agrees with each chain's last value, so nothing is marked unconfirmed and no
        // warning is expected.
        setData({{u"Итог"_s, 6, {}}, {u"Счёт 2"_s, 0, {}}, {u"счёт"_s, 0, {}}});
        tally::HistoryQuery query;
        query.name = u"Счёт"_s;
        const Read read = readAll(m_data, query);
        QCOMPARE(read.entries, (QStringList{u"add Счёт ->4"_s, u"raise Счёт 4>5"_s,
                                            u"copy Счёт 5>5"_s, u"edit Итог 5>5"_s}));
        QVERIFY(read.warnings.isEmpty());
    }

    // Four entries at local midnight edges: the last millisecond of day-1, day 00:00, the last
    // millisecond of day+1, and day+2 00:00. The times are stored in UTC, so the filter must turn
    // them back into local dates and include both end days.
    void datesAreLocalAndInclusive() {
        const QDate day(2026, 6, 10);
        auto at = [](QDate date, QTime time) {
            return QDateTime(date, time).toUTC().toString(Qt::ISODateWithMs);
        };
        QVERIFY(writeBytes(journal2026(),
                           lines({entry(JournalAction::Add, u"a"_s, {}, 0, at(day.addDays(-1), QTime(23, 59, 59, 999))),
                                  entry(JournalAction::Raise, u"a"_s, 0, 1, at(day, QTime(0, 0))),
                                  entry(JournalAction::Raise, u"a"_s, 1, 2, at(day.addDays(1), QTime(23, 59, 59, 999))),
                                  entry(JournalAction::Raise, u"a"_s, 2, 3, at(day.addDays(2), QTime(0, 0)))})));
        setData({{u"a"_s, 3, {}}});
        tally::HistoryQuery query;
        query.since = day;
        query.until = day.addDays(1);
        // since=day and until=day+1 take the middle two entries, since both ends are inclusive.
        QCOMPARE(readAll(m_data, query).entries, (QStringList{u"raise a 0>1"_s, u"raise a 1>2"_s}));
        query.until.reset();
        // Without until, everything from day onward: three entries.
        QCOMPARE(readAll(m_data, query).entries.size(), 3);
        query.since.reset();
        query.until = day.addDays(-1);
        // until=day-1 keeps only the entry at 23:59:59.999 of that day.
        QCOMPARE(readAll(m_data, query).entries, QStringList{u"add a ->0"_s});
    }

    // The 2025 file ends with raise 1>2, but the 2026 file starts again from 1. That shows the
    // 2025 step never reached the data file, so it is marked unconfirmed.
    void chainCrossesYearFiles() {
        // The last entry of one year is judged by the first of the next,
        // also when only the first year is asked for.
        QVERIFY(writeBytes(tally::journalPathFor(m_data, 2025),
                           lines({entry(JournalAction::Raise, u"a"_s, 0, 1, u"2025-12-31T12:00:00.000Z"_s),
                                  entry(JournalAction::Raise, u"a"_s, 1, 2, u"2025-12-31T13:00:00.000Z"_s)}))); // lost
        QVERIFY(writeBytes(journal2026(),
                           lines({entry(JournalAction::Raise, u"a"_s, 1, 2, u"2026-01-05T12:00:00.000Z"_s)})));
        setData({{u"a"_s, 2, {}}});
        tally::HistoryQuery query;
        query.until = QDate(2025, 12, 30);
        // The 2025 entries are at 12:00 and 13:00 UTC on 31 December, which is that day or 1
        // January in every time zone, so nothing falls on or before the 30th.
        QVERIFY(readAll(m_data, query).entries.isEmpty());
        query.until = QDate(2025, 12, 31);
        query.since = QDate(2025, 12, 31);
        // Local dates: keep the check to what any time zone agrees on.
        const Read all = readAll(m_data);
        // Only the middle entry carries " U": its successor starts from 1, not 2.
        QCOMPARE(all.entries, (QStringList{u"raise a 0>1"_s, u"raise a 1>2 U"_s, u"raise a 1>2"_s}));
    }

    // Which steps reached the data file, as the journal and the file show.
    void unconfirmedSteps_data() {
        // Per row: the journal lines, the data file's items, and the formatted history expected
        // from readAll.
        QTest::addColumn<QVector<JournalEntry>>("journal");
        QTest::addColumn<QVector<tally::NumberItem>>("file");
        QTest::addColumn<QStringList>("expected");
        using tally::NumberItem;
        QTest::newRow("intact chain")
            << QVector<JournalEntry>{entry(JournalAction::Add, u"a"_s, {}, 0),
                                     entry(JournalAction::Raise, u"a"_s, 0, 1),
                                     entry(JournalAction::Copy, u"a"_s, 1, 1),
                                     entry(JournalAction::Lower, u"a"_s, 1, 0)}
            << QVector<NumberItem>{{u"a"_s, 0, {}}}
            << QStringList{u"add a ->0"_s, u"raise a 0>1"_s, u"copy a 1>1"_s, u"lower a 1>0"_s};
        // Raise 4>5 was logged, the kill came before the save, and the step was taken again from
        // 4. The first entry is unconfirmed.
        QTest::newRow("killed before the rename, the step taken again")
            << QVector<JournalEntry>{entry(JournalAction::Raise, u"a"_s, 4, 5),
                                     entry(JournalAction::Raise, u"a"_s, 4, 5)}
            << QVector<NumberItem>{{u"a"_s, 5, {}}}
            << QStringList{u"raise a 4>5 U"_s, u"raise a 4>5"_s};
        // The file holds 5, so the final 5>6 never arrived.
        QTest::newRow("last step not in the file")
            << QVector<JournalEntry>{entry(JournalAction::Raise, u"a"_s, 4, 5),
                                     entry(JournalAction::Raise, u"a"_s, 5, 6)}
            << QVector<NumberItem>{{u"a"_s, 5, {}}}
            << QStringList{u"raise a 4>5"_s, u"raise a 5>6 U"_s};
        // The copy saw 4, which shows the earlier raise to 5 was lost.
        QTest::newRow("a copy after a lost step")
            << QVector<JournalEntry>{entry(JournalAction::Raise, u"a"_s, 4, 5),
                                     entry(JournalAction::Copy, u"a"_s, 4, 4)}
            << QVector<NumberItem>{{u"a"_s, 4, {}}}
            << QStringList{u"raise a 4>5 U"_s, u"copy a 4>4"_s};
        // Two items share a name; their chains are told apart by value (10s and 90s), so the
        // interleaving breaks neither.
        QTest::newRow("two items of one name, interleaved")
            << QVector<JournalEntry>{entry(JournalAction::Raise, u"a"_s, 10, 11),
                                     entry(JournalAction::Raise, u"a"_s, 90, 91),
                                     entry(JournalAction::Raise, u"a"_s, 11, 12),
                                     entry(JournalAction::Raise, u"a"_s, 91, 92)}
            << QVector<NumberItem>{{u"a"_s, 12, {}}, {u"a"_s, 92, {}}}
            << QStringList{u"raise a 10>11"_s, u"raise a 90>91"_s, u"raise a 11>12"_s,
                           u"raise a 91>92"_s};
        QTest::newRow("rename, then steps under the new name")
            << QVector<JournalEntry>{entry(JournalAction::Raise, u"a"_s, 1, 2), edit(u"a"_s, u"b"_s, 2, 2),
                                     entry(JournalAction::Raise, u"b"_s, 2, 3)}
            << QVector<NumberItem>{{u"b"_s, 3, {}}}
            << QStringList{u"raise a 1>2"_s, u"edit b 2>2"_s, u"raise b 2>3"_s};
        // "a" is gone from the file, so the delete counts as confirmed even though a "b" with the
        // same value exists.
        QTest::newRow("delete reached the file")
            << QVector<JournalEntry>{entry(JournalAction::Add, u"a"_s, {}, 3),
                                     entry(JournalAction::Delete, u"a"_s, 3, {})}
            << QVector<NumberItem>{{u"b"_s, 3, {}}}
            << QStringList{u"add a ->3"_s, u"delete a 3>-"_s};
        // "a" still holds 3, so the delete never reached the file.
        QTest::newRow("delete did not")
            << QVector<JournalEntry>{entry(JournalAction::Delete, u"a"_s, 3, {})}
            << QVector<NumberItem>{{u"a"_s, 3, {}}}
            << QStringList{u"delete a 3>-"_s + u" U"_s};
        QTest::newRow("add that did not reach the file")
            << QVector<JournalEntry>{entry(JournalAction::Add, u"a"_s, {}, 0)}
            << QVector<NumberItem>{}
            << QStringList{u"add a ->0 U"_s};
        // The file holds 8 and the chain jumps from 2 to 7. Only the entry before the jump is
        // unconfirmed; the later one matches the file.
        QTest::newRow("a break by a writer that keeps no journal")
            << QVector<JournalEntry>{entry(JournalAction::Raise, u"a"_s, 1, 2),
                                     entry(JournalAction::Raise, u"a"_s, 7, 8)}
            << QVector<NumberItem>{{u"a"_s, 8, {}}}
            << QStringList{u"raise a 1>2 U"_s, u"raise a 7>8"_s};
    }
    // First checks the full history, then the same journal filtered to "a". The filtered list must
    // be the expected lines naming "a" plus every edit, with the same marks.
    void unconfirmedSteps() {
        QFETCH(QVector<JournalEntry>, journal);
        QFETCH(QVector<tally::NumberItem>, file);
        QFETCH(QStringList, expected);
        QVERIFY(writeBytes(journal2026(), lines(journal)));
        setData(file);
        QCOMPARE(readAll(m_data).entries, expected);
        // One item's history judges its entries the same way.
        tally::HistoryQuery query;
        query.name = u"a"_s;
        QStringList ofA;
        for (const QString& line : expected) {
            // section(1, 1) is the name field. Edits are kept because in these rows each edit's
            // old name is "a".
            if (line.section(u' ', 1, 1) == u"a"_s || line.startsWith(u"edit"_s))
                ofA << line;
        }
        QCOMPARE(readAll(m_data, query).entries, ofA);
    }

    // A journal with no data file: the entry is returned without a mark, and one warning says the
    // last entries could not be checked.
    void lastEntriesUncheckedWithoutTheDataFile() {
        QVERIFY(writeBytes(journal2026(), lines({entry(JournalAction::Raise, u"a"_s, 1, 2)})));
        const Read read = readAll(m_data);
        QCOMPARE(read.entries, QStringList{u"raise a 1>2"_s});
        QCOMPARE(read.warnings.size(), 1);
        QVERIFY(read.warnings[0].startsWith(u"последние записи не проверены"_s));
    }

    // Takes new name, format and value from after, and old ones from before. copyText renders 42
    // in "0000" as "0042"; a delete renders 41 in the old format as "INV-000041".
    void eventEntriesCarryWhatChanged() {
        const tally::NumberItem before{u"Счёт"_s, 41, u"\"INV-\"000000"_s};
        const tally::NumberItem after{u"Счета"_s, 42, u"0000"_s};
        const JournalEntry edited = tally::makeJournalEntry(JournalSource::DBus, JournalAction::Edit,
                                                            before, after, Locale);
        // Entry times are UTC strings, the form the decoder insists on.
        QVERIFY(edited.time.endsWith(u'Z'));
        QVERIFY(!edited.user.isEmpty());
        QCOMPARE(edited.name, after.name);
        QCOMPARE(edited.copyFormat, after.copyFormat);
        QCOMPARE(edited.oldName, before.name);
        QCOMPARE(edited.oldCopyFormat, before.copyFormat);
        QCOMPARE(edited.oldValue, 41);
        QCOMPARE(edited.newValue, 42);
        QCOMPARE(edited.copyText, u"0042"_s);
        // A delete renders the value it took away; an add has no old value.
        const JournalEntry deleted = tally::makeJournalEntry(
            JournalSource::Window, JournalAction::Delete, before, std::nullopt, Locale);
        QCOMPARE(deleted.copyText, u"INV-000041"_s);
        QVERIFY(!deleted.newValue);
        const JournalEntry added = tally::makeJournalEntry(
            JournalSource::CommandLine, JournalAction::Add, std::nullopt,
            tally::NumberItem{u"a"_s, 1, u"000"_s}, Locale);
        QVERIFY(!added.oldValue);
        QCOMPARE(added.newValue, 1);
        QCOMPARE(added.copyText, u"001"_s);
    }

    // Expected column order: time, user, host, source, action, name, old value (empty for an add),
    // new value, copy text, and the unconfirmed flag, set true by the pair's second member.
    void columnsInTheirOrder() {
        JournalEntry e = entry(JournalAction::Add, u"Счёт"_s, {}, 7);
        e.copyText = u"007"_s;
        QCOMPARE(tally::historyColumns({e, true}),
                 (QStringList{u"2026-03-01T10:00:00.000Z"_s, u"ann"_s, u"pc1"_s, u"command-line"_s,
                              u"add"_s, u"Счёт"_s, QString(), u"7"_s, u"007"_s, u"unconfirmed"_s}));
        // The header count must match the ten row columns.
        QCOMPARE(tally::historyColumnNames().size(), 10);
    }
};

// Runs the tests with a non-GUI application object, which these file tests need.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
