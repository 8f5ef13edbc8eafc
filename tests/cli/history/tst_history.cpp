// tallyroll history: its arguments, its two output forms (tab-separated
// lines as list prints them, RFC 4180 CSV) and its exit statuses.
#include "cli/HistoryCommand.h"
#include "store/DataFile.h"
#include "store/JournalFile.h"
#include "helpers/FileBytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
// After QTest: its templates use the name S.
#include "helpers/TextLiterals.h"

using namespace tally;

namespace {

// Builds one journaled raise from `from` to `from + 1`, with a fixed time, user, host and D-Bus
// source, and copy text "№ " plus the new value; raiseOf("b", 7) gives old 7, new 8 and copy text
// "№ 8", as the CSV expectation below shows.
JournalEntry raiseOf(const QString& name, qint32 from) {
    JournalEntry e;
    e.time = S("2026-03-01T10:00:00.000Z");
    e.user = S("ann");
    e.host = S("pc1");
    e.source = JournalSource::DBus;
    e.action = JournalAction::Raise;
    e.name = name;
    e.oldValue = from;
    e.newValue = from + 1;
    e.copyText = S("№ ") + QString::number(from + 1);
    return e;
}

// Collects what one run left behind: its exit status, every byte handed to the output sink, and
// each warning in order.
struct Printed {
    ExitStatus status = ExitStatus::Success;
    QByteArray out;
    QStringList warnings;
};

// A parse failure yields Usage with the usage error as its only warning, and printHistory is never
// called; otherwise the two lambdas append printed bytes and warnings into the same result.
Printed print(const QString& dataFile, const QStringList& arguments) {
    const CommandLine line = parseCommandLine(arguments);
    Printed printed;
    if (!line.ok()) {
        printed.status = ExitStatus::Usage;
        printed.warnings << line.usageError;
        return printed;
    }
    printed.status = printHistory(
        dataFile, line, [&](QByteArrayView bytes) { printed.out += bytes.toByteArray(); },
        [&](const QString& warning) { printed.warnings << warning; });
    return printed;
}

} // namespace

class TestHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parses_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("nameGiven");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("since");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<bool>("csv");
        // Dates that are not given stay empty optionals, which parses() compares as null QDates
        // through value_or.
        QTest::newRow("everything") << QStringList{S("history")} << false << QString() << QDate()
                                    << QDate() << false;
        // Options may come before and after the name in any order: the name sits between --since
        // and --csv here.
        QTest::newRow("one name, dates, csv")
            << QStringList{S("history"), S("--since"), S("2026-01-31"), S("Счёт"), S("--csv"),
                           S("--until"), S("2026-02-01")}
            << true << S("Счёт") << QDate(2026, 1, 31) << QDate(2026, 2, 1) << true;
        // After "--" an argument is taken as the name even if it looks like an option, so csv
        // stays false.
        QTest::newRow("a name after -- may begin with a dash")
            << QStringList{S("history"), S("--"), S("--csv")} << true << S("--csv") << QDate()
            << QDate() << false;
        // An empty argument still counts as a given name, so nameGiven is true while name is
        // empty.
        QTest::newRow("empty name is a name") << QStringList{S("history"), QString()} << true
                                              << QString() << QDate() << QDate() << false;
    }
    void parses() {
        QFETCH(QStringList, arguments);
        const CommandLine line = parseCommandLine(arguments);
        QVERIFY2(line.ok(), qPrintable(line.usageError));
        QCOMPARE(line.kind, CommandKind::History);
        QTEST(line.nameGiven, "nameGiven");
        QTEST(line.name, "name");
        QTEST(line.since.value_or(QDate()), "since");
        QTEST(line.until.value_or(QDate()), "until");
        QTEST(line.csv, "csv");
        QVERIFY(!line.needsProgram());
    }

    // Each reasonPart is a piece the usage error must contain; most errors quote the offending
    // argument, and a date with a time must be answered with the expected date form.
    void refuses_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reasonPart");
        QTest::newRow("two names") << QStringList{S("history"), S("a"), S("b")} << S("\"b\"");
        QTest::newRow("unknown option") << QStringList{S("history"), S("--copy")} << S("\"--copy\"");
        QTest::newRow("date missing") << QStringList{S("history"), S("--since")} << S("--since");
        // February 30 matches the form but is no real date, so it is refused like any other
        // non-date.
        QTest::newRow("not a date") << QStringList{S("history"), S("--until"), S("2026-02-30")}
                                    << S("\"2026-02-30\"");
        QTest::newRow("date in another form")
            << QStringList{S("history"), S("--since"), S("01.02.2026")} << S("\"01.02.2026\"");
        QTest::newRow("date with a time")
            << QStringList{S("history"), S("--since"), S("2026-02-01T10:00")} << S("ГГГГ-ММ-ДД");
    }
    void refuses() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reasonPart);
        const CommandLine line = parseCommandLine(arguments);
        QVERIFY(!line.ok());
        QVERIFY2(line.usageError.contains(reasonPart), qPrintable(line.usageError));
    }

    void helpNamesHistory() { QVERIFY(helpText().contains(S("tallyroll history [ИМЯ]"))); }

    // Quoting is needed for a comma, a double quote, a tab, a line feed or a carriage return;
    // inner quotes are doubled, an empty field is written as nothing, and leading or trailing
    // spaces alone cause no quoting.
    void csvQuotesWhatItMust_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("csv");
        QTest::newRow("plain Cyrillic") << S("Счёт") << QByteArray("Счёт");
        QTest::newRow("comma") << S("a,b") << QByteArray("\"a,b\"");
        QTest::newRow("quotes doubled") << S("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
        QTest::newRow("tab") << S("a\tb") << QByteArray("\"a\tb\"");
        QTest::newRow("line feed") << S("a\nb") << QByteArray("\"a\nb\"");
        QTest::newRow("carriage return and line feed") << S("a\r\nb") << QByteArray("\"a\r\nb\"");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("spaces kept") << S(" a ") << QByteArray(" a ");
    }
    void csvQuotesWhatItMust() {
        QFETCH(QString, field);
        QFETCH(QByteArray, csv);
        // The field sits between "x" and "y", so its own quoting shows between the two commas, and
        // each line ends in CRLF.
        QCOMPARE(historyCsvLine({S("x"), field, S("y")}), "x," + csv + ",y\r\n");
    }

    void textKeepsEachEntryOnOneLine() {
        // A tab and each of CR and LF become one space each, so "c\r\nd" gives "c  d"; an empty
        // field leaves two tabs side by side, and the line ends with a bare LF.
        QCOMPARE(historyTextLine({S("a\tb"), S("c\r\nd"), QString(), S("Счёт")}),
                 QByteArray("a b\tc  d\t\tСчёт\n"));
    }

    void printsCsvWithItsHeader() {
        QTemporaryDir dir;
        const QString data = dir.filePath(S("Numbers.v2.XML"));
        const QString nasty = S("Счёт, \"№\"\tот\nмарта");
        // The name carries a comma, quotes, a tab and a line feed, so it exercises CSV quoting and
        // the one-line text form at once.
        QVERIFY(appendJournalEntries(data, {raiseOf(nasty, 1), raiseOf(S("b"), 7)}).ok());
        // Only the first name is in the data file, at 2, the value its raise reached; "b" is
        // absent, and its row is the one printed as unconfirmed.
        QVERIFY(writeDataFile(data, {{nasty, 2, {}}}).ok());
        const Printed printed = print(data, {S("history"), S("--csv")});
        QCOMPARE(printed.status, ExitStatus::Success);
        QCOMPARE(printed.out,
                 QByteArray("time,user,host,source,action,name,old value,new value,copy text,"
                            "unconfirmed\r\n"
                            "2026-03-01T10:00:00.000Z,ann,pc1,dbus,raise,"
                            "\"Счёт, \"\"№\"\"\tот\nмарта\",1,2,№ 2,\r\n"
                            "2026-03-01T10:00:00.000Z,ann,pc1,dbus,raise,b,7,8,№ 8,unconfirmed\r\n"));
        QVERIFY(printed.warnings.isEmpty());

        // A name filter keeps only that name's row, printed as text with its tab and line feed
        // turned into spaces.
        const Printed one = print(data, {S("history"), nasty});
        QCOMPARE(one.out, QByteArray("2026-03-01T10:00:00.000Z\tann\tpc1\tdbus\traise\t"
                                     "Счёт, \"№\" от марта\t1\t2\t№ 2\t\n"));
    }

    void statuses() {
        QTemporaryDir dir;
        const QString data = dir.filePath(S("Numbers.v2.XML"));
        // No journal yet: nothing was issued, which is no error.
        Printed printed = print(data, {S("history")});
        QCOMPARE(printed.status, ExitStatus::Success);
        QVERIFY(printed.out.isEmpty());
        // A journal file that cannot be read.
        QVERIFY(QDir().mkdir(journalPathFor(data, 2026)));
        printed = print(data, {S("history"), S("--csv")});
        QCOMPARE(printed.status, ExitStatus::Failure);
        QCOMPARE(printed.warnings.size(), 1);
        QVERIFY(printed.warnings[0].startsWith(S("журнал не прочитан: ")));
        // "yesterday" is not a date, so the run stops with Usage while parsing the arguments.
        printed = print(data, {S("history"), S("--since"), S("yesterday")});
        QCOMPARE(printed.status, ExitStatus::Usage);
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
