// The main window's life: the load sequence, hiding into the tray and coming
// back, close versus exit, the session ending, a tray that comes up late,
// the start-with-session switch, help and about, and the red state.

#include "mainwindow/ItemActions.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/harness/WindowHarness.h"
#include "support/AppObject.h"
#include "app/SessionEnd.h"
#include "app/TrayResidence.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <csignal>

using namespace tally;

namespace {
// The window as the program starts it: its title and identity from the
// build, and the real tray residence over the fake tray.
struct WindowHarness : tally::testing::WindowHarness {
    TrayResidence* residence = nullptr;

    WindowHarness() {
        const AppObject app = builtAppObject();
        title = shortName(app.title, app.titlePrefix);
        appGuid = app.guid;
        makeTray = [this](fakes::FakeTray* tray) {
            auto made = std::make_unique<TrayResidence>(tray, &fake.trayHost);
            residence = made.get();
            return std::unique_ptr<WindowTray>(std::move(made));
        };
    }
    TrayResidence& tray() const { return *residence; }
};
} // namespace

class TestWindowLife : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void loadSequence();
    void autostartCheckAtStart_data();
    void autostartCheckAtStart();
    void trayMenu();
    void hideAfterStart_data();
    void hideAfterStart();
    void firstOpenAfterStartInTray();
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
    void beforeShow_data();
    void beforeShow();
    void columnsSavedNeverShown();
    void toolbarAtFirstShow_data();
    void toolbarAtFirstShow();
    void lateTray();
    void toggleAutostartTwice();
    void toggleAutostartRefused_data();
    void toggleAutostartRefused();
    void helpAndAbout();
    void redState();
    void layoutLowerThanToolbar();
    void saveKeepsWatchRunning();
    // Runs the application's own event loop, as the program does.
    void exitEndsTheEventLoop();
};

void TestWindowLife::loadSequence() {
    WindowHarness h;
    h.writeFile(
        {{QStringLiteral("beta"), 2, {}}, {QStringLiteral("alpha"), 1, QStringLiteral("0")}});
    h.fake.placement.hasGeometry = true;
    h.fake.placement.geometry = QRect(40, 50, 500, 400);
    h.fake.placement.widths = {250, 90};
    h.start();

    // The first read happened inside the load, before any event loop turn.
    QCOMPARE(h.items().count(), 2);
    QCOMPARE(h.items().name(0), QStringLiteral("alpha"));
    QCOMPARE(h.window->dataFilePath(), h.dataFile());

    // Columns: captions and initial widths, then the stored widths win.
    const QStringList captions = {QStringLiteral("Название"), QStringLiteral("Значение"),
                                  QStringLiteral("c"), QStringLiteral("+"), QStringLiteral("-")};
    QHeaderView* header = h.list()->header();
    QCOMPARE(header->count(), 5);
    for (int c = 0; c < 5; ++c)
        QCOMPARE(h.list()->model()->headerData(c, Qt::Horizontal).toString(), captions.at(c));
    QCOMPARE(header->sectionSize(0), 250);
    QCOMPARE(header->sectionSize(1), 90);
    QCOMPARE(header->sectionSize(2), 33);
    QCOMPARE(h.list()->objectName(), QStringLiteral("lvNumbers"));

    // The stored placement wins over the centring.
    QCOMPARE(h.window->geometry(), QRect(40, 50, 500, 400));
    QCOMPARE(h.fake.placement.calls,
             QStringList({QStringLiteral("restoreWindowPlacement Window placement"),
                          QStringLiteral("restoreListColumns lvNumbers")}));
    QCOMPARE(h.window->windowTitle(), QStringLiteral("Tallyroll"));
    QVERIFY(h.window->refreshTimer().isActive());
    QCOMPARE(h.window->refreshTimer().interval(), 1000);
}

