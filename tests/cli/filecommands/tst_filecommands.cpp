// list, get, raise and lower on the data file itself, as when no program
// runs: the output, the file afterwards, and each failure with the file left
// as it was.
#include "cli/FileCommands.h"
#include "store/DataFile.h"
#include "store/DataStore.h"
#include "store/WriterLock.h"
#include "helpers/FileBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
// After QTest: its templates use the name S.
#include "helpers/TextLiterals.h"

using namespace tally;
using tally::testing::readBytes;
using tally::testing::writeBytes;

// These registrations let CommandFailure and StepDirection serve as typed data columns for
// QTest::addColumn, QFETCH and QTEST.
Q_DECLARE_METATYPE(tally::CommandFailure)
Q_DECLARE_METATYPE(tally::StepDirection)

namespace {

// One en-US locale profile, built on the first call and then shared by every read and every
// FileCommands in these tests.
const vba::LocaleProfile& locale() {
    static const vba::LocaleProfile profile = vba::LocaleProfile::enUS();
    return profile;
}

// Reads the file back as the store would; a failed read becomes an empty vector, so a comparison
// with the expected items fails instead of the test reaching into an empty Result.
QVector<NumberItem> fileItems(const QString& path) {
    const Result<QVector<NumberItem>> items = readDataFile(path, locale());
    return items ? items.value() : QVector<NumberItem>{};
}

} // namespace

// Each test function works in a fresh temporary folder that init() sets up; no state passes from
// one test to the next.
class TestFileCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void listPrintsEveryItemInNameOrder();
    void getPrintsTheCopyText();
    void stepSavesOnceAndPrintsTheNewText_data();
    void stepSavesOnceAndPrintsTheNewText();
    void failuresLeaveTheFileAlone_data();
    void failuresLeaveTheFileAlone();
    void aBrokenFileIsNeverWrittenOver();
    void noFileIsAnEmptyList();
    void theProgramsCommandsNeedTheProgram();
    void aCommandAndTheWindowBothCount();
    void aBusyLockIsNotANameFailure();
    void anUnusableLockIsItsOwnFailure_data();
    void anUnusableLockIsItsOwnFailure();
    void skippedRowsAreNotDroppedUnlessAsked();
    void anUnexaminableFileIsAnError_data();
    void anUnexaminableFileIsAnError();

private:
    // Writes items as the data file and returns an empty string on success or the error's
    // description otherwise, so QCOMPARE(write(...), QString()) shows why a write failed.
    QString write(const QVector<NumberItem>& items);

    // Held by pointer so that init() can swap in a new folder before each test; the folder it
    // replaces is removed when the old QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// QTest calls this before every test function. m_path only names the data file inside the folder;
// no file is created here.
void TestFileCommands::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QString::fromUtf8(DataFileName));
}

QString TestFileCommands::write(const QVector<NumberItem>& items) {
    const Status written = writeDataFile(m_path, items);
    return written ? QString() : written.error().description;
}

// Lines are name, value and copy text, separated by tabs, in name order. The tab inside a name
// prints as a space so it cannot be mistaken for a separator. The copy format "\"INV-\"000000"
// with 41 gives INV-000041, "0" with 7 gives 7, and an empty format gives the bare value 0.
void TestFileCommands::listPrintsEveryItemInNameOrder() {
    QCOMPARE(write({{S("Счёт"), 41, S("\"INV-\"000000")},
                    {S("apples"), 0, QString()},
                    {S("tab\there"), 7, S("0")}}),
             QString());
    FileCommands commands(m_path, locale());
    const CommandOutcome outcome = commands.list();
    QVERIFY(outcome.ok());
    QCOMPARE(outputLines(outcome, true),
             (QStringList{S("apples\t0\t0"), S("tab here\t7\t7"), S("Счёт\t41\tINV-000041")}));
}

// get prints only the copy text, on one line.
void TestFileCommands::getPrintsTheCopyText() {
    QCOMPARE(write({{S("Счёт"), 41, S("\"INV-\"000000")}}), QString());
    FileCommands commands(m_path, locale());
    const CommandOutcome outcome = commands.get(S("Счёт"));
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    QCOMPARE(outputLines(outcome, false), QStringList{S("INV-000041")});
}

// Each row gives the direction, the value before and after, and the text printed for the new
// value. Raising 2147483646 to 2147483647, the largest 32-bit int, is still allowed.
void TestFileCommands::stepSavesOnceAndPrintsTheNewText_data() {
    QTest::addColumn<StepDirection>("direction");
    QTest::addColumn<qint32>("before");
    QTest::addColumn<qint32>("after");
    QTest::addColumn<QString>("text");
    QTest::newRow("raise") << StepDirection::Up << 41 << 42 << S("INV-000042");
    QTest::newRow("raise to the top")
        << StepDirection::Up << 2147483646 << 2147483647 << S("INV-2147483647");
    QTest::newRow("lower") << StepDirection::Down << 41 << 40 << S("INV-000040");
    QTest::newRow("lower to zero") << StepDirection::Down << 1 << 0 << S("INV-000000");
}

