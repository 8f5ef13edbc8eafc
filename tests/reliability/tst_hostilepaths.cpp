// Something other than a data file at the data path, rows the reader skips,
// and what a killed save left: nothing freezes, nothing is dropped without a
// kept copy, nothing is copied whole.
#include "support/AtomicFile.h"
#include "store/DataFile.h"
#include "store/DataStore.h"
#include "store/WriterLock.h"
#include "helpers/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using tally::DataStore;
using tally::ItemCollection;
using tally::NumberItem;
using tally::testing::readBytes;
using tally::testing::writeBytes;
using Poll = DataStore::Poll;

namespace {

const tally::vba::LocaleProfile Locale = tally::vba::LocaleProfile::enUS();

struct stat statOf(const QString& path, bool follow = false) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if ((follow ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0)
        st.st_mode = 0;
    return st;
}

tally::ItemOperation adding(const QString& name) {
    return tally::ItemOperation::add(NumberItem{name, 1, {}});
}

QStringList keptCopies(const QString& folder, const QString& kind) {
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name)) {
        if (name.startsWith(u"Numbers.v2.XML."_s + kind + u"-"_s))
            out << name;
    }
    return out;
}

} // namespace

class TestHostilePaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A pipe, a link to a device, a huge sparse file: the load fails at once,
    // the save goes through, and the thing at the path is kept aside as it
    // stands (a link, never a read).
    void notADataFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << u"fifo"_s;
        QTest::newRow("link to a device") << u"device"_s;
        QTest::newRow("huge sparse file") << u"sparse"_s;
    }
    void notADataFile() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(tally::DataFileName));
        const QByteArray native = QFile::encodeName(path);
        if (kind == u"fifo"_s)
            QVERIFY(::mkfifo(native.constData(), 0600) == 0);
        else if (kind == u"device"_s)
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        else
            QVERIFY(writeBytes(path, "<Tallybook/>") && QFile::resize(path, qint64(1) << 36));
        const struct stat before = statOf(path);

        ItemCollection items(QLocale(QLocale::English));
        DataStore store(items, path, Locale);
        QCOMPARE(store.reloadIfChanged(), Poll::LoadFailed);
        QVERIFY(store.loadFailed());
        QCOMPARE(store.reloadIfChanged(), Poll::Unchanged);

        QVERIFY(store.apply(adding(u"mine"_s)).ok());
        QVERIFY(S_ISREG(statOf(path).st_mode));
        QCOMPARE(tally::readDataFile(path, Locale).value(),
                 (QVector<NumberItem>{{u"mine"_s, 1, {}}}));
        QVERIFY(S_ISCHR(statOf(u"/dev/zero"_s).st_mode));

        // Kept as it stood: the very same inode under the kept name.
        const QString kept = store.unreadableCopyPath();
        QVERIFY(!kept.isEmpty());
        const struct stat keptStat = statOf(kept);
        QCOMPARE(keptStat.st_ino, before.st_ino);
        QCOMPARE(keptStat.st_mode & S_IFMT, before.st_mode & S_IFMT);

        // The file is the program's own now: the next save keeps nothing.
        QVERIFY(store.apply(adding(u"more"_s)).ok());
        QCOMPARE(keptCopies(dir.path(), u"unreadable"_s).size(), 1);
    }

    // Rows the reader skips are kept in a copy of the file before the first
    // save drops them; the copies of that kind are bounded.
    void skippedRowsKeptAndBounded() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(tally::DataFileName));
        ItemCollection items(QLocale(QLocale::English));
        DataStore store(items, path, Locale);
        QList<QByteArray> versions;
        for (int round = 0; round < tally::MaxKeptCopies + 2; ++round) {
            const QByteArray bytes = "<Tallybook><NumberItem Name='ok' Value='" +
                                     QByteArray::number(round) +
                                     "'/><NumberItem Name='' Value='5'/></Tallybook>";
            versions << bytes;
            QVERIFY(writeBytes(path, bytes));
            QCOMPARE(store.reloadIfChanged(), Poll::Loaded);
            QCOMPARE(store.skippedRows(), 1);
            QCOMPARE(items.count(), 1);

            QVERIFY(store.apply(adding(u"new"_s)).ok());
            QCOMPARE(readBytes(store.skippedRowsCopyPath()), bytes);
            QCOMPARE(store.skippedRows(), 0);
            // Once kept, later saves keep nothing more.
            QVERIFY(store.apply(adding(u"newer"_s)).ok());
            QCOMPARE(keptCopies(dir.path(), u"skipped-rows"_s).size(),
                     qMin(round + 1, tally::MaxKeptCopies));
        }
        const QStringList kept = keptCopies(dir.path(), u"skipped-rows"_s);
        QList<QByteArray> keptBytes;
        for (const QString& name : kept)
            keptBytes << readBytes(dir.filePath(name));
        std::sort(keptBytes.begin(), keptBytes.end());
        QList<QByteArray> newest = versions.mid(versions.size() - tally::MaxKeptCopies);
        std::sort(newest.begin(), newest.end());
        QCOMPARE(keptBytes, newest);
    }

    // A stale flag never keeps the program's own good file aside: a file
    // that failed to load and was then replaced by a good one is not kept.
    void replacedUnreadableFileNotKept() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(tally::DataFileName));
        QVERIFY(writeBytes(path, "<Tallybook>"));
        ItemCollection items(QLocale(QLocale::English));
        DataStore store(items, path, Locale);
        QCOMPARE(store.reloadIfChanged(), Poll::LoadFailed);
        QVERIFY(tally::writeDataFile(path, {{u"good"_s, 3, {}}}).ok());
        QVERIFY(store.apply(adding(u"mine"_s)).ok());
        QCOMPARE(items.count(), 2);
        QVERIFY(store.unreadableCopyPath().isEmpty());
        QVERIFY(keptCopies(dir.path(), u"unreadable"_s).isEmpty());
    }

    // The first load sweeps what a killed save left, unless another writer
    // holds the lock (the file may be theirs, being written).
    void firstLoadSweepsStaleTemporaries_data() {
        QTest::addColumn<bool>("lockHeld");
        QTest::newRow("no other writer") << false;
        QTest::newRow("another writer busy") << true;
    }
    void firstLoadSweepsStaleTemporaries() {
        QFETCH(bool, lockHeld);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(tally::DataFileName));
        QVERIFY(tally::writeDataFile(path, {{u"a"_s, 1, {}}}).ok());
        const QString leftover = dir.filePath(tally::temporaryFilePrefix(path) + u"Xy12Zq"_s);
        QVERIFY(writeBytes(leftover, "<Tallybook><NumberItem Na"));
        const timespec then{::time(nullptr) - 300, 0};
        const timespec times[2] = {then, then};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(leftover).constData(), times, 0) == 0);

        auto held = tally::WriterLock::acquire(tally::WriterLock::lockPathFor(path),
                                               std::chrono::milliseconds(0));
        QVERIFY(held.ok());
        if (!lockHeld)
            held.value().reset();
        ItemCollection items(QLocale(QLocale::English));
        DataStore store(items, path, Locale);
        QCOMPARE(store.reloadIfChanged(), Poll::Loaded);
        QCOMPARE(QFile::exists(leftover), lockHeld);
    }
};

QTEST_GUILESS_MAIN(TestHostilePaths)
#include "tst_hostilepaths.moc"
