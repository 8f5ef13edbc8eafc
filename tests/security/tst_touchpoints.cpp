// The files the program leaves on the user's disk and the claim it holds:
// each created in the user's own folders, readable by the user alone where
// it holds the user's data, whatever the umask, and never written through a
// link planted in its place. The read-me goes to the desktop as a document.

#include "AppInfo.h"
#include "editor/HistoryList.h"
#include "fakes/FakeDesktop.h"
#include "mainwindow/SaveRetryPrompt.h"
#include "desktop/LockFileInstanceGuard.h"
#include "desktop/ReadMeOpener.h"
#include "desktop/XdgAutostart.h"
#include "store/DataFile.h"
#include "store/DataStore.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

using namespace tally;

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser;

// The mode bits as the kernel has them (QFile::permissions mixes in the
// current user's view).
mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode;
}

bool isInside(const QString& path, const QString& folder) {
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalParent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !canonicalFolder.isEmpty() && canonicalParent == canonicalFolder;
}

// Every file is created under the most permissive umask, so only the
// program's own choice of mode decides who can read it.
class OpenUmask {
public:
    OpenUmask() : m_old(::umask(0)) {}
    ~OpenUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

class TestTouchPoints : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void openUrl(const QUrl& url) { m_opened << url; }

private Q_SLOTS:
    void initTestCase();
    void dataFilesOwnerOnly();
    void historyFileOwnerOnly();
    void autostartEntryInUsersFolderNotWritableByOthers();
    void instanceLockPrivateAndNotFollowingLinks();
    void readMeOpenedAsDocument();

private:
    QList<QUrl> m_opened;
};

void TestTouchPoints::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void TestTouchPoints::dataFilesOwnerOnly() {
    OpenUmask umask;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(DataFileName));
    ItemCollection items;
    DataStore store(items, path, vba::LocaleProfile::enUS());
    fakes::FakeErrorReporter reporter;
    items.add(NumberItem{QStringLiteral("Счёт"), 1, {}});
    QVERIFY(saveWithRetryPrompt(store, reporter));
    QCOMPARE(modeOf(path) & 07777, mode_t(0600));

    // The copy kept of a file that failed to load holds the user's data too.
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("<Tallybook><NumberItem");
    broken.close();
    QVERIFY(broken.setPermissions(OwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QCOMPARE(store.reloadIfChanged(), DataStore::Poll::LoadFailed);
    QVERIFY(saveWithRetryPrompt(store, reporter));
    QVERIFY(!store.unreadableCopyPath().isEmpty());
    QCOMPARE(modeOf(store.unreadableCopyPath()) & 07777, mode_t(0600));
    QCOMPARE(modeOf(path) & 07777, mode_t(0600));
}

void TestTouchPoints::historyFileOwnerOnly() {
    OpenUmask umask;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    HistoryList history;
    history.setFile(QStringLiteral("Item Name History.DAT"), dir.path());
    QVERIFY(history.load());
    history.add(QStringLiteral("Счёт"));
    QVERIFY(history.save().ok());
    QVERIFY(QFileInfo::exists(history.filePath()));
    QCOMPARE(modeOf(history.filePath()) & 07777, mode_t(0600));
}

void TestTouchPoints::autostartEntryInUsersFolderNotWritableByOthers() {
    OpenUmask umask;
    const QString configHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QVERIFY(!configHome.isEmpty());
    desktop::XdgAutostart autostart;
    QVERIFY(autostart.enableAutostart(QString::fromLatin1(appinfo::Guid)));

    const QString entry = autostart.entryPath();
    QVERIFY2(isInside(entry, configHome + QStringLiteral("/autostart")), qPrintable(entry));
    const mode_t mode = modeOf(entry);
    QVERIFY(S_ISREG(mode));
    QCOMPARE(mode & 0022, mode_t(0)); // no one else may change what the session runs
    QVERIFY(mode & S_IRUSR);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(entry).constData(), &st), 0);
    QCOMPARE(st.st_uid, ::geteuid());

    QVERIFY(autostart.disableAutostart(QString::fromLatin1(appinfo::Guid)));
    QVERIFY(!QFileInfo::exists(entry));
}

void TestTouchPoints::instanceLockPrivateAndNotFollowingLinks() {
    OpenUmask umask;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QVERIFY(!runtime.isEmpty());
    QCOMPARE(modeOf(runtime) & 07777, mode_t(0700));
    const QString guid = QString::fromLatin1(appinfo::Guid);

    {
        desktop::LockFileInstanceGuard guard;
        QVERIFY(guard.claimInstance(guid));
        const QString lock = guard.lockFilePath(guid);
        QVERIFY(isInside(lock, runtime));
        QVERIFY(S_ISREG(modeOf(lock)));
        QCOMPARE(modeOf(lock) & 0077, mode_t(0));
        // A second claim by the same user is refused while this one holds.
        desktop::LockFileInstanceGuard other;
        QVERIFY(!other.claimInstance(guid));
        QFile::remove(lock);
    }

    // A link planted where the lock belongs is not followed: the file it
    // points at is neither created nor opened.
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    desktop::LockFileInstanceGuard guard(runtime);
    const QString lock = guard.lockFilePath(guid);
    QVERIFY(QFile::link(victim, lock));
    guard.claimInstance(guid);
    QVERIFY(!QFileInfo::exists(victim));
    QVERIFY(QFile::remove(lock));
}

void TestTouchPoints::readMeOpenedAsDocument() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString doc = dir.filePath(QString::fromLatin1(desktop::ReadMeOpener::FileName));
    QFile file(doc);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html><body>read me</body></html>");
    file.close();

    // The real opener hands the desktop a file URL; the handler stands in
    // for the desktop's viewer, so nothing is started.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    fakes::FakeMessageBox messages;
    desktop::ReadMeOpener opener(&messages, {dir.path()});
    const bool opened = opener.openReadMe();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    QVERIFY(opened);
    QVERIFY(messages.calls.isEmpty());
    QCOMPARE(m_opened.size(), 1);
    QVERIFY(m_opened.first().isLocalFile());
    QCOMPARE(QFileInfo(m_opened.first().toLocalFile()).canonicalFilePath(),
             QFileInfo(doc).canonicalFilePath());
    QVERIFY(m_opened.first().toLocalFile().endsWith(QLatin1String(".html")));
    // A document, not a program: nothing about it can be run.
    QCOMPARE(modeOf(doc) & 0111, mode_t(0));
}

QTEST_MAIN(TestTouchPoints)
#include "tst_touchpoints.moc"
