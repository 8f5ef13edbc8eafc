// The main window's life: the load sequence, hiding into the tray and coming
// back, close versus exit, the session ending, a tray that comes up late,
// the start-with-session switch, help and about, and the red state.

#include "mainwindow/GridContextMenu.h"
#include "mainwindow/MainToolbar.h"
#include "shell/SessionEnd.h"
#include "shell/TrayResidence.h"
#include "shell/harness/WindowHarness.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <csignal>

using namespace tally;
using tally::testing::WindowHarness;

// Each test builds its own WindowHarness, whose fake member records placement, autostart, tray,
// message, read-me and about calls, so every test starts from a new window and empty call lists.
class tst_frmMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Keeps any standard location the window touches inside Qt's test folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void loadSequence();
    void autostartCheckAtStart_data();
    void autostartCheckAtStart();
    void trayMenu();
    void hideAfterStart_data();
    void hideAfterStart();
    void closeCommand_data();
    void closeCommand();
    void exitCommand_data();
    void exitCommand();
    void sessionEnd();
    void sessionEndFromTheDesktop_data();
    void sessionEndFromTheDesktop();
    void escape_data();
    void escape();
    void openFromTray();
    void lateTray();
    void toggleAutostartTwice();
    void toggleAutostartRefused_data();
    void toggleAutostartRefused();
    void helpAndAbout();
    void redState();
    void layoutLowerThanToolbar();
    void saveRestartsWatch();
    // Runs the application's own event loop, as the program does.
    void exitEndsTheEventLoop();
};

// Two items are written before start, and a stored geometry and two column widths are prepared, so
// the load's use of each can be seen.
void tst_frmMain::loadSequence() {
    WindowHarness h;
    h.writeFile(
        {{QStringLiteral("beta"), 2, {}}, {QStringLiteral("alpha"), 1, QStringLiteral("0")}});
    h.fake.placement.hasGeometry = true;
    h.fake.placement.geometry = QRect(40, 50, 500, 400);
    h.fake.placement.widths = {250, 90};
    h.start();

    // The first read happened inside the load, before any event loop turn.
    QCOMPARE(h.items().count(), 2);
    // Row order is not file order: alpha, written second, must be row 0.
    QCOMPARE(h.items().name(0), QStringLiteral("alpha"));
    QCOMPARE(h.window->DataFilePath(), h.dataFile());

    // Columns: captions and initial widths, then the stored widths win.
    const QStringList captions = {QStringLiteral("Название"), QStringLiteral("Значение"),
                                  QStringLiteral("c"), QStringLiteral("+"), QStringLiteral("-")};
    QHeaderView* header = h.list()->header();
    QCOMPARE(header->count(), 5);
    for (int c = 0; c < 5; ++c)
        QCOMPARE(h.items().headerData(c, Qt::Horizontal).toString(), captions.at(c));
    // Columns 0 and 1 take the stored widths; column 2 has none stored and keeps its initial 33.
    QCOMPARE(header->sectionSize(0), 250);
    QCOMPARE(header->sectionSize(1), 90);
    QCOMPARE(header->sectionSize(2), 33);
    QCOMPARE(h.list()->objectName(), QStringLiteral("lvNumbers"));

    // The stored placement wins over the centring.
    QCOMPARE(h.window->geometry(), QRect(40, 50, 500, 400));
    // The load restores the window placement before the columns and saves nothing.
    QCOMPARE(h.fake.placement.calls,
             QStringList({QStringLiteral("restoreWindowPlacement Window placement"),
                          QStringLiteral("restoreListColumns lvNumbers")}));
    QCOMPARE(h.window->windowTitle(), QStringLiteral("Tallyroll"));
    // The refresh timer is already running after start, ticking every 1000 ms.
    QVERIFY(h.window->tmrRefresh().isActive());
    QCOMPARE(h.window->tmrRefresh().interval(), 1000);
}