void TestFileCommands::stepSavesOnceAndPrintsTheNewText() {
    QFETCH(StepDirection, direction);
    QFETCH(qint32, before);
    QFETCH(qint32, after);
    // The second item differs only in letter case, which shows that matching is case-sensitive and
    // leaves it at 5.
    QCOMPARE(write({{S("Счёт"), before, S("\"INV-\"000000")}, {S("счёт"), 5, QString()}}),
             QString());
    FileCommands commands(m_path, locale());
    const CommandOutcome outcome = commands.step(S("Счёт"), direction, false);
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    QTEST(outcome.text, "text");
    // Only the exact name moved; the one that differs in case did not.
    QCOMPARE(fileItems(m_path), (QVector<NumberItem>{{S("Счёт"), after, S("\"INV-\"000000")},
                                                     {S("счёт"), 5, QString()}}));
}

// The message column is the exact text expected. A name differing from "Top" in case or spaces is
// simply not found, and two items called "Twice" make the name ambiguous, with the count 2 in the
// message.
void TestFileCommands::failuresLeaveTheFileAlone_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<CommandFailure>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("get: no such item")
        << S("get") << S("Нет") << CommandFailure::NoSuchItem << S("нет элемента \"Нет\"");
    QTest::newRow("raise: case differs")
        << S("raise") << S("top") << CommandFailure::NoSuchItem << S("нет элемента \"top\"");
    QTest::newRow("raise: spaces differ")
        << S("raise") << S(" Top") << CommandFailure::NoSuchItem << S("нет элемента \" Top\"");
    QTest::newRow("get: shared name") << S("get") << S("Twice") << CommandFailure::AmbiguousName
                                      << S("имя \"Twice\" носят несколько элементов (2)");
    QTest::newRow("lower: shared name") << S("lower") << S("Twice") << CommandFailure::AmbiguousName
                                        << S("имя \"Twice\" носят несколько элементов (2)");
    // Stepping past the int32 maximum or below zero is refused as CannotStep, and the message
    // gives the value it already has.
    QTest::newRow("raise at the top") << S("raise") << S("Top") << CommandFailure::CannotStep
                                      << S("значение \"Top\" нельзя увеличить: оно уже 2147483647");
    QTest::newRow("lower at zero") << S("lower") << S("Zero") << CommandFailure::CannotStep
                                   << S("значение \"Zero\" нельзя уменьшить: оно уже 0");
}

// Top sits at the maximum, Zero at zero and Twice is shared. The bytes and the modification time
// are both taken before the command, so even a rewrite of identical bytes would be caught.
void TestFileCommands::failuresLeaveTheFileAlone() {
    QFETCH(QString, command);
    QFETCH(QString, name);
    QCOMPARE(write({{S("Top"), 2147483647, QString()},
                    {S("Zero"), 0, QString()},
                    {S("Twice"), 1, QString()},
                    {S("Twice"), 2, QString()}}),
             QString());
    const QByteArray before = readBytes(m_path);
    const QDateTime modified = QFileInfo(m_path).lastModified();
    FileCommands commands(m_path, locale());
    // The command column picks get, a step up or a step down.
    const CommandOutcome outcome = command == S("get") ? commands.get(name)
                                   : command == S("raise")
                                       ? commands.step(name, StepDirection::Up, false)
                                       : commands.step(name, StepDirection::Down, false);
    QVERIFY(!outcome.ok());
    QTEST(outcome.failure, "failure");
    QTEST(outcome.message, "message");
    QCOMPARE(readBytes(m_path), before);
    QCOMPARE(QFileInfo(m_path).lastModified(), modified);
}

// The file stops in the middle of an element. list, get and step must all fail as FileFailed with
// the path in the message, and the bytes must stay as they were.
void TestFileCommands::aBrokenFileIsNeverWrittenOver() {
    const QByteArray broken =
        "<?xml version=\"1.0\"?><Tallybook><NumberItem Name=\"a\" Value=\"1\"";
    QVERIFY(writeBytes(m_path, broken));
    FileCommands commands(m_path, locale());
    for (const CommandOutcome& outcome :
         {commands.list(), commands.get(S("a")), commands.step(S("a"), StepDirection::Up, false)}) {
        QCOMPARE(outcome.failure, CommandFailure::FileFailed);
        QVERIFY(outcome.message.contains(m_path));
    }
    QCOMPARE(readBytes(m_path), broken);
    // Nothing written beside it either (the writers' lock file aside).
    QStringList files = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    files.removeAll(QString::fromUtf8(DataFileName) + S(".lock"));
    QCOMPARE(files, QStringList{QString::fromUtf8(DataFileName)});
}

