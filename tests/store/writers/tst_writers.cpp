// Several writers on one data file: every step kept.
#include "store/DataFile.h"
#include "store/DataStore.h"
#include "store/ItemLookup.h"
#include "store/WriterLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <future>
#include <numeric>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using tally::ChangeResult;
using tally::DataStore;
using tally::ItemOperation;
using tally::ItemCollection;
using tally::NumberItem;
using tally::Status;
using tally::WriterLock;

namespace {

const tally::vba::LocaleProfile Locale = tally::vba::LocaleProfile::enUS();

// "+" on the row named n, as the rows last showed it: the store finds it
// again by its id in the rows the file holds under the lock.
tally::Result<ChangeResult> raise(DataStore& store, ItemCollection& items,
                                  std::vector<int>* seen = nullptr) {
    const int row = tally::findExactName(items, u"n"_s).row;
    if (row < 0)
        return tally::Error{-1, u"no row n"_s};
    tally::Result<ChangeResult> raised = store.apply(
        ItemOperation::step(items.rowId(row), items.item(row), tally::StepDirection::Up));
    if (raised && seen)
        seen->push_back(raised.value().item.value);
    return raised;
}

int valueOnDisk(const QString& path) {
    const auto loaded = tally::readDataFile(path, Locale);
    return loaded.ok() && loaded.value().size() == 1 ? loaded.value().first().value : -1;
}

} // namespace

