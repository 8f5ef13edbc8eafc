#include "app/AppStartup.h"

#include "mainwindow/MainWindow.h"
#include "desktop/AppIcon.h"
#include "desktop/QtTranslations.h"
#include "support/AppObject.h"
#include "dbus/CountersClient.h"
#include "dbus/CountersService.h"
#include "app/DataDirectory.h"
#include "app/FontConfigWarmup.h"
#include "app/SessionEnd.h"
#include "app/TrayResidence.h"
#include "mainwindow/WindowCounterCommands.h"
#include "pgstore/PgJournal.h"
#include "pgstore/StoreUrl.h"
#include "store/DataFile.h"
#include "support/PathUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>
#include <cstdio>

namespace tally {

namespace {
// Set once by runApplication, never changed afterwards.
QString g_dataDirectory;
} // namespace

namespace {

// Asks the copy that holds the single-instance claim to show its window.
// Quietly nothing when it cannot be reached (no session bus) or does not
// answer soon (a dialog of its own is open; it shows the window once that
// is done): the second start ends either way, without a word.
void showRunningWindow() {
    constexpr int AnswerWaitMs = 3000;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    CountersClient(bus, AnswerWaitMs).show();
}

} // namespace

int runApplication(int argc, char** argv, SecondStart secondStart, const QString& storeUrl) {
    // Outlives the application: a load under way ends before the program.
    FontConfigWarmup fontConfig;
    QApplication application(argc, argv);
    desktop::installQtRussian(application);
    const AppObject app = publishAppObject();
    // The window hides into the tray; only the unload ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(desktop::appIcon(QStringLiteral("A_MAIN")));

    // The services, and with them the single-instance claim, live until the
    // process ends.
    desktop::RealDesktopServices desktop;
    if (!desktop.singleInstanceGuard().claimInstance(app.guid)) {
        if (secondStart == SecondStart::ShowRunningWindow)
            showRunningWindow();
        return 0;
    }
    // Without a tray the window shows at once: its text is the next thing
    // to come, so the load runs beside the window's set-up.
    if (!desktop.services().trayHost->isHostPresent())
        fontConfig.start();
    g_dataDirectory =
        prepareDataDirectory(app.title, app.titlePrefix, *desktop.services().messageBox);
    if (g_dataDirectory.isEmpty())
        return 1; // could not start: the user has been told why

    MainWindow::Setup setup;
    setup.dataDirectory = g_dataDirectory;
    setup.services = desktop.services();
    setup.title = shortName(app.title, app.titlePrefix);
    setup.appGuid = app.guid;
    setup.storeUrl = storeUrl;
    setup.tray = std::make_unique<TrayResidence>(setup.services.tray, setup.services.trayHost);
    setup.beforeShow = [&fontConfig] { fontConfig.finish(); };
    MainWindow window(std::move(setup));
    QObject::connect(&window, &MainWindow::unloaded, &application,
                     [] { QCoreApplication::exit(0); });
    SessionEnd sessionEnd([&window] { window.endSession(); },
                          [&window] { window.savePlacement(); });
    window.showAtStart();
    // Put away unshown, the window has laid out no text yet: the warm-up
    // waits for the next turn of the event loop, after the start's own
    // work, and is done long before a user can open the window.
    if (!window.isVisible())
        QTimer::singleShot(0, &application, [&fontConfig] { fontConfig.start(); });
    // Scripts reach the window through the session bus. Without a bus the
    // program runs as before and commands work on the file.
    WindowCounterCommands busCommands(window);
    CountersService busService(busCommands, window.changeRunner());
    // A server keeps its journal in a table of its own: never the data
    // file's journal in its place.
    if (isFileStoreUrl(storeUrl)) {
        busService.setJournalDataFile(joinedPath(g_dataDirectory, QString::fromUtf8(DataFileName)));
    } else {
        // The server's journal table, on a connection of the reader's own.
        busService.setJournalReader([storeUrl](const HistoryQuery& query,
                                               const HistoryVisitor& visit,
                                               const HistoryWarning& warn) {
            return readPgHistory(storeUrl, query, visit, warn);
        });
    }
    busService.setStoreShown(urlWithoutPassword(storeUrl));
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        if (const QString refused = busService.publish(bus); !refused.isEmpty())
            std::fprintf(stderr, "tallyroll: %s\n", refused.toLocal8Bit().constData());
    }
    return QApplication::exec();
}

} // namespace tally