void tst_frmMain::autostartCheckAtStart_data() {
    QTest::addColumn<bool>("enabled");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

// The mark on item 13 comes from one isAutostartEnabled query at start, and nothing else is asked
// of autostart.
void tst_frmMain::autostartCheckAtStart() {
    QFETCH(bool, enabled);
    WindowHarness h;
    h.fake.autostart.enabled = enabled;
    h.start();
    QCOMPARE(h.window->tray().mnuContext(13)->isChecked(), enabled);
    QCOMPARE(h.fake.autostart.calls, QStringList({QStringLiteral("isAutostartEnabled")}));
}

// Actions use sparse indexes: 0, 10, 13, 20, 21 and 22 in the context menu, and 0 to 2 in the help
// menu.
void tst_frmMain::trayMenu() {
    WindowHarness h;
    h.start(true);
    TrayResidence& tray = h.window->tray();
    QCOMPARE(h.fake.tray.tip, QStringLiteral("Tallyroll"));
    QVERIFY(!h.fake.tray.icon.isNull());
    QVERIFY(h.fake.tray.visible);
    QCOMPARE(h.fake.tray.menu, tray.mnuContextMenu());

    QCOMPARE(tray.mnuContext(0)->text(), QStringLiteral("Открыть"));
    QCOMPARE(tray.mnuContextMenu()->defaultAction(), tray.mnuContext(0));
    QVERIFY(tray.mnuContext(10)->isSeparator());
    QCOMPARE(tray.mnuContext(13)->text(), QStringLiteral("Запускать при входе в систему"));
    QVERIFY(tray.mnuContext(13)->isCheckable());
    QVERIFY(tray.mnuContext(20)->isSeparator());
    QCOMPARE(tray.mnuContext(21)->text(), QStringLiteral("Справка"));
    QCOMPARE(tray.mnuContext(21)->menu(), tray.mnuHelpMenu());
    QCOMPARE(tray.mnuContext(22)->text(), QStringLiteral("Выход"));
    QCOMPARE(tray.mnuHelp(0)->text(), QStringLiteral("&Содержание..."));
    QVERIFY(tray.mnuHelp(1)->isSeparator());
    QCOMPARE(tray.mnuHelp(2)->text(), QStringLiteral("О программе..."));
    // In the order of their indexes.
    const QList<QAction*> shown = tray.mnuContextMenu()->actions();
    // No other action may sit among these six.
    QCOMPARE(shown,
             (QList<QAction*>{tray.mnuContext(0), tray.mnuContext(10), tray.mnuContext(13),
                              tray.mnuContext(20), tray.mnuContext(21), tray.mnuContext(22)}));
}

void tst_frmMain::hideAfterStart_data() {
    QTest::addColumn<bool>("tray");
    QTest::newRow("tray shown: into the tray") << true;
    QTest::newRow("no tray: the window stays") << false;
}

// After show, tmrHide runs once; the window must end hidden with a tray and visible without one,
// and is not unloaded either way.
void tst_frmMain::hideAfterStart() {
    QFETCH(bool, tray);
    WindowHarness h;
    h.start(tray);
    h.window->show();
    QTRY_VERIFY(!h.window->tmrHide().isActive());
    QCOMPARE(h.window->isVisible(), !tray);
    QVERIFY(!h.window->IsUnloaded());
    // The icon is made only where a tray host takes it.
    QCOMPARE(h.fake.tray.visible, tray);
}

void tst_frmMain::closeCommand_data() {
    QTest::addColumn<bool>("tray");
    QTest::newRow("tray: hides") << true;
    QTest::newRow("no tray: ends the program") << false;
}

// With a tray, close() is refused (returns false) and only hides; without one it is accepted and
// unloads. Placement is saved only on that unload, and ExitRequested stays false in both rows.
void tst_frmMain::closeCommand() {
    QFETCH(bool, tray);
    WindowHarness h;
    h.writeFile({{QStringLiteral("a"), 1, {}}});
    h.start(tray);
    h.show();
    h.window->OpenWindow();
    QVERIFY(h.window->isVisible());
    const QRect before = h.window->geometry();
    QSignalSpy unloaded(h.window.get(), &frmMain::Unloaded);

    QVERIFY(h.window->close() != tray);
    QCOMPARE(unloaded.count(), tray ? 0 : 1);
    QVERIFY(!h.window->isVisible());
    QVERIFY(!h.window->ExitRequested());
    QCOMPARE(
        h.fake.placement.calls.contains(QStringLiteral("saveWindowPlacement Window placement")),
        !tray);
    if (tray) {
        // Back from the tray: the same window, place, size and rows.
        h.window->OpenWindow();
        QVERIFY(h.window->isVisible());
        QCOMPARE(h.window->geometry(), before);
        QCOMPARE(h.items().count(), 1);
        QVERIFY(h.window->tmrRefresh().isActive());
    }
}

void tst_frmMain::exitCommand_data() {
    QTest::addColumn<bool>("shown");
    QTest::newRow("from the tray") << false;
    QTest::newRow("window shown") << true;
}

// Exit from the context menu (item 22) unloads whether the window was shown or sitting in the
// tray.
void tst_frmMain::exitCommand() {
    QFETCH(bool, shown);
    WindowHarness h;
    h.start(true);
    h.show();
    if (shown)
        h.window->OpenWindow();
    QCOMPARE(h.window->isVisible(), shown);
    // A width set now must reach the saved columns, so the save reads the live header.
    h.list()->header()->resizeSection(0, 222);
    QSignalSpy unloaded(h.window.get(), &frmMain::Unloaded);

    h.window->OnContextMenuClick(22);
    QCOMPARE(unloaded.count(), 1);
    QVERIFY(h.window->IsUnloaded());
    QVERIFY(!h.window->ExitRequested());
    QVERIFY(!h.window->isVisible());
    QVERIFY(!h.fake.tray.visible);
    QVERIFY(!h.window->tmrRefresh().isActive());
    // mid(2) skips the two restore calls made during load; exit then saves the placement before
    // the columns, and the tray icon is hidden and refresh stopped.
    QCOMPARE(h.fake.placement.calls.mid(2),
             QStringList({QStringLiteral("saveWindowPlacement Window placement"),
                          QStringLiteral("saveListColumns lvNumbers")}));
    QCOMPARE(h.fake.placement.widths.value(0), 222);
}

// EndSession unloads and saves the columns even while the window sits in the tray.
void tst_frmMain::sessionEnd() {
    WindowHarness h;
    h.start(true);
    h.show();
    QVERIFY(!h.window->isVisible());
    QSignalSpy unloaded(h.window.get(), &frmMain::Unloaded);
    h.window->EndSession();
    QCOMPARE(unloaded.count(), 1);
    QVERIFY(h.fake.placement.calls.contains(QStringLiteral("saveListColumns lvNumbers")));
    // A close that reaches the window while the session ends is not refused.
    WindowHarness shown;
    shown.start(true);
    shown.show();
    shown.window->OpenWindow();
    QSignalSpy unloaded2(shown.window.get(), &frmMain::Unloaded);
    shown.window->EndSession();
    QCOMPARE(unloaded2.count(), 1);
    QVERIFY(!shown.window->isVisible());
}

void tst_frmMain::sessionEndFromTheDesktop_data() {
    QTest::addColumn<bool>("signal");
    QTest::newRow("the application is asked to quit") << false;
    QTest::newRow("termination signal") << true;
}

// SessionEnd gets two callbacks: the first ends the session on the window, the second counts
// commits, which neither row may reach.
void tst_frmMain::sessionEndFromTheDesktop() {
    QFETCH(bool, signal);
    WindowHarness h;
    h.start(true);
    h.show();
    QVERIFY(!h.window->isVisible()); // in the tray
    int commits = 0;
    SessionEnd watch([&] { h.window->EndSession(); }, [&] { ++commits; });
    QSignalSpy unloaded(h.window.get(), &frmMain::Unloaded);
    if (signal) {
        ::raise(SIGTERM);
        // SIGTERM's default action ends the process, so this row relies on the watch handling the
        // signal; the unload comes later through the event loop, hence the polling compare.
        QTRY_COMPARE(unloaded.count(), 1);
    } else {
        // A Quit event sent to the application is handled synchronously, so the unload is counted
        // at once.
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        QCOMPARE(unloaded.count(), 1);
    }
    QVERIFY(
        h.fake.placement.calls.contains(QStringLiteral("saveWindowPlacement Window placement")));
    QVERIFY(h.fake.placement.calls.contains(QStringLiteral("saveListColumns lvNumbers")));
    QCOMPARE(commits, 0);
}

void tst_frmMain::escape_data() {
    QTest::addColumn<bool>("tray");
    QTest::newRow("tray: hides") << true;
    QTest::newRow("no tray: minimised") << false;
}

// Escape hides into the tray or minimises, does not unload, and must leave the data file's bytes
// unchanged.
void tst_frmMain::escape() {
    QFETCH(bool, tray);
    WindowHarness h;
    h.writeFile({{QStringLiteral("a"), 1, {}}});
    h.start(tray);
    h.show();
    h.window->OpenWindow();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    const QByteArray before = h.fileBytes();
    h.key(Qt::Key_Escape);
    QCOMPARE(h.window->isVisible(), !tray);
    QCOMPARE(h.window->isMinimized(), !tray);
    QVERIFY(!h.window->IsUnloaded());
    QCOMPARE(h.items().count(), 1);
    QCOMPARE(h.fileBytes(), before);
}

// Activating the tray icon shows the window, and item 0 while it is shown keeps it shown.
void tst_frmMain::openFromTray() {
    WindowHarness h;
    h.start(true);
    h.show();
    QVERIFY(!h.window->isVisible());
    h.fake.tray.activate();
    QVERIFY(h.window->isVisible());
    // Again while shown: it stays shown.
    h.window->OnContextMenuClick(0);
    QVERIFY(h.window->isVisible());
    QVERIFY(!h.window->IsUnloaded());
}

// Starts without a tray host, then switches the host's presence by hand to follow the tray
// appearing, going away and coming back.
void tst_frmMain::lateTray() {
    WindowHarness h;
    h.start(false);
    h.show();
    QVERIFY(h.window->isVisible());
    // No icon is made before a tray host exists.
    QCOMPARE(h.fake.tray.made, 0);
    h.key(Qt::Key_Escape);
    QVERIFY(h.window->isMinimized());
    // The spy is made before the host appears, so the single TrayAppeared emission is caught.
    QSignalSpy appeared(&h.window->tray(), &TrayResidence::TrayAppeared);

    h.fake.trayHost.setPresent(true); // the panel has come up, however late
    QCOMPARE(appeared.count(), 1);
    QCOMPARE(h.fake.tray.made, 1);
    QVERIFY(h.window->tray().isShown());
    // The window pushed aside for want of a tray goes into it.
    QVERIFY(!h.window->isVisible());
    h.window->OpenWindow();
    // With the tray now present, close is refused and only hides.
    QVERIFY(h.window->close() == false);
    QVERIFY(!h.window->isVisible());
    QVERIFY(!h.window->IsUnloaded());

    // The panel restarts: while it is away the window comes back within
    // reach, minimised ...
    h.fake.trayHost.setPresent(false);
    QVERIFY(!h.window->tray().isShown());
    QVERIFY(!h.fake.tray.visible);
    QVERIFY(h.window->isVisible());
    QVERIFY(h.window->isMinimized());
    // ... and when it is back, a fresh icon registers with it.
    h.fake.trayHost.setPresent(true);
    QCOMPARE(h.fake.tray.made, 2);
    QVERIFY(h.window->tray().isShown());
    QVERIFY(!h.window->isVisible());
}

// Triggers item 13 twice as a click would, each time toggling both the mark and the autostart
// state.
void tst_frmMain::toggleAutostartTwice() {
    WindowHarness h;
    h.start(true);
    QAction* item = h.window->tray().mnuContext(13);
    QVERIFY(!item->isChecked());
    item->trigger(); // as the menu does
    QVERIFY(item->isChecked());
    QVERIFY(h.fake.autostart.enabled);
    item->trigger();
    QVERIFY(!item->isChecked());
    QVERIFY(!h.fake.autostart.enabled);
    // calls.mid(1) skips the start-up query; the id passed to enable and disable is compared only
    // as text.
    const QString guid = QStringLiteral("{6C1E4F3A-92B7-4D58-A0E3-5B8F17C2D946}");
    // Each change is read back for the mark.
    QCOMPARE(h.fake.autostart.calls.mid(1), QStringList({QStringLiteral("enableAutostart ") + guid,
                                                         QStringLiteral("isAutostartEnabled"),
                                                         QStringLiteral("disableAutostart ") + guid,
                                                         QStringLiteral("isAutostartEnabled")}));
    QVERIFY(h.fake.messageBox.calls.isEmpty());
}

// A change the desktop refused: the mark stays with the truth and the user
// is told why, once.
void tst_frmMain::toggleAutostartRefused_data() {
    QTest::addColumn<bool>("enabledBefore");
    QTest::newRow("switching on") << false;
    QTest::newRow("switching off") << true;
}

// changesFail makes enable or disable fail; after one trigger the mark shows the real state again
// and exactly one Stop message names the action and tallyroll.desktop.
void tst_frmMain::toggleAutostartRefused() {
    QFETCH(bool, enabledBefore);
    WindowHarness h;
    h.fake.autostart.enabled = enabledBefore;
    h.start(true);
    QAction* item = h.window->tray().mnuContext(13);
    QCOMPARE(item->isChecked(), enabledBefore);
    h.fake.autostart.changesFail = true;
    item->trigger();
    QCOMPARE(item->isChecked(), enabledBefore);
    QCOMPARE(h.fake.messageBox.calls.size(), 1);
    QCOMPARE(h.fake.messageBox.calls.first().icon, desktop::MessageIcon::Stop);
    QVERIFY(h.fake.messageBox.calls.first().text.contains(
        enabledBefore ? QStringLiteral("выключить") : QStringLiteral("включить")));
    QVERIFY(h.fake.messageBox.calls.first().text.contains(QStringLiteral("tallyroll.desktop")));
}

// Help item 0 and F1 each open the read-me once; Ctrl+F1 opens nothing.
void tst_frmMain::helpAndAbout() {
    WindowHarness h;
    h.start();
    h.show();
    h.window->tray().mnuHelp(0)->trigger();
    QCOMPARE(h.fake.readMe.opens, 1);
    h.key(Qt::Key_F1);
    QCOMPARE(h.fake.readMe.opens, 2);
    h.key(Qt::Key_F1, Qt::ControlModifier); // not in the table
    QCOMPARE(h.fake.readMe.opens, 2);

    // About from the menu passes the DESCRIPTION resource text, which must not be empty; Shift+F1
    // opens the about box with a null description.
    h.window->tray().mnuHelp(2)->trigger();
    h.key(Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(h.fake.about.descriptions.size(), 2);
    QFile block(QStringLiteral(":/TEXT_DATABLOCK/DESCRIPTION"));
    QVERIFY(block.open(QIODevice::ReadOnly));
    QCOMPARE(h.fake.about.descriptions.at(0), QString::fromUtf8(block.readAll()));
    QVERIFY(!h.fake.about.descriptions.at(0).isEmpty());
    QCOMPARE(h.fake.about.descriptions.at(1), QString());
}

// Colours are read before anything fails, to compare against after recovery.
void tst_frmMain::redState() {
    WindowHarness h;
    h.writeFile({{QStringLiteral("kept"), 5, {}}});
    h.start();
    const QColor normalWindow = h.window->palette().color(QPalette::Window);
    const QColor normalBase = h.list()->viewport()->palette().color(QPalette::Base);
    QVERIFY(normalWindow != QColor(Qt::red));

    // Cut-off XML makes the next refresh tick fail to read: window and list base turn red while
    // the old row stays.
    h.writeRaw("<Tallybook><NumberItem Name=");
    h.window->RefreshTick();
    QVERIFY(h.window->IsRed());
    QCOMPARE(h.window->palette().color(QPalette::Window), QColor(Qt::red));
    QCOMPARE(h.list()->viewport()->palette().color(QPalette::Base), QColor(Qt::red));
    QCOMPARE(h.items().count(), 1); // the rows stay

    // A valid file on the following tick brings back the saved colours and loads the two new rows.
    h.writeFile({{QStringLiteral("new"), 6, {}}, {QStringLiteral("other"), 7, {}}});
    h.window->RefreshTick();
    QVERIFY(!h.window->IsRed());
    QCOMPARE(h.window->palette().color(QPalette::Window), normalWindow);
    QCOMPARE(h.list()->viewport()->palette().color(QPalette::Base), normalBase);
    QCOMPARE(h.items().count(), 2);
}

// The toolbar is 46 px high and the list fills the rest; shrinking the window to 20 px high must
// leave the list geometry as it was.
void tst_frmMain::layoutLowerThanToolbar() {
    WindowHarness h;
    h.start();
    h.show();
    QCOMPARE(h.window->tbMain()->height(), 46);
    QCOMPARE(h.list()->geometry(), QRect(0, 46, h.window->width(), h.window->height() - 46));
    const QRect before = h.list()->geometry();
    h.window->resize(h.window->width(), 20);
    QCOMPARE(h.list()->geometry(), before);
}

// whileOpen runs while the error report is open and records whether the refresh timer was running
// at that moment.
void tst_frmMain::saveRestartsWatch() {
    WindowHarness h;
    h.start();
    bool runningDuringSave = true;
    h.fake.errorReporter.whileOpen = [&] { runningDuringSave = h.window->tmrRefresh().isActive(); };
    // A folder in the file's place makes the write fail.
    QVERIFY(QDir(h.dir.path()).mkdir(QString::fromUtf8(DataFileName)));
    h.items().add({QStringLiteral("x"), 1, {}});
    // The failed save must report once, with the data file path, a blank line and the text; the
    // timer is stopped during the report and running again after it.
    h.window->SaveItems();
    QCOMPARE(h.fake.errorReporter.calls.size(), 1);
    QCOMPARE(h.fake.errorReporter.calls.at(0).message,
             h.dataFile() + QStringLiteral("\n\nНе удалось сохранить файл данных."));
    QVERIFY(!runningDuringSave);
    QVERIFY(h.window->tmrRefresh().isActive());
}

// Runs a real event loop: Unloaded ends it with 0, Exit is triggered 20 ms in from inside the
// loop, and a 5000 ms timer ends it with 1, so a missing unload fails the compare instead of
// hanging.
void tst_frmMain::exitEndsTheEventLoop() {
    WindowHarness h;
    h.start(true);
    h.show();
    QVERIFY(!h.window->isVisible());
    // Wired as the program wires it: the unload ends the event loop. (The
    // session's end in a running program is covered with a real process.)
    connect(h.window.get(), &frmMain::Unloaded, this, [] { QCoreApplication::exit(0); });
    QTimer::singleShot(20, this, [&] { h.window->tray().mnuContext(22)->trigger(); });
    QTimer refused;
    connect(&refused, &QTimer::timeout, this, [] { QCoreApplication::exit(1); });
    refused.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(h.window->IsUnloaded());
}

QTEST_MAIN(tst_frmMain)
#include "tst_frmmain.moc"
