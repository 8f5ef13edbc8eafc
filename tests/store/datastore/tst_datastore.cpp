#include "store/DataFile.h"
#include "store/DataStore.h"
#include "helpers/CiSkip.h"
#include "helpers/FileBytes.h"
#include "helpers/LoadGate.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tally::BackgroundLoader;
using tally::DataStore;
using tally::ItemCollection;
using tally::NumberItem;
using Gate = tally::testing::LoadGate;
using tally::testing::awaitWorkersEnded;
using tally::testing::readBytes;
using tally::testing::writeBytes;
using Items = QVector<NumberItem>;
using Poll = DataStore::Poll;
namespace fs = std::filesystem;

Q_DECLARE_METATYPE(DataStore::FileTime::duration)

namespace {

QStringList names(const ItemCollection& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.name(i);
    return out;
}

fs::path fsPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

DataStore::FileTime mtime(const QString& path) {
    return fs::last_write_time(fsPath(path));
}

void setMtime(const QString& path, DataStore::FileTime t) {
    fs::last_write_time(fsPath(path), t);
}

// Replaces the file's contents and gives it the stated modification time.
void rewrite(const QString& path, const QByteArray& bytes, DataStore::FileTime t) {
    QVERIFY(writeBytes(path, bytes));
    setMtime(path, t);
    QCOMPARE(mtime(path), t);
}

const QByteArray BookAB = tally::serializeDataDocument({{u"b"_s, 2, {}}, {u"a"_s, 1, u"f"_s}});
const QByteArray BookC = tally::serializeDataDocument({{u"c"_s, 3, {}}});
const QByteArray Broken = "<Tallybook><NumberItem Name='x' Value='1'/>";

class Fixture {
public:
    Fixture()
        : path(dir.filePath(QString::fromLatin1(tally::DataFileName))),
          items(QLocale(QLocale::English)), store(items, path, tally::vba::LocaleProfile::enUS()) {}

    QTemporaryDir dir;
    QString path;
    ItemCollection items;
    DataStore store;
};

// The files kept beside the data file, by their paths.
QStringList keptCopies(const Fixture& f) {
    QStringList out;
    const QDir dir(f.dir.path());
    for (const QString& name : dir.entryList(QDir::Files | QDir::System, QDir::Name)) {
        if (name.contains(u".unreadable-"_s) || name.contains(u".skipped-rows-"_s))
            out << dir.filePath(name);
    }
    return out;
}

} // namespace

class TestDataStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noFileAtStart() {
        Fixture f;
        QCOMPARE(f.store.lastFileTime(), DataStore::FileTime{});
        QCOMPARE(f.store.reloadIfChanged(), Poll::Unreadable);
        QCOMPARE(f.items.count(), 0);
        QVERIFY(!f.store.loadFailed());
        QCOMPARE(f.store.lastFileTime(), DataStore::FileTime{});