// A missing data file lists as empty and a step finds no item; neither one creates the file.
void TestFileCommands::noFileIsAnEmptyList() {
    FileCommands commands(m_path, locale());
    const CommandOutcome listed = commands.list();
    QVERIFY(listed.ok());
    QVERIFY(outputLines(listed, true).isEmpty());
    QCOMPARE(commands.step(S("a"), StepDirection::Up, false).failure, CommandFailure::NoSuchItem);
    QVERIFY(!QFileInfo::exists(m_path));
}

// FileCommands answers copy, show and raise --copy with Unreachable, because these go through the
// running program, and the file's bytes are not touched.
void TestFileCommands::theProgramsCommandsNeedTheProgram() {
    QCOMPARE(write({{S("a"), 1, QString()}}), QString());
    const QByteArray before = readBytes(m_path);
    FileCommands commands(m_path, locale());
    QCOMPARE(commands.copy(S("a")).failure, CommandFailure::Unreachable);
    QCOMPARE(commands.show().failure, CommandFailure::Unreachable);
    // raise --copy copies through the program: without it, nothing moves.
    QCOMPARE(commands.step(S("a"), StepDirection::Up, true).failure, CommandFailure::Unreachable);
    QCOMPARE(readBytes(m_path), before);
}

// The window holds its rows; a command raises the file; then the window's
// "+" goes through the same path and builds on the command's step.
void TestFileCommands::aCommandAndTheWindowBothCount() {
    // The window's DataStore loads the file once. In each round a command raises the file by 1,
    // then the window steps its own older copy of the row. The saved value 10 + 2 × (round + 1),
    // 12 after the first round, shows that the window's step builds on the file's current value.
    // After 50 rounds the value is 110.
    QCOMPARE(write({{S("Счёт"), 10, QString()}}), QString());
    ItemCollection windowRows;
    DataStore window(windowRows, m_path, locale());
    QCOMPARE(window.reloadIfChanged(), DataStore::Poll::Loaded);
    for (int round = 0; round < 50; ++round) {
        FileCommands command(m_path, locale());
        QVERIFY(command.step(S("Счёт"), StepDirection::Up, false).ok());
        const Result<ChangeResult> saved = window.apply(
            ItemOperation::step(windowRows.rowId(0), windowRows.item(0), StepDirection::Up));
        QVERIFY(saved.ok());
        QCOMPARE(saved.value().item.value, 10 + 2 * (round + 1));
    }
    QCOMPARE(fileItems(m_path), (QVector<NumberItem>{{S("Счёт"), 110, QString()}}));
}

// Another program holds the data file: the step says so and changes
// nothing; a read still answers.
void TestFileCommands::aBusyLockIsNotANameFailure() {
    QCOMPARE(write({{S("X"), 0, QString()}}), QString());
    const QByteArray before = readBytes(m_path);
    FileCommands commands(m_path, locale());
    // With zero patience a held lock makes the step fail at once instead of waiting.
    commands.store().setLockPatience(std::chrono::milliseconds(0));
    // The test itself takes the writer lock at the store's own lock path, as another program
    // would.
    Result<std::unique_ptr<WriterLock>> held =
        WriterLock::acquire(commands.store().lockFilePath(), std::chrono::milliseconds(0));
    QVERIFY(held.ok());
    const CommandOutcome outcome = commands.step(S("X"), StepDirection::Up, false);
    QCOMPARE(outcome.failure, CommandFailure::DataFileBusy);
    QCOMPARE(outcome.message, S("файл данных ") + m_path + S(" занят другой программой"));
    QCOMPARE(readBytes(m_path), before);
    // get still answers while the lock is held, so reading does not wait for the writers' lock.
    QCOMPARE(commands.get(S("X")).text, S("0"));
    // Resetting the unique_ptr releases the lock, and the next step goes through, from 0 to 1.
    held.value().reset();
    QCOMPARE(commands.step(S("X"), StepDirection::Up, false).text, S("1"));
}

// A lock path that is no lock file: its own failure, every time, never
// "no such item"; a read still answers.
void TestFileCommands::anUnusableLockIsItsOwnFailure_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << S("folder");
    QTest::newRow("named pipe") << S("fifo");
    QTest::newRow("link to /dev/null") << S("devnull");
}

