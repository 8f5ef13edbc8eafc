// Start-up: the data folder named after the title, its one error box, the
// identity handed to the application object, and two real copies of the
// program meeting at the single-instance claim.

#include "fakes/FakeDesktop.h"
#include "support/PathUtils.h"
#include "support/AppObject.h"
#include "app/DataDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tally;

// Each test goes through the real data-directory and app-object functions, with a fake message box
// that records what would have been shown.
class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Test mode points the standard locations at test-only folders, so the user's real data folder
    // is never created or removed.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs after every test, so each one starts without the root folder; createsFolderWithParents
    // checks for exactly that.
    void cleanup() { QDir(dataRoot()).removeRecursively(); }

    void shortName_data();
    void shortName();
    void createsFolderWithParents();
    void existingFolderIsUsed();
    void cannotCreate();
    void appObject();
    void secondCopyEndsSilently();

private:
    // This is the organisation folder that holds each program's data folder.
    static QString dataRoot() { return joinedPath(userDataFolder(), QStringLiteral("Duskfield")); }
};

// The rows show that the prefix is removed wherever it occurs, including inside the title and more
// than once, and only in the same letter case.
void TestStartup::shortName_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("folder");
    QTest::newRow("with the prefix") << "Plexo - Tallyroll"
                                     << "Tallyroll";
    QTest::newRow("without it") << "Tallyroll"
                                << "Tallyroll";
    QTest::newRow("twice: both go") << "Plexo - Plexo - Tallyroll"
                                    << "Tallyroll";
    QTest::newRow("inside the title") << "My Plexo - Tallyroll"
                                      << "My Tallyroll";
    QTest::newRow("other case is kept") << "plexo - Tallyroll"
                                        << "plexo - Tallyroll";
}

// The pure name function and prepareDataDirectory must agree: the created folder sits directly
// under the root, and success shows no box.
void TestStartup::shortName() {
    QFETCH(QString, title);
    QFETCH(QString, folder);
    QCOMPARE(tally::shortName(title, QStringLiteral("Plexo - ")), folder);
    fakes::FakeMessageBox box;
    const QString path = prepareDataDirectory(title, QStringLiteral("Plexo - "), box);
    QCOMPARE(path, dataRoot() + QLatin1Char('/') + folder);
    QVERIFY(QFileInfo(path).isDir());
    QVERIFY(box.calls.isEmpty());
}

void TestStartup::createsFolderWithParents() {
    QVERIFY(!QFileInfo::exists(dataRoot()));
    fakes::FakeMessageBox box;
    const QString path =
        prepareDataDirectory(QStringLiteral("Plexo - Tallyroll"), QStringLiteral("Plexo - "), box);
    // Forward slashes only, even where the platform would accept backslashes.
    QVERIFY(path.endsWith(QStringLiteral("/Duskfield/Tallyroll")));
    QVERIFY(!path.contains(QLatin1Char('\\')));
    QVERIFY(QFileInfo(path).isDir());
}

// An existing folder is taken as it is, with no message, and a file already in it must survive.
void TestStartup::existingFolderIsUsed() {
    const QString path = dataRoot() + QStringLiteral("/Tallyroll");
    QVERIFY(QDir().mkpath(path));
    QFile marker(path + QStringLiteral("/Numbers.v2.XML"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.write("<Tallybook/>");
    marker.close();
    fakes::FakeMessageBox box;
    QCOMPARE(
        prepareDataDirectory(QStringLiteral("Plexo - Tallyroll"), QStringLiteral("Plexo - "), box),
        path);
    QVERIFY(box.calls.isEmpty());
    QVERIFY(marker.exists());
}

void TestStartup::cannotCreate() {
    // A file where the company folder should be.
    QVERIFY(QDir().mkpath(userDataFolder()));
    // A plain file with the folder's name makes creating the folder fail.
    QFile blocker(dataRoot());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    fakes::FakeMessageBox box;
    const QString path =
        prepareDataDirectory(QStringLiteral("Plexo - Tallyroll"), QStringLiteral("Plexo - "), box);
    // Failure is reported as an empty path, together with exactly one Stop box with an Ok button,
    // whose text is the folder path, a blank line and a fixed message.
    QCOMPARE(path, QString());
    QCOMPARE(box.calls.size(), 1);
    QCOMPARE(box.calls.at(0).text,
             dataRoot() +
                 QStringLiteral("/Tallyroll\n\nНе удаётся создать или открыть каталог данных."));
    QCOMPARE(box.calls.at(0).icon, desktop::MessageIcon::Stop);
    QCOMPARE(box.calls.at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Removed here so that later tests start without the file.
    QFile::remove(dataRoot());
}

void TestStartup::appObject() {
    const AppObject app = publishAppObject();
    QCOMPARE(app.title, QStringLiteral("Plexo - Tallyroll"));
    // The same version appears in two spellings: a padded text for the app object and a dotted
    // four-part form for Qt.
    QCOMPARE(app.versionText, QStringLiteral("2.00.0011"));
    QCOMPARE(app.description, QStringLiteral("Plexo - Tallyroll 2.00"));
    QCOMPARE(QCoreApplication::applicationName(), app.title);
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("2.0.0.11"));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Duskfield"));
    // 38 is the braced GUID form: 32 hex digits, 4 hyphens and 2 braces.
    QCOMPARE(app.guid.size(), 38);
}

void TestStartup::secondCopyEndsSilently() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("runtime")));
    // The runtime folder is owner-only, as Qt expects of XDG_RUNTIME_DIR.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Both copies share home, runtime and config but get separate data homes, so the test can tell
    // which copy created its data folder; offscreen needs no display.
    auto environment = [&](const QString& dataHome) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        return env;
    };
    const QString firstData = home.filePath(QStringLiteral("first"));
    const QString secondData = home.filePath(QStringLiteral("second"));

    QProcess first;
    first.setProcessEnvironment(environment(firstData));
    first.start(QStringLiteral(TALLYROLL_EXE), {});
    QVERIFY(first.waitForStarted());
    // Up and running once its data folder is there.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(firstData + QStringLiteral("/Duskfield/Tallyroll")).isDir(),
                             20000);

    QProcess second;
    second.setProcessEnvironment(environment(secondData));
    second.start(QStringLiteral(TALLYROLL_EXE), {});
    // The second copy must exit on its own with code 0 while the first is still running.
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // It ended before it looked for its data folder.
    QVERIFY(!QFileInfo::exists(secondData));
    QCOMPARE(first.state(), QProcess::Running);

    // The session ending the first copy: placement stored, a clean exit.
    first.terminate();
    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("config/Duskfield/Tallyroll.conf"))));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