class TestWriters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two copies of the program pressing "+" at once on one file: each step
    // lands on the value the other left, so none is lost and no value is
    // seen twice.
    void interleavedRaisesAllCounted() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(tally::DataFileName));
        QVERIFY(tally::writeDataFile(path, {{u"n"_s, 0, {}}}).ok());

        constexpr int PerWriter = 500;
        std::vector<int> seen[2];
        std::atomic<int> failures{0};
        QStringList errors[2];
        const auto writer = [&](int w) {
            ItemCollection items(QLocale(QLocale::English));
            DataStore store(items, path, Locale);
            store.reloadIfChanged();
            for (int i = 0; i < PerWriter; ++i) {
                const auto st = raise(store, items, &seen[w]);
                if (!st.ok()) {
                    ++failures;
                    errors[w] << st.error().description;
                }
                // A person (or a key bound to a command) presses again after
                // a moment; a loop that took the lock back at once would let
                // the other writer find it taken at every try.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        };
        std::thread a(writer, 0);
        std::thread b(writer, 1);
        a.join();
        b.join();

        QVERIFY2(failures.load() == 0, qPrintable((errors[0] + errors[1]).join(u'\n')));
        QCOMPARE(valueOnDisk(path), 2 * PerWriter);
        std::vector<int> all = seen[0];
        all.insert(all.end(), seen[1].begin(), seen[1].end());
        std::sort(all.begin(), all.end());
        std::vector<int> expected(2 * PerWriter);
        std::iota(expected.begin(), expected.end(), 1);
        QVERIFY(all == expected);
        // Both really took turns.
        QVERIFY(!seen[0].empty() && !seen[1].empty());
    }

    // A change that cannot take the lock fails in bounded time as "busy" and
    // leaves nothing of itself in the rows; applying it again is a new
    // change on what the other writer saved meanwhile, so both steps count
    // once each.
    void lockedOutChangeLeavesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(tally::DataFileName));
        QVERIFY(tally::writeDataFile(path, {{u"n"_s, 10, {}}}).ok());
        ItemCollection itemsA(QLocale(QLocale::English)), itemsB(QLocale(QLocale::English));
        DataStore a(itemsA, path, Locale), b(itemsB, path, Locale);
        a.setLockPatience(std::chrono::milliseconds(50));
        QCOMPARE(a.reloadIfChanged(), DataStore::Poll::Loaded);
        QCOMPARE(b.reloadIfChanged(), DataStore::Poll::Loaded);
        QCOMPARE(a.lockFilePath(), path + u".lock"_s);

        auto held = WriterLock::acquire(a.lockFilePath(), std::chrono::milliseconds(0));
        QVERIFY(held.ok());
        QSignalSpy changes(&itemsA, &ItemCollection::dataChanged);
        const auto lockedOut = raise(a, itemsA);
        QVERIFY(!lockedOut.ok());
        QCOMPARE(lockedOut.error().number, tally::err::DataFileBusy);
        QCOMPARE(itemsA.item(0).value, 10);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(valueOnDisk(path), 10);
        held.value().reset();

        QVERIFY(raise(b, itemsB).ok());
        QCOMPARE(valueOnDisk(path), 11);
        const auto again = raise(a, itemsA);
        QVERIFY(again.ok());
        QCOMPARE(again.value().item.value, 12);
        QCOMPARE(valueOnDisk(path), 12);
        QCOMPARE(itemsA.item(0).value, 12);
        QCOMPARE(a.reloadIfChanged(), DataStore::Poll::Unchanged);
    }

    // What stands at the lock's path decides which failure it is: only a
    // lock another writer holds is "busy"; anything that is not a regular
    // file is "unusable" at once, never opened through a link and never
    // created at a link's target.
    void lockFailuresAreTold_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("held by another writer") << u"held"_s << tally::err::DataFileBusy;
        QTest::newRow("a pipe") << u"pipe"_s << tally::err::LockFileUnusable;
        QTest::newRow("a folder") << u"folder"_s << tally::err::LockFileUnusable;
        QTest::newRow("a link to /dev/null") << u"devnull"_s << tally::err::LockFileUnusable;
        QTest::newRow("a link to a regular file") << u"link"_s << tally::err::LockFileUnusable;
        QTest::newRow("a dangling link") << u"dangling"_s << tally::err::LockFileUnusable;
    }
    void lockFailuresAreTold() {
        QFETCH(QString, what);
        QFETCH(qint32, expected);
        QTemporaryDir dir;
        const QString lockPath = dir.filePath(u"Numbers.v2.XML.lock"_s);
        const QByteArray native = QFile::encodeName(lockPath);
        const QString target = dir.filePath(u"target"_s);
        std::unique_ptr<WriterLock> holder;
        if (what == u"held"_s) {
            auto held = WriterLock::acquire(lockPath, std::chrono::milliseconds(0));
            QVERIFY(held.ok());
            holder = std::move(held.value());
        } else if (what == u"pipe"_s) {
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else if (what == u"folder"_s) {
            QVERIFY(QDir().mkdir(lockPath));
        } else if (what == u"devnull"_s) {
            QVERIFY(QFile::link(u"/dev/null"_s, lockPath));
        } else if (what == u"link"_s) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QVERIFY(QFile::link(target, lockPath));
        } else {
            QVERIFY(QFile::link(target, lockPath));
        }
        const std::chrono::milliseconds patience(what == u"held"_s ? 200 : 5000);
        QElapsedTimer timer;
        timer.start();
        const auto taken = WriterLock::acquire(lockPath, patience);
        QVERIFY(!taken.ok());
        QCOMPARE(taken.error().number, expected);
        QVERIFY(taken.error().description.contains(lockPath));
        if (what == u"held"_s)
            QVERIFY(timer.elapsed() >= patience.count()); // it did wait
        if (what == u"dangling"_s)
            QVERIFY(!QFileInfo::exists(target));
        // Nothing at the path was replaced.
        QCOMPARE(QFileInfo(lockPath).isSymLink(), what == u"devnull"_s || what == u"link"_s ||
                                                      what == u"dangling"_s);
    }

    // A writer waiting for the lock gets it as soon as the holder lets go:
    // it waits in the kernel's queue, not by polling.
    void waiterTakesTheLockWhenReleased() {
        QTemporaryDir dir;
        const QString lockPath = dir.filePath(u"Numbers.v2.XML.lock"_s);
        auto held = WriterLock::acquire(lockPath, std::chrono::milliseconds(0));
        QVERIFY(held.ok());
        std::promise<void> waiting;
        auto waiter = std::async(std::launch::async, [&] {
            waiting.set_value();
            return WriterLock::acquire(lockPath, std::chrono::seconds(30)).ok();
        });
        waiting.get_future().wait();
        held.value().reset();
        QVERIFY(waiter.get());
    }

    // A wait that ran out leaves no lock behind: once the holder lets go, no
    // one in this process keeps it, and the next wait in this process takes
    // over the place in the queue the first one had.
    void abandonedWaitKeepsNoLock() {
        QTemporaryDir dir;
        const QString lockPath = dir.filePath(u"Numbers.v2.XML.lock"_s);
        const QByteArray native = QFile::encodeName(lockPath);
        auto held = WriterLock::acquire(lockPath, std::chrono::milliseconds(0));
        QVERIFY(held.ok());
        for (int attempt = 0; attempt < 3; ++attempt) {
            const auto late = WriterLock::acquire(lockPath, std::chrono::milliseconds(50));
            QVERIFY(!late.ok());
            QCOMPARE(late.error().number, tally::err::DataFileBusy);
        }
        held.value().reset();
        // Another program's lock (an open file of its own) comes free.
        const int other = ::open(native.constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(other >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(::flock(other, LOCK_EX | LOCK_NB) == 0, 10000);
        // While another program holds it, a patient wait here gets it the
        // moment that program lets go.
        auto waiter = std::async(std::launch::async, [&] {
            return WriterLock::acquire(lockPath, std::chrono::seconds(30)).ok();
        });
        ::flock(other, LOCK_UN);
        ::close(other);
        QVERIFY(waiter.get());
    }

    // An operation that changes nothing saves nothing; one on rows another
    // writer changed sees their rows first, with the usual model reset.
    void changeSeesTheFreshRows() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(tally::DataFileName));
        QVERIFY(tally::writeDataFile(path, {{u"n"_s, 1, {}}}).ok());
        ItemCollection itemsA(QLocale(QLocale::English)), itemsB(QLocale(QLocale::English));
        DataStore a(itemsA, path, Locale), b(itemsB, path, Locale);
        QCOMPARE(a.reloadIfChanged(), DataStore::Poll::Loaded);
        QCOMPARE(b.reloadIfChanged(), DataStore::Poll::Loaded);
        const auto version = a.lastVersion();
        const ItemOperation copied = ItemOperation::recordCopy(itemsA.rowId(0), itemsA.item(0), u"1"_s);
        const auto recorded = a.apply(copied);
        QVERIFY(recorded.ok());
        QVERIFY(!recorded.value().changed);
        QCOMPARE(recorded.value().item, (NumberItem{u"n"_s, 1, {}}));
        QCOMPARE(a.lastVersion(), version);

        QVERIFY(b.apply(ItemOperation::add(NumberItem{u"m"_s, 5, {}})).ok());
        int resets = 0;
        connect(&itemsA, &ItemCollection::modelReset, this, [&] { ++resets; });
        QVERIFY(a.apply(copied).ok());
        QCOMPARE(itemsA.count(), 2);
        QCOMPARE(resets, 1);
        QCOMPARE(a.lastVersion(), b.lastVersion());
    }
};

QTEST_GUILESS_MAIN(TestWriters)
#include "tst_writers.moc"