void TestFileCommands::anUnusableLockIsItsOwnFailure() {
    QFETCH(QString, kind);
    QCOMPARE(write({{S("X"), 0, QString()}}), QString());
    const QByteArray before = readBytes(m_path);
    // The lock file is the data path with ".lock" added; each case puts something that is not a
    // plain file at that path.
    const QString lock = m_path + S(".lock");
    if (kind == S("folder"))
        QVERIFY(QDir().mkdir(lock));
    else if (kind == S("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0);
    else
        QVERIFY(QFile::link(S("/dev/null"), lock));
    FileCommands commands(m_path, locale());
    // The step is tried twice to show that the failure repeats instead of clearing after the first
    // attempt.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const CommandOutcome outcome = commands.step(S("X"), StepDirection::Up, false);
        QCOMPARE(outcome.failure, CommandFailure::LockUnusable);
        QVERIFY2(outcome.message.startsWith(S("нельзя использовать файл блокировки ") + lock),
                 qPrintable(outcome.message));
    }
    QCOMPARE(readBytes(m_path), before);
    QCOMPARE(commands.get(S("X")).text, S("0"));
}

// Rows the reader skipped (a value beyond the range, a negative one) would
// vanish with the next save: the command refuses, as for a file that does
// not load, unless told to drop them; then the old file is kept beside it.
void TestFileCommands::skippedRowsAreNotDroppedUnlessAsked() {
    // X is readable, but 2147483648 is one past the int32 maximum and -5 is negative, so the
    // reader skips both of those rows.
    const QByteArray withBadRows =
        "<Tallybook><NumberItem Name=\"X\" Value=\"1\" CopyFormat=\"\"/>"
        "<NumberItem Name=\"big\" Value=\"2147483648\" CopyFormat=\"\"/>"
        "<NumberItem Name=\"neg\" Value=\"-5\" CopyFormat=\"\"/></Tallybook>";
    QVERIFY(writeBytes(m_path, withBadRows));
    {
        FileCommands commands(m_path, locale());
        const CommandOutcome refused = commands.step(S("X"), StepDirection::Up, false);
        QCOMPARE(refused.failure, CommandFailure::FileFailed);
        QVERIFY2(refused.message.startsWith(S("файл данных ") + m_path + S(": ")) &&
                     refused.message.contains(S("--drop-unreadable-rows")),
                 qPrintable(refused.message));
        QCOMPARE(readBytes(m_path), withBadRows);
        // Reading them is no loss: get answers.
        QCOMPARE(commands.get(S("X")).text, S("1"));
    }
    // The third argument turns dropping on: the step saves X as 2, and the skipped rows are not
    // carried into the new file.
    FileCommands dropping(m_path, locale(), true);
    const CommandOutcome stepped = dropping.step(S("X"), StepDirection::Up, false);
    QVERIFY2(stepped.ok(), qPrintable(stepped.message));
    QCOMPARE(stepped.text, S("2"));
    QCOMPARE(fileItems(m_path), (QVector<NumberItem>{{S("X"), 2, QString()}}));
    // The old file is kept byte for byte at a path that begins with the data path and
    // ".skipped-rows-".
    const QString kept = dropping.store().skippedRowsCopyPath();
    QVERIFY(kept.startsWith(m_path + S(".skipped-rows-")));
    QCOMPARE(readBytes(kept), withBadRows);
}

// A data file that cannot be examined may well hold rows: an error, not an
// empty list.
void TestFileCommands::anUnexaminableFileIsAnError_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("symbolic link loop") << S("loop");
    QTest::newRow("a file where its folder should be") << S("notdir");
}

void TestFileCommands::anUnexaminableFileIsAnError() {
    QFETCH(QString, kind);
    QString path = m_path;
    // A symbolic link that points to itself: the path cannot be resolved to a file.
    if (kind == S("loop")) {
        QVERIFY(QFile::link(m_path, m_path));
    } else {
        // A regular file called "folder" stands where the data file's folder should be, so the
        // path leads through a file.
        QVERIFY(writeBytes(m_dir->filePath(S("folder")), "x"));
        path = m_dir->filePath(S("folder/")) + QString::fromUtf8(DataFileName);
    }
    FileCommands commands(path, locale());
    for (const CommandOutcome& outcome :
         {commands.list(), commands.get(S("X")), commands.step(S("X"), StepDirection::Up, false)}) {
        QCOMPARE(outcome.failure, CommandFailure::FileFailed);
        QVERIFY2(outcome.message.startsWith(S("файл данных ") + path + S(": ")),
                 qPrintable(outcome.message));
        // A failed command returns no items, so a partial or empty read never passes for an empty
        // list.
        QVERIFY(outcome.items.isEmpty());
    }
}

// Runs the tests under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
