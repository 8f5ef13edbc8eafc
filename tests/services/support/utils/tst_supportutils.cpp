/*
 * Checks trimmedBlanks, joinedPath, makeDirectoryPath and userDataFolder with the same cases as
 * the px helpers, in a test without a GUI and with QStandardPaths in test mode. makeDirectoryPath
 * is further held to giving each folder it makes permissions of exactly 0700.
 */
#include "services/support/PathUtils.h"
#include "services/support/TextUtils.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace tally;

class TestSupportUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Only blanks at the ends, no-break space included, are removed; inner blanks and other
    // characters stay.
    void trim_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blanks only") << QStringLiteral(" \t\r\n ") << QString();
        QTest::newRow("spaces") << QStringLiteral("  15  ") << QStringLiteral("15");
        QTest::newRow("tabs and line ends")
            << QStringLiteral("\t\r\nab c\r\n") << QStringLiteral("ab c");
        QTest::newRow("no-break space") << QStringLiteral("\u00A0x\u00A0") << QStringLiteral("x");
        QTest::newRow("inner blanks kept") << QStringLiteral(" a  b ") << QStringLiteral("a  b");
        QTest::newRow("other characters kept") << QStringLiteral("_x_") << QStringLiteral("_x_");
    }
    void trim() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(trimmedBlanks(text), expected);
    }

    // One slash between the parts, backslashes in the relative part turned into slashes.
    void buildFileName_data() {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("/home/u/.local/share")
                               << QStringLiteral("Numbers.v2.XML")
                               << QStringLiteral("/home/u/.local/share/Numbers.v2.XML");
        QTest::newRow("backslash folder")
            << QStringLiteral("/d") << QStringLiteral("Duskfield\\Tallyroll")
            << QStringLiteral("/d/Duskfield/Tallyroll");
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
        QVERIFY(makeDirectoryPath(deep));
        QVERIFY(QFileInfo(deep).isDir());
        QVERIFY(makeDirectoryPath(deep)); // existing is fine
        // Every folder it made is the user's alone, whatever the umask.
        for (const char* made : {"a", "a/b", "a/b/c"}) {
            struct stat st {};
            QVERIFY(::stat(QFile::encodeName(tmp.filePath(QLatin1String(made))).constData(), &st) ==
                    0);
            // Masking with 07777 drops the file-type bits of st_mode and keeps the permission,
            // setuid, setgid and sticky bits, which must equal exactly 0700.
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
        }

        // A file standing where a parent folder should be.
        QFile blocker(tmp.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Fails when a file stands where a parent folder should be, and for an empty path.
        QVERIFY(!makeDirectoryPath(tmp.filePath(QStringLiteral("file/sub"))));
        QVERIFY(!makeDirectoryPath(QString()));
    }

    // Under test mode the user data folder must equal the generic data location.
    void userData() {
        QCOMPARE(userDataFolder(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
};

QTEST_GUILESS_MAIN(TestSupportUtils)
#include "tst_supportutils.moc"
