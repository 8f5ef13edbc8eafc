/*
 * Tests the support helpers: blank trimming, path joining, directory creation with owner-only
 * permissions, bounded reads that accept only regular files, and the user data folder. The first
 * three and the data folder are table-driven or direct calls with fixed expectations. The
 * file-reading test builds each kind of path in a fresh temporary folder and checks the Result and
 * optional forms of the reader against the same 16-byte cap.
 */
#include "support/PathUtils.h"
#include "support/RegularFile.h"
#include "support/TextUtils.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace tally;
using namespace Qt::StringLiterals;

class TestSupportUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Test mode makes QStandardPaths return test-only locations, so userData compares against
    // those and never the real user's folders; initTestCase runs before every other slot.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void trim_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        // Tab, carriage return and line feed all count as blanks, so a string made only of them
        // trims to empty.
        QTest::newRow("blanks only") << QStringLiteral(" \t\r\n ") << QString();
        QTest::newRow("spaces") << QStringLiteral("  15  ") << QStringLiteral("15");
        QTest::newRow("tabs and line ends")
            << QStringLiteral("\t\r\nab c\r\n") << QStringLiteral("ab c");
        // U+00A0 is trimmed like an ordinary space at both ends.
        QTest::newRow("no-break space") << QStringLiteral("\u00A0x\u00A0") << QStringLiteral("x");
        QTest::newRow("inner blanks kept") << QStringLiteral(" a  b ") << QStringLiteral("a  b");
        // Only blanks are stripped; underscores at the ends stay.
        QTest::newRow("other characters kept") << QStringLiteral("_x_") << QStringLiteral("_x_");
    }
    void trim() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(trimmedBlanks(text), expected);
    }

    void buildFileName_data() {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("/home/u/.local/share")
                               << QStringLiteral("Numbers.v2.XML")
                               << QStringLiteral("/home/u/.local/share/Numbers.v2.XML");
        // A backslash in the relative part becomes a forward slash, so "Duskfield\\Tallyroll"
        // under "/d" joins to "/d/Duskfield/Tallyroll".
        QTest::newRow("backslash folder")
            << QStringLiteral("/d") << QStringLiteral("Duskfield\\Tallyroll")
            << QStringLiteral("/d/Duskfield/Tallyroll");
        // The directory's own trailing slash is not doubled: "/d/" plus "f" gives "/d/f", and "/"
        // plus "f" gives "/f".
        QTest::newRow("trailing separator on directory")
            << QStringLiteral("/d/") << QStringLiteral("f") << QStringLiteral("/d/f");
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("f") << QStringLiteral("/f");
    }
    void buildFileName() {
        QFETCH(QString, directory);
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        QCOMPARE(joinedPath(directory, relative), expected);
    }

    void createComplexDirectory() {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString deep = tmp.filePath(QStringLiteral("a/b/c"));
        // All three missing levels are made by one call.
        QVERIFY(makeDirectoryPath(deep));
        QVERIFY(QFileInfo(deep).isDir());
        QVERIFY(makeDirectoryPath(deep)); // existing is fine
        // Every folder it made is the user's alone, whatever the umask.
        for (const char* made : {"a", "a/b", "a/b/c"}) {
            struct stat st {};
            QVERIFY(::stat(QFile::encodeName(tmp.filePath(QLatin1String(made))).constData(), &st) ==
                    0);
            // Masking with 07777 keeps the permission bits and the setuid, setgid and sticky bits
            // but drops the file-type bits, so only an exact 0700 passes.
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
        }

        // A file standing where a parent folder should be.
        QFile blocker(tmp.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A regular file where a parent folder should be makes creation fail instead of replacing
        // it.
        QVERIFY(!makeDirectoryPath(tmp.filePath(QStringLiteral("file/sub"))));
        QVERIFY(!makeDirectoryPath(QString()));
    }

    // What a reader of our own small files meets at their paths: the bytes of
    // a regular file up to the cap, and a refusal (never a wait) for anything
    // else.
    void readRegularFileOnlyReadsBoundedRegularFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read");
        QTest::newRow("absent") << u"absent"_s << QByteArray() << false;
        QTest::newRow("empty file") << u"file"_s << QByteArray() << true;
        // With the cap of 16 passed below, exactly 16 bytes is read, and 17 or more is refused.
        QTest::newRow("at the cap") << u"file"_s << QByteArray(16, 'x') << true;
        QTest::newRow("one byte over the cap") << u"file"_s << QByteArray(17, 'x') << false;
        QTest::newRow("far over the cap") << u"file"_s << QByteArray(100000, 'x') << false;
        // The link is followed, so the stat filled in later describes the regular file it points
        // to.
        QTest::newRow("link to a file") << u"link"_s << QByteArray("linked") << true;
        // Opening a pipe without a writer would block a plain reader forever.
        QTest::newRow("named pipe") << u"fifo"_s << QByteArray() << false;
        QTest::newRow("folder") << u"folder"_s << QByteArray() << false;
        QTest::newRow("device") << u"device"_s << QByteArray() << false;
    }
    void readRegularFileOnlyReadsBoundedRegularFiles() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QString path = tmp.filePath(u"history"_s);
        // Only the file and link rows write bytes; for a link, the bytes go to "target" and
        // "history" is made a link to it.
        if (kind == u"file"_s || kind == u"link"_s) {
            const QString target = kind == u"link"_s ? tmp.filePath(u"target"_s) : path;
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
            if (kind == u"link"_s)
                QVERIFY(QFile::link(target, path));
        } else if (kind == u"fifo"_s) {
            // A FIFO with no writer attached; the expected refusal must come without ever blocking
            // on it.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"folder"_s) {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == u"device"_s) {
            path = u"/dev/zero"_s; // endless: only the type check stops it
        }

        struct stat opened {};
        // The same path and cap go through both readers: the Result form gives an error number and
        // text and fills the stat of what it opened, and the optional form only says whether a
        // read happened.
        const Result<QByteArray> got = readRegularFileOrError(path, 16, &opened);
        QCOMPARE(got.ok(), read);
        QCOMPARE(readRegularFile(path, 16).has_value(), read);
        if (!read) {
            // Every refused kind, from an absent path to a device, reports the same err::FileError
            // and names the path in its text.
            QCOMPARE(got.error().number, err::FileError);
            QVERIFY(got.error().description.contains(path));
            return;
        }
        QCOMPARE(got.value(), bytes);
        // For the link row this is the target's stat, which is a regular file whose size equals
        // the bytes written.
        QVERIFY(S_ISREG(opened.st_mode));
        QCOMPARE(qint64(opened.st_size), qint64(bytes.size()));
    }

    void userData() {
        QCOMPARE(userDataFolder(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
};

QTEST_GUILESS_MAIN(TestSupportUtils)
#include "tst_supportutils.moc"
