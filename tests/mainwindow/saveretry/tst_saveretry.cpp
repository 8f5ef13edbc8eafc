/*
 * Tests saveWithRetryPrompt on a DataStore, with FakeErrorReporter answering its dialogs. A save
 * that works at once shows no dialog. A failing save shows one Retry/Cancel dialog per attempt,
 * until the answer is Cancel, the reporter itself fails, or the cause is removed while a dialog is
 * open so that the next retry succeeds. After a success, the store's recorded file time equals the
 * file's time on disk, a poll reports no change, and the file reads back as the in-memory items.
 * After a failure, the recorded time stays at its default.
 */
#include "fakes/FakeErrorReporter.h"
#include "mainwindow/SaveRetryPrompt.h"
#include "store/DataFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <filesystem>

using namespace Qt::StringLiterals;
using tally::DataStore;
using tally::ErrorButtons;
using tally::ErrorChoice;
using tally::ItemCollection;
using tally::NumberItem;
using tally::fakes::FakeErrorReporter;

// Lets the deque of answers serve as a QTest data column.
Q_DECLARE_METATYPE(std::deque<ErrorChoice>)

namespace {

// Reads the file's write time through std::filesystem, the same kind of value the store records,
// so the two can be compared directly.
DataStore::FileTime mtime(const QString& path) {
    return std::filesystem::last_write_time(
        std::filesystem::path(QFile::encodeName(path).toStdString()));
}

// Text every failure dialog shows after the data file's path.
const QString SaveFailedMessage = u"\n\nНе удалось сохранить файл данных."_s;

class Fixture {
public:
    // Members are built in declaration order: the directory exists before the path is taken from
    // it, and the items and path exist before the store is built from them.
    Fixture()
        : path(dir.filePath(QString::fromLatin1(tally::DataFileName))),
          items(QLocale(QLocale::English)), store(items, path, tally::vba::LocaleProfile::enUS()) {}

    QTemporaryDir dir;
    QString path;
    ItemCollection items;
    DataStore store;
};

} // namespace

class TestSaveRetry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savedAtOnceAsksNothing() {
        Fixture f;
        f.items.add(NumberItem{u"first"_s, 1, {}});
        FakeErrorReporter reporter;
        QVERIFY(tally::saveWithRetryPrompt(f.store, reporter));
        QVERIFY(reporter.calls.isEmpty());
        QCOMPARE(f.store.lastFileTime(), mtime(f.path));
    }

    void failedSave_data() {
        QTest::addColumn<std::deque<ErrorChoice>>("answers");
        QTest::addColumn<bool>("fixWhileOpen");
        QTest::addColumn<bool>("reporterFails");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("cancel") << std::deque<ErrorChoice>{ErrorChoice::Cancel} << false << false
                                << false << 1;
        QTest::newRow("retry still failing, then cancel")
            << std::deque<ErrorChoice>{ErrorChoice::Retry, ErrorChoice::Cancel} << false << false
            << false << 2;
        QTest::newRow("retry after the cause is gone")
            << std::deque<ErrorChoice>{ErrorChoice::Retry} << true << false << true << 1;
        // Ok is not Cancel, so it counts as Retry: one dialog, then a successful save.
        QTest::newRow("any answer but cancel retries")
            << std::deque<ErrorChoice>{ErrorChoice::Ok} << true << false << true << 1;
        // No answers and a failing reporter: one dialog is recorded, and the save gives up as if
        // cancelled.
        QTest::newRow("reporter fails: counts as cancel")
            << std::deque<ErrorChoice>{} << false << true << false << 1;
    }
    void failedSave() {
        QFETCH(std::deque<ErrorChoice>, answers);
        QFETCH(bool, fixWhileOpen);
        QFETCH(bool, reporterFails);
        QFETCH(bool, saved);
        QFETCH(int, dialogs);

        Fixture f;
        f.items.add(NumberItem{u"kept"_s, 9, {}});
        // A folder where the file belongs makes every write fail, also as root.
        QVERIFY(QDir().mkdir(f.path));
        FakeErrorReporter reporter;
        reporter.answers = answers;
        reporter.fail = reporterFails;
        // Removing the blocking folder during the dialog lets the retry that follows succeed.
        if (fixWhileOpen)
            reporter.whileOpen = [&] { QVERIFY(QDir(f.path).removeRecursively()); };

        QCOMPARE(tally::saveWithRetryPrompt(f.store, reporter), saved);
        QCOMPARE(reporter.calls.size(), dialogs);
        for (const FakeErrorReporter::Call& call : reporter.calls) {
            QCOMPARE(call.buttons, ErrorButtons::RetryCancel);
            QCOMPARE(call.message, f.path + SaveFailedMessage);
            QCOMPARE(call.error.number, tally::err::FileError);
            QVERIFY(!call.error.description.isEmpty());
        }
        // Whether or not the save succeeded, the item stays in memory.
        QCOMPARE(f.items.count(), 1);
        if (saved) {
            QCOMPARE(f.store.lastFileTime(), mtime(f.path));
            QCOMPARE(f.store.reloadIfChanged(), DataStore::Poll::Unchanged);
            QCOMPARE(tally::readDataFile(f.path, tally::vba::LocaleProfile::enUS()).value(),
                     f.items.items());
        } else {
            // A file that was never written leaves the store's file time at its default value.
            QCOMPARE(f.store.lastFileTime(), DataStore::FileTime{});
        }
    }
};

QTEST_GUILESS_MAIN(TestSaveRetry)
#include "tst_saveretry.moc"