        // The first change creates the file; its own save is not read back.
        f.items.add(NumberItem{u"first"_s, 1, {}});
        QVERIFY(f.store.save().ok());
        QCOMPARE(f.store.lastFileTime(), mtime(f.path));
        QCOMPARE(f.store.reloadIfChanged(), Poll::Unchanged);
        QCOMPARE(tally::readDataFile(f.path, tally::vba::LocaleProfile::enUS()).value(),
                 f.items.items());
    }

    // A rewrite that keeps the modification time (within one clock tick, or
    // putting the old time back as cp -p and rsync -t do) is still seen: the
    // status-change time or the inode tells it.
    void sameTimeRewriteReloads_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("rewritten in place") << false;
        QTest::newRow("replaced by another file") << true;
    }
    void sameTimeRewriteReloads() {
        QFETCH(bool, replace);
        Fixture f;
        QVERIFY(writeBytes(f.path, BookAB));
        QCOMPARE(f.store.reloadIfChanged(), Poll::Loaded);
        const DataStore::FileTime seen = mtime(f.path);
        QCOMPARE(f.store.lastFileTime(), seen);

        // Same size, same time: only a value differs.
        QByteArray same = BookAB;
        same.replace("Value=\"2\"", "Value=\"7\"");
        QCOMPARE(same.size(), BookAB.size());
        if (replace) {
            const QString other = f.dir.filePath(u"other"_s);
            QVERIFY(writeBytes(other, same));
            QVERIFY(QFile::remove(f.path));
            QVERIFY(QFile::rename(other, f.path));
        } else {
            QVERIFY(writeBytes(f.path, same));
        }
        setMtime(f.path, seen);
        QCOMPARE(mtime(f.path), seen);
        QCOMPARE(f.store.reloadIfChanged(), Poll::Loaded);
        QCOMPARE(f.items.item(1).value, 7);
        QCOMPARE(f.store.reloadIfChanged(), Poll::Unchanged);
    }

    void anyTimeDifferenceReloads_data() {
        QTest::addColumn<DataStore::FileTime::duration>("shift");
        QTest::newRow("later") << DataStore::FileTime::duration(5s);
        QTest::newRow("earlier") << DataStore::FileTime::duration(-3600s);
        QTest::newRow("one nanosecond later") << DataStore::FileTime::duration(1ns);
        QTest::newRow("one nanosecond earlier") << DataStore::FileTime::duration(-1ns);
    }
    void anyTimeDifferenceReloads() {
        QFETCH(DataStore::FileTime::duration, shift);
        Fixture f;
        QVERIFY(writeBytes(f.path, BookAB));
        QCOMPARE(f.store.reloadIfChanged(), Poll::Loaded);
        const DataStore::FileTime seen = f.store.lastFileTime();

        QVERIFY(writeBytes(f.path, BookC));
        setMtime(f.path, seen + shift);
        if (mtime(f.path) == seen)
            TALLY_SKIP_UNLESS_CI(QStringLiteral("this file system does not keep times that fine"));
        QCOMPARE(f.store.reloadIfChanged(), Poll::Loaded);
        QCOMPARE(names(f.items), QStringList{u"c"_s});
        QCOMPARE(f.store.lastFileTime(), seen + shift);
    }

    // A file that stops being well-formed: red, rows kept, not read again
    // until it changes; a good version then loads and clears the red state.
    void brokenThenGood() {
        Fixture f;
        QSignalSpy red(&f.store, &DataStore::loadFailedChanged);
        QVERIFY(writeBytes(f.path, BookAB));
        QCOMPARE(f.store.reloadIfChanged(), Poll::Loaded);
        DataStore::FileTime t = mtime(f.path);

        rewrite(f.path, Broken, t + 1s);
        QCOMPARE(f.store.reloadIfChanged(), Poll::LoadFailed);
        QVERIFY(f.store.loadFailed());
        QCOMPARE(f.store.lastFileTime(), t + 1s);
        QCOMPARE(names(f.items), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(f.store.reloadIfChanged(), Poll::Unchanged);

        rewrite(f.path, Broken + "<", t + 2s);
        QCOMPARE(f.store.reloadIfChanged(), Poll::LoadFailed);
        QCOMPARE(red.count(), 1); // already red: no second signal
        QCOMPARE(red.at(0).at(0).toBool(), true);

        rewrite(f.path, BookC, t + 3s);
        QCOMPARE(f.store.reloadIfChanged(), Poll::Loaded);
        QVERIFY(!f.store.loadFailed());
        QCOMPARE(red.count(), 2);
        QCOMPARE(red.at(1).at(0).toBool(), false);
        QCOMPARE(names(f.items), QStringList{u"c"_s});

        // Well-formed without the expected structure: a good load of nothing.
        rewrite(f.path, "<Other/>", t + 4s);
        QCOMPARE(f.store.reloadIfChanged(), Poll::Loaded);
        QCOMPARE(f.items.count(), 0);
    }

    void fileGoneKeepsEverything() {
        Fixture f;
        QVERIFY(writeBytes(f.path, BookAB));
        QCOMPARE(f.store.reloadIfChanged(), Poll::Loaded);
        const DataStore::FileTime seen = f.store.lastFileTime();
        QVERIFY(QFile::remove(f.path));
        QCOMPARE(f.store.reloadIfChanged(), Poll::Unreadable);
        QCOMPARE(f.items.count(), 2);
        QVERIFY(!f.store.loadFailed());
        QCOMPARE(f.store.lastFileTime(), seen);

        // Back with the very same time: a new file all the same.
        QVERIFY(writeBytes(f.path, BookC));
        setMtime(f.path, seen);
        QCOMPARE(f.store.reloadIfChanged(), Poll::Loaded);
        QCOMPARE(names(f.items), QStringList{u"c"_s});
    }

    // A write that fails leaves the collection, the recorded file time and
    // whatever stands at the path as they were; the next attempt may succeed.
    void failedSaveReportsTheError() {
        Fixture f;
        f.items.add(NumberItem{u"kept"_s, 9, {}});
        // A folder where the file belongs makes every write fail, also as root.
        QVERIFY(QDir().mkdir(f.path));

        const tally::Status failed = f.store.save();
        QVERIFY(!failed.ok());
        QCOMPARE(failed.error().number, tally::err::FileError);
        QVERIFY(!failed.error().description.isEmpty());
        QCOMPARE(f.items.count(), 1);
        QCOMPARE(f.store.lastFileTime(), DataStore::FileTime{});
        QVERIFY(QFileInfo(f.path).isDir());

        QVERIFY(QDir(f.path).removeRecursively());
        QVERIFY(f.store.save().ok());
        QCOMPARE(f.store.lastFileTime(), mtime(f.path));
        QCOMPARE(f.store.reloadIfChanged(), Poll::Unchanged);
        QCOMPARE(tally::readDataFile(f.path, tally::vba::LocaleProfile::enUS()).value(),
                 f.items.items());
    }

    // Before the first write over a file that did not load, that file is kept
    // beside it; the file written in its place is a good one, which ends the
    // red state.
    void unreadableFileKeptBeforeOverwrite() {
        Fixture f;
        QVERIFY(writeBytes(f.path, Broken));
        QCOMPARE(f.store.reloadIfChanged(), Poll::LoadFailed);
        f.items.add(NumberItem{u"new"_s, 1, {}});
        QVERIFY(f.store.save().ok());

        const QString copy = f.store.unreadableCopyPath();
        QVERIFY(QRegularExpression(u"^"_s + QRegularExpression::escape(f.path) +
                                   u"\\.unreadable-\\d{8}-\\d{6}$"_s)
                    .match(copy)
                    .hasMatch());
        QCOMPARE(readBytes(copy), Broken);
        QCOMPARE(QFile::permissions(copy), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser);
        QCOMPARE(tally::readDataFile(f.path, tally::vba::LocaleProfile::enUS()).value(),
                 f.items.items());
        QVERIFY(!f.store.loadFailed());
        QVERIFY(f.store.catchUp().ok());

        // The file is now the program's own: later saves keep nothing more.
        f.items.add(NumberItem{u"newer"_s, 2, {}});
        QVERIFY(f.store.save().ok());
        QCOMPARE(keptCopies(f), QStringList{copy});

        // Another unreadable version gets its own copy.
        rewrite(f.path, Broken + "2", f.store.lastFileTime() + 1s);
        QCOMPARE(f.store.reloadIfChanged(), Poll::LoadFailed);
        QVERIFY(f.store.save().ok());
        QVERIFY(f.store.unreadableCopyPath() != copy);
        QCOMPARE(readBytes(f.store.unreadableCopyPath()), Broken + "2");
        QCOMPARE(keptCopies(f).size(), 2);
    }

    // A transaction whose save fails leaves the rows exactly as they were, no
    // change signalled; applying the same operation again once the fault is
    // gone counts it once.
    void failedTransactionLeavesNothing() {
        Fixture f;
        QVERIFY(writeBytes(f.path, BookAB));
        QCOMPARE(f.store.reloadIfChanged(), Poll::Loaded);
        const Items before = f.items.items();
        const int row = 1; // b
        const tally::ItemOperation step = tally::ItemOperation::step(
            f.items.rowId(row), f.items.item(row), tally::StepDirection::Up);
        // The save's rename cannot replace a folder that is not empty.
        const QString aside = f.dir.filePath(u"aside"_s);
        QVERIFY(QFile::rename(f.path, aside));
        QVERIFY(QDir().mkpath(f.path + u"/inside"_s));
        QSignalSpy changed(&f.items, &ItemCollection::dataChanged);
        const auto failed = f.store.apply(step);
        QVERIFY(!failed.ok());
        QCOMPARE(f.items.items(), before);
        QCOMPARE(changed.count(), 0);

        QVERIFY(QDir(f.path).removeRecursively());
        QVERIFY(QFile::rename(aside, f.path));
        const auto saved = f.store.apply(step);
        QVERIFY(saved.ok());
        QCOMPARE(saved.value().item, (NumberItem{u"b"_s, 3, {}}));
        QCOMPARE(tally::readDataFile(f.path, tally::vba::LocaleProfile::enUS()).value(),
                 (Items{{u"a"_s, 1, u"f"_s}, {u"b"_s, 3, {}}}));
        QCOMPARE(f.items.items(),
                 tally::readDataFile(f.path, tally::vba::LocaleProfile::enUS()).value());
    }

    // The window's poll reads on a worker: the thread that polled goes on
    // running queued calls (here the one that lets the worker go), and the
    // rows arrive afterwards, through the event loop.
    void backgroundLoadLeavesTheLoopRunning() {
        Fixture f;
        Gate gate;
        f.store.setLoadGate(gate.hold());
        QVERIFY(writeBytes(f.path, BookAB));
        QCOMPARE(f.store.reloadInBackground(), Poll::Loading);
        QVERIFY(f.store.loadInFlight());
        // A version being read is not read a second time.
        QCOMPARE(f.store.reloadInBackground(), Poll::Loading);
        QCOMPARE(BackgroundLoader::workersRunning(), 1);
        gate.awaitArrival();

        QSignalSpy settled(&f.store, &DataStore::backgroundLoadSettled);
        int rowsWhileHeld = -1;
        QTimer::singleShot(0, &f.store, [&] {
            rowsWhileHeld = f.items.count();
            gate.open();
        });
        QVERIFY(settled.wait(30000));
        QCOMPARE(rowsWhileHeld, 0);
        QCOMPARE(settled.at(0).at(0).value<Poll>(), Poll::Loaded);
        QCOMPARE(names(f.items), (QStringList{u"a"_s, u"b"_s}));
        QVERIFY(!f.store.loadInFlight());
        QCOMPARE(f.store.reloadInBackground(), Poll::Unchanged);
        awaitWorkersEnded();
    }

    // A worker has read one version; before its rows arrive something newer
    // reaches the store. Its rows are never shown, not even for a moment.
    void staleBackgroundLoadIsDropped_data() {
        QTest::addColumn<int>("meanwhile");
        QTest::addColumn<QStringList>("shown"); // the rows of each model reset
        QTest::addColumn<QStringList>("rows");  // the rows at the end
        QTest::newRow("file replaced again: read again")
            << 0 << QStringList{u"c"_s} << QStringList{u"c"_s};
        QTest::newRow("a change saved") << 1 << QStringList{u"a,b"_s}
                                        << QStringList{u"a"_s, u"b"_s, u"z"_s};
        QTest::newRow("a reader caught up") << 2 << QStringList{u"c"_s} << QStringList{u"c"_s};
        QTest::newRow("a newer background load")
            << 3 << QStringList{u"c"_s} << QStringList{u"c"_s};
    }
    void staleBackgroundLoadIsDropped() {
        QFETCH(int, meanwhile);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, rows);
        Fixture f;
        Gate gate;
        f.store.setLoadGate(gate.hold());
        QVERIFY(writeBytes(f.path, BookAB));
        QCOMPARE(f.store.reloadInBackground(), Poll::Loading);
        gate.awaitArrival(); // it has read a and b

        QStringList resets;
        connect(&f.items, &QAbstractItemModel::modelReset, this,
                [&] { resets << names(f.items).join(u','); });
        const auto replaceWithC = [&] { rewrite(f.path, BookC, mtime(f.path) + 1s); };
        switch (meanwhile) {
        case 0:
            replaceWithC();
            break;
        case 1:
            QVERIFY(f.store.apply(tally::ItemOperation::add({u"z"_s, 9, {}})).ok());
            break;
        case 2:
            replaceWithC();
            QVERIFY(f.store.catchUp().ok());
            break;
        case 3:
            replaceWithC();
            QCOMPARE(f.store.reloadInBackground(), Poll::Loading);
            break;
        }
        gate.open(100);
        tally::testing::settleLoad(f.store);
        awaitWorkersEnded();
        QCOMPARE(resets, shown);
        QCOMPARE(names(f.items), rows);
        QCOMPARE(f.items.items(), tally::readDataFile(f.path, tally::vba::LocaleProfile::enUS()).value());
        QVERIFY(!f.store.loadInFlight());
        QCOMPARE(f.store.reloadInBackground(), Poll::Unchanged);
    }

    // A load still running past the budget is a file that does not load:
    // the rows stay, the store says so, and the worker's late result changes
    // nothing.
    void backgroundLoadPastTheBudgetFails() {
        Fixture f;
        QVERIFY(writeBytes(f.path, BookAB));
        QCOMPARE(f.store.reloadIfChanged(), Poll::Loaded);
        Gate gate;
        f.store.setLoadGate(gate.hold());
        f.store.setLoadBudget(0ms);
        rewrite(f.path, BookC, mtime(f.path) + 1s);
        QSignalSpy failed(&f.store, &DataStore::loadFailedChanged);
        QCOMPARE(f.store.reloadInBackground(), Poll::Loading);
        gate.awaitArrival();
        QCOMPARE(f.store.reloadInBackground(), Poll::LoadFailed);
        QCOMPARE(failed.count(), 1);
        QVERIFY(f.store.loadFailed());
        QVERIFY(!f.store.loadInFlight());
        QCOMPARE(names(f.items), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(f.store.catchUp().error().number, tally::err::DataFileUnreadable);

        gate.open();
        awaitWorkersEnded();
        QCOMPARE(names(f.items), (QStringList{u"a"_s, u"b"_s}));
        QVERIFY(f.store.loadFailed());
        // Not read again until it changes.
        QCOMPARE(f.store.reloadInBackground(), Poll::Unchanged);
    }

    // The worker owns what it reads from: a store gone before it ends is
    // never touched (the sanitizer builds catch any use after free).
    void workerOutlivesItsStore() {
        Gate gate;
        auto f = std::make_unique<Fixture>();
        f->store.setLoadGate(gate.hold());
        QVERIFY(writeBytes(f->path, BookAB));
        QCOMPARE(f->store.reloadInBackground(), Poll::Loading);
        gate.awaitArrival();
        f.reset();
        gate.open();
        awaitWorkersEnded();
    }

    void unreadableFileGoneBeforeSave() {
        Fixture f;
        QVERIFY(writeBytes(f.path, Broken));
        QCOMPARE(f.store.reloadIfChanged(), Poll::LoadFailed);
        QVERIFY(QFile::remove(f.path));
        QVERIFY(f.store.save().ok());
        QVERIFY(f.store.unreadableCopyPath().isEmpty());
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{u"Numbers.v2.XML"_s, u"Numbers.v2.XML.lock"_s}));
    }
};

QTEST_GUILESS_MAIN(TestDataStore)
#include "tst_datastore.moc"
