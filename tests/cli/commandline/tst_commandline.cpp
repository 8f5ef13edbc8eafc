// The command line as a script types it: which command, which name, --copy,
// and the usage errors that end with status 2.
#include "cli/CommandLine.h"

#include <QTest>
// After QTest: its templates use the name S.
#include "helpers/TextLiterals.h"

using namespace tally;

// Registers CommandKind with Qt's meta-type system, which addColumn<CommandKind> and QTEST need
// before they can store and compare it as a test column.
Q_DECLARE_METATYPE(tally::CommandKind)

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parses_data();
    void parses();
    void refuses_data();
    void refuses();
    void dropUnreadableRowsOnSteps();
    void helpNamesEveryCommand();
    void versionComesFromTheBuild();
};

// Each row gives the arguments as a script would pass them, and the kind, name, copy flag and
// needsProgram() that parseCommandLine must return for them.
void TestCommandLine::parses_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<bool>("needsProgram");

    // With no arguments at all the parser falls back to StartTray, so a plain launch starts the
    // tray program.
    QTest::newRow("nothing: the tray")
        << QStringList() << CommandKind::StartTray << QString() << false << false;
    // The "-platform xcb" pair is an option Qt itself takes; it must not be read as a command, and
    // the result is the same as an empty line.
    QTest::newRow("Qt's own option: the tray")
        << QStringList{S("-platform"), S("xcb")} << CommandKind::StartTray << QString() << false
        << false;
    QTest::newRow("--autostart: the tray")
        << QStringList{S("--autostart")} << CommandKind::StartTray << QString() << false << false;
    QTest::newRow("list") << QStringList{S("list")} << CommandKind::List << QString() << false
                          << false;
    // The name is kept exactly as given, leading and trailing spaces and letter case included,
    // because items are later matched on the exact name.
    QTest::newRow("get keeps case and spaces")
        << QStringList{S("get"), S(" Счёт ")} << CommandKind::Get << S(" Счёт ") << false << false;
    QTest::newRow("raise") << QStringList{S("raise"), S("Счёт")} << CommandKind::Raise << S("Счёт")
                           << false << false;
    // --copy may come after or before the name; on raise and lower it sets copy, and then
    // needsProgram() is true as well.
    QTest::newRow("raise --copy after the name") << QStringList{S("raise"), S("Счёт"), S("--copy")}
                                                 << CommandKind::Raise << S("Счёт") << true << true;
    QTest::newRow("lower --copy before the name") << QStringList{S("lower"), S("--copy"), S("a")}
                                                  << CommandKind::Lower << S("a") << true << true;
    // "--" ends option parsing, so the word after it is taken as the name even though it would
    // otherwise be the --copy option.
    QTest::newRow("a name after -- may begin with a dash")
        << QStringList{S("get"), S("--"), S("--copy")} << CommandKind::Get << S("--copy") << false
        << false;
    // An empty argument still counts as a name and is accepted, unlike "get" with no argument at
    // all, which refuses_data expects to fail.
    QTest::newRow("empty name") << QStringList{S("get"), QString()} << CommandKind::Get << QString()
                                << false << false;
    // The copy command needs the program but leaves the copy flag false; that flag belongs only to
    // the --copy option of raise and lower.
    QTest::newRow("copy") << QStringList{S("copy"), S("x")} << CommandKind::Copy << S("x") << false
                          << true;
    QTest::newRow("show") << QStringList{S("show")} << CommandKind::Show << QString() << false
                          << true;
    QTest::newRow("--help") << QStringList{S("--help")} << CommandKind::Help << QString() << false
                            << false;
    QTest::newRow("-h") << QStringList{S("-h")} << CommandKind::Help << QString() << false << false;
    QTest::newRow("--version") << QStringList{S("--version")} << CommandKind::Version << QString()
                               << false << false;
}

// QVERIFY2 prints the parser's usageError if a row is refused, and each QTEST compares one field
// with the data column of the same name.
void TestCommandLine::parses() {
    QFETCH(QStringList, arguments);
    const CommandLine line = parseCommandLine(arguments);
    QVERIFY2(line.ok(), qPrintable(line.usageError));
    QTEST(line.kind, "kind");
    QTEST(line.name, "name");
    QTEST(line.copy, "copy");
    QTEST(line.needsProgram(), "needsProgram");
    // fromAutostart must be true only when --autostart is the first argument; every other row
    // expects it false.
    QCOMPARE(line.fromAutostart, arguments.value(0) == S("--autostart"));
}

