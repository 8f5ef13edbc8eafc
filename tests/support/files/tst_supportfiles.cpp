// Reading only regular files, bounded; writing atomically, owner-only from
// the first byte; sweeping what a killed save left.
#include "support/AtomicFile.h"
#include "support/RegularFile.h"
#include "helpers/FileBytes.h"
#include "helpers/FileSizeCap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using tally::testing::readBytes;
using tally::testing::writeBytes;

namespace {

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

void setAge(const QString& path, int seconds) {
    const timespec then{::time(nullptr) - seconds, 0};
    const timespec times[2] = {then, then};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

} // namespace

class TestSupportFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Anything but a regular file within the bound is refused without being
    // read: a pipe with no writer would block, a device never ends.
    void readsOnlyBoundedRegularFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("reads");
        QTest::newRow("regular file") << u"regular"_s << true;
        QTest::newRow("link to a regular file") << u"link"_s << true;
        QTest::newRow("named pipe") << u"fifo"_s << false;
        QTest::newRow("link to a device") << u"device"_s << false;
        QTest::newRow("folder") << u"folder"_s << false;
        QTest::newRow("sparse file over the bound") << u"sparse"_s << false;
        QTest::newRow("missing") << u"missing"_s << false;
    }
    void readsOnlyBoundedRegularFiles() {
        QFETCH(QString, kind);
        QFETCH(bool, reads);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"f"_s);
        const QByteArray native = QFile::encodeName(path);
        const QString real = dir.filePath(u"real"_s);
        QVERIFY(writeBytes(real, "bytes"));
        if (kind == u"regular"_s)
            QVERIFY(writeBytes(path, "bytes"));
        else if (kind == u"link"_s)
            QVERIFY(QFile::link(real, path));
        else if (kind == u"fifo"_s)
            QVERIFY(::mkfifo(native.constData(), 0600) == 0);
        else if (kind == u"device"_s)
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        else if (kind == u"folder"_s)
            QVERIFY(QDir().mkdir(path));
        else if (kind == u"sparse"_s)
            QVERIFY(writeBytes(path, "x") && QFile::resize(path, qint64(1) << 34));

        const auto read = tally::readRegularFileOrError(path, 1024);
        QCOMPARE(read.ok(), reads);
        QCOMPARE(tally::readRegularFile(path, 1024).has_value(), reads);
        if (reads)
            QCOMPARE(read.value(), QByteArray("bytes"));
        else
            QCOMPARE(read.error().number, tally::err::FileError);
    }

    void boundIsExact() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"f"_s);
        QVERIFY(writeBytes(path, QByteArray(100, 'x')));
        QVERIFY(tally::readRegularFileOrError(path, 100).ok());
        QVERIFY(!tally::readRegularFileOrError(path, 99).ok());
    }

    // The new file replaces the old whole, readable by its owner alone from
    // its first byte (it is created so, never widened or narrowed later),
    // with nothing left beside it.
    void writesOwnerOnlyAndLeavesNothingBeside() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Numbers.v2.XML"_s);
        QVERIFY(writeBytes(path, "old"));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        const mode_t previous = ::umask(0);
        const tally::Status written = tally::writeFileAtomically(path, "new");
        ::umask(previous);
        QVERIFY(written.ok());
        QCOMPARE(readBytes(path), QByteArray("new"));
        QCOMPARE(modeOf(path) & 07777, mode_t(0600));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{u"Numbers.v2.XML"_s});
    }

    // A link made on purpose to the data file elsewhere is written through;
    // one to a device is replaced, and the device left alone.
    void symbolicLinks() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Numbers.v2.XML"_s);
        const QString real = dir.filePath(u"real.xml"_s);
        QVERIFY(writeBytes(real, "old"));
        QVERIFY(QFile::link(real, path));
        QVERIFY(tally::writeFileAtomically(path, "new").ok());
        QVERIFY(S_ISLNK(modeOf(path)));
        QCOMPARE(readBytes(real), QByteArray("new"));

        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(u"/dev/null"_s, path));
        QVERIFY(tally::writeFileAtomically(path, "mine").ok());
        QVERIFY(S_ISREG(modeOf(path)));
        QCOMPARE(readBytes(path), QByteArray("mine"));
        QVERIFY(S_ISCHR(modeOf(u"/dev/null"_s)));
    }

    // Every write is checked, also one small enough to sit in a buffer.
    void failedWriteKeepsOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"f"_s);
        QVERIFY(writeBytes(path, "old"));
        {
            tally::testing::FileSizeCap cap(16);
            QVERIFY(!tally::writeFileAtomically(path, QByteArray(100, 'x')).ok());
        }
        QCOMPARE(readBytes(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"f"_s});
    }

    // Only this program's temporary files for this path, and only those old
    // enough that no save can still be writing them.
    void sweepRemovesOnlyStaleTemporaries() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Numbers.v2.XML"_s);
        QVERIFY(writeBytes(path, "data"));
        const QString prefix = tally::temporaryFilePrefix(path);
        QCOMPARE(prefix, u".Numbers.v2.XML.tmp-"_s);
        const QString stale = dir.filePath(prefix + u"a1B2c3"_s);
        const QString fresh = dir.filePath(prefix + u"d4E5f6"_s);
        const QString other = dir.filePath(prefix + u"notours"_s);
        const QString otherFile = dir.filePath(u".Other.tmp-a1B2c3"_s);
        for (const QString& p : {stale, fresh, other, otherFile})
            QVERIFY(writeBytes(p, "partial"));
        for (const QString& p : {stale, other, otherFile})
            setAge(p, 120);

        QCOMPARE(tally::sweepTemporaryFiles(path, std::chrono::seconds(60)), 1);
        QVERIFY(!QFile::exists(stale));
        for (const QString& p : {fresh, other, otherFile, path})
            QVERIFY(QFile::exists(p));
    }
};

QTEST_GUILESS_MAIN(TestSupportFiles)
#include "tst_supportfiles.moc"
