/*
 * Checks the px helpers in a test without a GUI: trimming blanks, joining a folder with a relative
 * name, making a nested folder path, and looking up a special folder by number. The string helpers
 * are table-driven, and the folder lookup is compared with QStandardPaths in test mode, so
 * expected values do not depend on the user's real folders.
 */
#include "services/support/Px.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tally::px;

class TestPx : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Spaces, tabs, CR, LF and no-break spaces are removed from both ends only; blanks inside and
    // other characters such as underscores stay, and all-blank text becomes empty.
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
        QCOMPARE(pxTrimEx2(text), expected);
    }

    // Joins with exactly one slash: backslashes in the relative part become slashes, a trailing
    // slash on the folder is not doubled, and the root folder with f gives /f.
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
        QCOMPARE(pxBuildFileName(directory, relative), expected);
    }

    void createComplexDirectory() {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString deep = tmp.filePath(QStringLiteral("a/b/c"));
        // Creates every missing parent down to c and reports true.
        QVERIFY(pxCreateComplexDirectory(deep));
        QVERIFY(QFileInfo(deep).isDir());
        QVERIFY(pxCreateComplexDirectory(deep)); // existing is fine

        // A file standing where a parent folder should be.
        QFile blocker(tmp.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The file named file blocks its own subfolder, so creation fails; an empty path fails
        // too.
        QVERIFY(!pxCreateComplexDirectory(tmp.filePath(QStringLiteral("file/sub"))));
        QVERIFY(!pxCreateComplexDirectory(QString()));
    }

    // Number 26 must give the generic data location, and number 5 an empty string.
    void specialFolder() {
        QCOMPARE(pxGetSpecialFolder(26),
                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        QVERIFY(pxGetSpecialFolder(5).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPx)
#include "tst_px.moc"