void TestWindowLife::autostartCheckAtStart_data() {
    QTest::addColumn<bool>("enabled");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void TestWindowLife::autostartCheckAtStart() {
    QFETCH(bool, enabled);
    WindowHarness h;
    h.fake.autostart.enabled = enabled;
    h.start();
    QCOMPARE(h.tray().contextEntry(TrayMenuEntry::StartWithSession)->isChecked(), enabled);
    QCOMPARE(h.fake.autostart.calls, QStringList({QStringLiteral("isAutostartEnabled")}));
}

void TestWindowLife::trayMenu() {
    WindowHarness h;
    h.start(true);
    TrayResidence& tray = h.tray();
    QCOMPARE(h.fake.tray.tip, QStringLiteral("Tallyroll"));
    QVERIFY(!h.fake.tray.icon.isNull());
    QVERIFY(h.fake.tray.visible);
    QCOMPARE(h.fake.tray.menu, tray.contextMenu());

    QCOMPARE(tray.contextEntry(TrayMenuEntry::Open)->text(), QStringLiteral("Открыть"));
    QCOMPARE(tray.contextMenu()->defaultAction(), tray.contextEntry(TrayMenuEntry::Open));
    QVERIFY(tray.contextEntry(TrayMenuEntry::SeparatorAfterOpen)->isSeparator());
    QCOMPARE(tray.contextEntry(TrayMenuEntry::StartWithSession)->text(),
             QStringLiteral("Запускать при входе в систему"));
    QVERIFY(tray.contextEntry(TrayMenuEntry::StartWithSession)->isCheckable());
    QVERIFY(tray.contextEntry(TrayMenuEntry::SeparatorBeforeHelp)->isSeparator());
    QCOMPARE(tray.contextEntry(TrayMenuEntry::Help)->text(), QStringLiteral("Справка"));
    QCOMPARE(tray.contextEntry(TrayMenuEntry::Help)->menu(), tray.helpMenu());
    QCOMPARE(tray.contextEntry(TrayMenuEntry::Exit)->text(), QStringLiteral("Выход"));
    QCOMPARE(tray.helpEntry(HelpMenuEntry::Contents)->text(), QStringLiteral("&Содержание..."));
    QVERIFY(tray.helpEntry(HelpMenuEntry::Separator)->isSeparator());
    QCOMPARE(tray.helpEntry(HelpMenuEntry::About)->text(), QStringLiteral("О программе..."));
    // In the order of their places.
    const QList<QAction*> shown = tray.contextMenu()->actions();
    QCOMPARE(shown, (QList<QAction*>{tray.contextEntry(TrayMenuEntry::Open),
                                     tray.contextEntry(TrayMenuEntry::SeparatorAfterOpen),
                                     tray.contextEntry(TrayMenuEntry::StartWithSession),
                                     tray.contextEntry(TrayMenuEntry::SeparatorBeforeHelp),
                                     tray.contextEntry(TrayMenuEntry::Help),
                                     tray.contextEntry(TrayMenuEntry::Exit)}));
}

void TestWindowLife::hideAfterStart_data() {
    QTest::addColumn<bool>("tray");
    QTest::newRow("tray shown: into the tray") << true;
    QTest::newRow("no tray: the window stays") << false;
}

void TestWindowLife::hideAfterStart() {
    QFETCH(bool, tray);
    WindowHarness h;
    h.start(tray);
    h.window->showAtStart();
    QTRY_VERIFY(!h.window->hideTimer().isActive());
    QCOMPARE(h.window->isVisible(), !tray);
    // With the tray up the window never came on the screen at all.
    QCOMPARE(h.window->shownGeometry().isNull(), tray);
    QVERIFY(!h.window->isUnloaded());
    // The icon is made only where a tray host takes it.
    QCOMPARE(h.fake.tray.visible, tray);
}

void TestWindowLife::firstOpenAfterStartInTray() {
    WindowHarness h;
    h.start(true);
    h.window->showAtStart();
    // Where the window lands when start-up shows it (no tray yet).
    WindowHarness shownAtStart;
    shownAtStart.start(false);
    shownAtStart.show();
    const QRect placed = shownAtStart.window->shownGeometry();
    h.fake.tray.activate();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    // The first show is the user's: no hide after start follows it.
    QVERIFY(!h.window->hideTimer().isActive());
    QVERIFY(h.window->isVisible());
    QCOMPARE(h.window->shownGeometry(), placed);
    // The key preview came with it.
    h.key(Qt::Key_Escape);
    QVERIFY(!h.window->isVisible());
    QVERIFY(!h.window->isUnloaded());
}

void TestWindowLife::closeCommand_data() {
    QTest::addColumn<bool>("tray");
    QTest::newRow("tray: hides") << true;
    QTest::newRow("no tray: ends the program") << false;
}

void TestWindowLife::closeCommand() {
    QFETCH(bool, tray);
    WindowHarness h;
    h.writeFile({{QStringLiteral("a"), 1, {}}});
    h.start(tray);
    h.show();
    h.window->openWindow();
    QVERIFY(h.window->isVisible());
    const QRect before = h.window->geometry();
    QSignalSpy unloaded(h.window.get(), &MainWindow::unloaded);

    QVERIFY(h.window->close() != tray);
    QCOMPARE(unloaded.count(), tray ? 0 : 1);
    QVERIFY(!h.window->isVisible());
    QVERIFY(!h.window->exitRequested());
    QCOMPARE(
        h.fake.placement.calls.contains(QStringLiteral("saveWindowPlacement Window placement")),
        !tray);
    if (tray) {
        // Back from the tray: the same window, place, size and rows.
        h.window->openWindow();
        QVERIFY(h.window->isVisible());
        QCOMPARE(h.window->geometry(), before);
        QCOMPARE(h.items().count(), 1);
        QVERIFY(h.window->refreshTimer().isActive());
    }
}

void TestWindowLife::exitCommand_data() {
    QTest::addColumn<bool>("shown");
    QTest::newRow("from the tray") << false;
    QTest::newRow("window shown") << true;
}

void TestWindowLife::exitCommand() {
    QFETCH(bool, shown);
    WindowHarness h;
    h.start(true);
    h.show();
    if (shown)
        h.window->openWindow();
    QCOMPARE(h.window->isVisible(), shown);
    h.list()->header()->resizeSection(0, 222);
    QSignalSpy unloaded(h.window.get(), &MainWindow::unloaded);

    h.window->onTrayMenuEntry(TrayMenuEntry::Exit);
    QCOMPARE(unloaded.count(), 1);
    QVERIFY(h.window->isUnloaded());
    QVERIFY(!h.window->exitRequested());
    QVERIFY(!h.window->isVisible());
    QVERIFY(!h.fake.tray.visible);
    QVERIFY(!h.window->refreshTimer().isActive());
    QCOMPARE(h.fake.placement.calls.mid(2),
             QStringList({QStringLiteral("saveWindowPlacement Window placement"),
                          QStringLiteral("saveListColumns lvNumbers")}));
    QCOMPARE(h.fake.placement.widths.value(0), 222);
}

void TestWindowLife::sessionEnd() {
    WindowHarness h;
    h.start(true);
    h.show();
    QVERIFY(!h.window->isVisible());
    QSignalSpy unloaded(h.window.get(), &MainWindow::unloaded);
    h.window->endSession();
    QCOMPARE(unloaded.count(), 1);
    QVERIFY(h.fake.placement.calls.contains(QStringLiteral("saveListColumns lvNumbers")));
    // A close that reaches the window while the session ends is not refused.
    WindowHarness shown;
    shown.start(true);
    shown.show();
    shown.window->openWindow();
    QSignalSpy unloaded2(shown.window.get(), &MainWindow::unloaded);
    shown.window->endSession();
    QCOMPARE(unloaded2.count(), 1);
    QVERIFY(!shown.window->isVisible());
}

void TestWindowLife::sessionEndFromTheDesktop_data() {
    QTest::addColumn<bool>("signal");
    QTest::newRow("the application is asked to quit") << false;
    QTest::newRow("termination signal") << true;
}

void TestWindowLife::sessionEndFromTheDesktop() {
    QFETCH(bool, signal);
    WindowHarness h;
    h.start(true);
    h.show();
    QVERIFY(!h.window->isVisible()); // in the tray
    int commits = 0;
    SessionEnd watch([&] { h.window->endSession(); }, [&] { ++commits; });
    QSignalSpy unloaded(h.window.get(), &MainWindow::unloaded);
    if (signal) {
        ::raise(SIGTERM);
        QTRY_COMPARE(unloaded.count(), 1);
    } else {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        QCOMPARE(unloaded.count(), 1);
    }
    QVERIFY(
        h.fake.placement.calls.contains(QStringLiteral("saveWindowPlacement Window placement")));
    QVERIFY(h.fake.placement.calls.contains(QStringLiteral("saveListColumns lvNumbers")));
    QCOMPARE(commits, 0);
}

void TestWindowLife::escape_data() {
    QTest::addColumn<bool>("tray");
    QTest::newRow("tray: hides") << true;
    QTest::newRow("no tray: minimised") << false;
}

void TestWindowLife::escape() {
    QFETCH(bool, tray);
    WindowHarness h;
    h.writeFile({{QStringLiteral("a"), 1, {}}});
    h.start(tray);
    h.show();
    h.window->openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    const QByteArray before = h.fileBytes();
    h.key(Qt::Key_Escape);
    QCOMPARE(h.window->isVisible(), !tray);
    QCOMPARE(h.window->isMinimized(), !tray);
    QVERIFY(!h.window->isUnloaded());
    QCOMPARE(h.items().count(), 1);
    QCOMPARE(h.fileBytes(), before);
}

void TestWindowLife::openFromTray() {
    WindowHarness h;
    h.start(true);
    h.show();
    QVERIFY(!h.window->isVisible());
    h.fake.tray.activate();
    QVERIFY(h.window->isVisible());
    // Again while shown: it stays shown.
    h.window->onTrayMenuEntry(TrayMenuEntry::Open);
    QVERIFY(h.window->isVisible());
    QVERIFY(!h.window->isUnloaded());
}

void TestWindowLife::beforeShow_data() {
    QTest::addColumn<bool>("tray");
    QTest::addColumn<int>("atStart");
    QTest::newRow("into the tray at start") << true << 0;
    QTest::newRow("no tray: shown at start") << false << 1;
}

void TestWindowLife::beforeShow() {
    // The program readies its fonts there: it must come before any part of
    // the window is shown, and every time the window comes back.
    QFETCH(bool, tray);
    QFETCH(int, atStart);
    WindowHarness h;
    int calls = 0;
    bool listShownAlready = false;
    h.beforeShow = [&] {
        ++calls;
        listShownAlready = listShownAlready || h.list()->isVisible();
    };
    h.start(tray);
    QCOMPARE(calls, 0);
    h.show();
    QCOMPARE(calls, atStart);
    h.window->hide();
    h.open();
    QCOMPARE(calls, atStart + 1);
    // Already shown: nothing more.
    h.window->openWindow();
    QCOMPARE(calls, atStart + 1);
    QVERIFY(!listShownAlready);
}

void TestWindowLife::columnsSavedNeverShown() {
    // A window that went straight into the tray saves its columns as a shown
    // one would: a stored width too narrow for the header comes back widened.
    WindowHarness h;
    h.fake.placement.widths = {250, 1};
    h.start(true);
    h.show();
    QVERIFY(!h.window->isVisible());
    h.window->savePlacement();
    const int narrowest = h.list()->header()->minimumSectionSize();
    QVERIFY(narrowest > 1);
    QCOMPARE(h.fake.placement.widths.mid(0, 3), QList<int>({250, narrowest, 33}));
}

void TestWindowLife::toolbarAtFirstShow_data() {
    QTest::addColumn<bool>("tray");
    QTest::newRow("opened from the tray") << true;
    QTest::newRow("no tray: shown at start") << false;
}

void TestWindowLife::toolbarAtFirstShow() {
    // The toolbar is made as the window first shows; it must look as if it
    // had always been there.
    QFETCH(bool, tray);
    WindowHarness h;
    h.start(tray);
    h.show();
    if (tray) {
        QVERIFY(!h.window->findChild<MainToolbar*>());
        h.open();
    }
    auto* toolbar = h.window->findChild<MainToolbar*>();
    QVERIFY(toolbar);
    QVERIFY(toolbar->isVisible());
    QCOMPARE(toolbar->geometry(), QRect(0, 0, h.window->width(), 46));
    QCOMPARE(h.list()->geometry(), QRect(0, 46, h.window->width(), h.window->height() - 46));
    for (const ItemCommandInfo& info : itemCommands())
        QVERIFY(toolbar->widgetForAction(h.window->itemActions()->action(info.command)));
    // First among the window's parts, as screen readers walk them.
    const QList<QWidget*> parts = h.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QVERIFY(parts.indexOf(toolbar) < parts.indexOf(h.list()));
}

void TestWindowLife::lateTray() {
    WindowHarness h;
    h.start(false);
    h.show();
    QVERIFY(h.window->isVisible());
    // No icon is made before a tray host exists.
    QCOMPARE(h.fake.tray.made, 0);
    h.key(Qt::Key_Escape);
    QVERIFY(h.window->isMinimized());
    QSignalSpy appeared(&h.tray(), &WindowTray::trayAppeared);

    h.fake.trayHost.setPresent(true); // the panel has come up, however late
    QCOMPARE(appeared.count(), 1);
    QCOMPARE(h.fake.tray.made, 1);
    QVERIFY(h.tray().isShown());
    // The window pushed aside for want of a tray goes into it.
    QVERIFY(!h.window->isVisible());
    h.window->openWindow();
    QVERIFY(h.window->close() == false);
    QVERIFY(!h.window->isVisible());
    QVERIFY(!h.window->isUnloaded());

    // The panel restarts: while it is away the window comes back within
    // reach, minimised ...
    h.fake.trayHost.setPresent(false);
    QVERIFY(!h.tray().isShown());
    QVERIFY(!h.fake.tray.visible);
    QVERIFY(h.window->isVisible());
    QVERIFY(h.window->isMinimized());
    // ... and when it is back, a fresh icon registers with it.
    h.fake.trayHost.setPresent(true);
    QCOMPARE(h.fake.tray.made, 2);
    QVERIFY(h.tray().isShown());
    QVERIFY(!h.window->isVisible());
}

void TestWindowLife::toggleAutostartTwice() {
    WindowHarness h;
    h.start(true);
    QAction* item = h.tray().contextEntry(TrayMenuEntry::StartWithSession);
    QVERIFY(!item->isChecked());
    item->trigger(); // as the menu does
    QVERIFY(item->isChecked());
    QVERIFY(h.fake.autostart.enabled);
    item->trigger();
    QVERIFY(!item->isChecked());
    QVERIFY(!h.fake.autostart.enabled);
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
void TestWindowLife::toggleAutostartRefused_data() {
    QTest::addColumn<bool>("enabledBefore");
    QTest::newRow("switching on") << false;
    QTest::newRow("switching off") << true;
}

void TestWindowLife::toggleAutostartRefused() {
    QFETCH(bool, enabledBefore);
    WindowHarness h;
    h.fake.autostart.enabled = enabledBefore;
    h.start(true);
    QAction* item = h.tray().contextEntry(TrayMenuEntry::StartWithSession);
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

void TestWindowLife::helpAndAbout() {
    WindowHarness h;
    h.start();
    h.show();
    h.tray().helpEntry(HelpMenuEntry::Contents)->trigger();
    QCOMPARE(h.fake.readMe.opens, 1);
    h.key(Qt::Key_F1);
    QCOMPARE(h.fake.readMe.opens, 2);
    h.key(Qt::Key_F1, Qt::ControlModifier); // not in the table
    QCOMPARE(h.fake.readMe.opens, 2);

    h.tray().helpEntry(HelpMenuEntry::About)->trigger();
    h.key(Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(h.fake.about.descriptions.size(), 2);
    QFile block(QStringLiteral(":/TEXT_DATABLOCK/DESCRIPTION"));
    QVERIFY(block.open(QIODevice::ReadOnly));
    QCOMPARE(h.fake.about.descriptions.at(0), QString::fromUtf8(block.readAll()));
    QVERIFY(!h.fake.about.descriptions.at(0).isEmpty());
    QCOMPARE(h.fake.about.descriptions.at(1), QString());
}

void TestWindowLife::redState() {
    WindowHarness h;
    h.writeFile({{QStringLiteral("kept"), 5, {}}});
    h.start();
    const QColor normalWindow = h.window->palette().color(QPalette::Window);
    const QColor normalBase = h.list()->viewport()->palette().color(QPalette::Base);
    QVERIFY(normalWindow != QColor(Qt::red));

    h.writeRaw("<Tallybook><NumberItem Name=");
    h.tick();
    QVERIFY(h.window->isRed());
    QCOMPARE(h.window->palette().color(QPalette::Window), QColor(Qt::red));
    QCOMPARE(h.list()->viewport()->palette().color(QPalette::Base), QColor(Qt::red));
    QCOMPARE(h.items().count(), 1); // the rows stay

    h.writeFile({{QStringLiteral("new"), 6, {}}, {QStringLiteral("other"), 7, {}}});
    h.tick();
    QVERIFY(!h.window->isRed());
    QCOMPARE(h.window->palette().color(QPalette::Window), normalWindow);
    QCOMPARE(h.list()->viewport()->palette().color(QPalette::Base), normalBase);
    QCOMPARE(h.items().count(), 2);
}

void TestWindowLife::layoutLowerThanToolbar() {
    WindowHarness h;
    h.start();
    h.show();
    QCOMPARE(h.window->toolbar()->height(), 46);
    QCOMPARE(h.list()->geometry(), QRect(0, 46, h.window->width(), h.window->height() - 46));
    const QRect before = h.list()->geometry();
    h.window->resize(h.window->width(), 20);
    QCOMPARE(h.list()->geometry(), before);
}

void TestWindowLife::saveKeepsWatchRunning() {
    WindowHarness h;
    h.start();
    bool runningDuringSave = false;
    h.fake.errorReporter.whileOpen = [&] {
        runningDuringSave = h.window->refreshTimer().isActive();
    };
    // A folder in the file's place makes the write fail.
    QVERIFY(QDir(h.dir.path()).mkdir(QString::fromUtf8(DataFileName)));
    h.items().add({QStringLiteral("x"), 1, {}});
    h.window->saveItems();
    QCOMPARE(h.fake.errorReporter.calls.size(), 1);
    QCOMPARE(h.fake.errorReporter.calls.at(0).message,
             h.dataFile() + QStringLiteral("\n\nНе удалось сохранить файл данных."));
    // Saving neither stops nor restarts the one-second poll.
    QVERIFY(runningDuringSave);
    QVERIFY(h.window->refreshTimer().isActive());
}

void TestWindowLife::exitEndsTheEventLoop() {
    WindowHarness h;
    h.start(true);
    h.show();
    QVERIFY(!h.window->isVisible());
    // Wired as the program wires it: the unload ends the event loop. (The
    // session's end in a running program is covered with a real process.)
    connect(h.window.get(), &MainWindow::unloaded, this, [] { QCoreApplication::exit(0); });
    QTimer::singleShot(20, this, [&] { h.tray().contextEntry(TrayMenuEntry::Exit)->trigger(); });
    QTimer refused;
    connect(&refused, &QTimer::timeout, this, [] { QCoreApplication::exit(1); });
    refused.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(h.window->isUnloaded());
}

QTEST_MAIN(TestWindowLife)
#include "tst_windowlife.moc"