// reasonPart is a piece the one-line error must contain, mostly the offending word in double
// quotes so the user sees what was wrong.
void TestCommandLine::refuses_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reasonPart");

    QTest::newRow("unknown command") << QStringList{S("raze"), S("a")} << S("\"raze\"");
    // Command words are matched case-sensitively: "LIST" is an unknown command, not list.
    QTest::newRow("command words are lower case") << QStringList{S("LIST")} << S("\"LIST\"");
    QTest::newRow("unknown long option") << QStringList{S("--frobnicate")} << S("\"--frobnicate\"");
    // When the name is missing there is no word to quote, so the error is expected to name the
    // command instead.
    QTest::newRow("get without a name") << QStringList{S("get")} << S("get");
    QTest::newRow("raise with only --copy") << QStringList{S("raise"), S("--copy")} << S("raise");
    QTest::newRow("two names") << QStringList{S("get"), S("a"), S("b")} << S("\"b\"");
    QTest::newRow("list takes no name") << QStringList{S("list"), S("a")} << S("\"a\"");
    // --copy is accepted only on raise and lower; on get and copy it is reported as the unexpected
    // word.
    QTest::newRow("--copy on get") << QStringList{S("get"), S("a"), S("--copy")} << S("\"--copy\"");
    QTest::newRow("--copy on copy")
        << QStringList{S("copy"), S("a"), S("--copy")} << S("\"--copy\"");
    QTest::newRow("unknown option on raise")
        << QStringList{S("raise"), S("a"), S("-c")} << S("\"-c\"");
    QTest::newRow("--drop-unreadable-rows on get")
        << QStringList{S("get"), S("a"), S("--drop-unreadable-rows")}
        << S("\"--drop-unreadable-rows\"");
    // --help, --autostart and --version must stand alone; the first extra word is the one the
    // error names.
    QTest::newRow("--help with more") << QStringList{S("--help"), S("list")} << S("\"list\"");
    QTest::newRow("--autostart with more") << QStringList{S("--autostart"), S("show")} << S("\"show\"");
    QTest::newRow("--version with more") << QStringList{S("--version"), S("x")} << S("\"x\"");
}

void TestCommandLine::refuses() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, reasonPart);
    const CommandLine line = parseCommandLine(arguments);
    QVERIFY(!line.ok());
    QVERIFY2(line.usageError.contains(reasonPart), qPrintable(line.usageError));
    // The usage error must be a single line, with no newline inside it.
    QVERIFY(!line.usageError.contains(QLatin1Char('\n')));
}

// Only the commands that write the file take it; it asks nothing of the
// program.
void TestCommandLine::dropUnreadableRowsOnSteps() {
    // --drop-unreadable-rows may stand between the command and its name; it does not make raise
    // need the running program.
    const CommandLine raise = parseCommandLine({S("raise"), S("--drop-unreadable-rows"), S("a")});
    QVERIFY2(raise.ok(), qPrintable(raise.usageError));
    QCOMPARE(raise.name, S("a"));
    QVERIFY(raise.dropUnreadableRows);
    QVERIFY(!raise.needsProgram());
    const CommandLine lower =
        parseCommandLine({S("lower"), S("a"), S("--copy"), S("--drop-unreadable-rows")});
    QVERIFY(lower.ok() && lower.copy && lower.dropUnreadableRows);
    // Without the option the flag stays false.
    QVERIFY(!parseCommandLine({S("raise"), S("a")}).dropUnreadableRows);
    QVERIFY(helpText().contains(S("--drop-unreadable-rows")));
}

void TestCommandLine::helpNamesEveryCommand() {
    const QString help = helpText();
    // Each usage line must appear word for word in the help text; QVERIFY2 reports which one is
    // missing.
    for (const char* word : {"tallyroll list", "tallyroll get ИМЯ", "tallyroll raise ИМЯ [--copy]",
                             "tallyroll lower ИМЯ [--copy]", "tallyroll copy ИМЯ", "tallyroll show",
                             "--help", "--version"})
        QVERIFY2(help.contains(QString::fromUtf8(word)), word);
    QVERIFY(help.contains(S("Использование")));
    // The help text ends with a newline so it prints as complete lines.
    QVERIFY(help.endsWith(QLatin1Char('\n')));
}

void TestCommandLine::versionComesFromTheBuild() {
    // The version text is "tallyroll " and one more word; index 10 is the first character after
    // that ten-character prefix and must be a digit.
    QVERIFY(versionText().startsWith(S("tallyroll ")));
    QCOMPARE(versionText().split(QLatin1Char(' ')).size(), 2);
    QVERIFY(versionText().at(10).isDigit());
}

// Runs the tests under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
