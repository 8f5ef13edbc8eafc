#include "shell/modMain.h"

#include "services/desktop/AppIcon.h"
#include "shell/AppObject.h"
#include "shell/CountersBus.h"
#include "shell/DataDirectory.h"
#include "shell/FontConfigWarmup.h"
#include "shell/SessionEnd.h"
#include "shell/WindowCounterCommands.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <cstdio>

namespace tally {

namespace {
// Set once by Main, never changed afterwards.
QString g_dataDirectory;
} // namespace

int Main(int argc, char** argv) {
    FontConfigWarmup fontConfig;
    QApplication application(argc, argv);
    const AppObject app = PublishAppObject();
    // The window hides into the tray; only the unload ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(desktop::appIcon(QStringLiteral("A_MAIN")));

    // The services, and with them the single-instance claim, live until the
    // process ends.
    desktop::RealDesktopServices desktop;
    if (!desktop.singleInstanceGuard().claimInstance(app.Guid))
        return 0;
    // Everything from here on may show text.
    fontConfig.Wait();
    g_dataDirectory =
        PrepareDataDirectory(app.Title, app.TitlePrefix, *desktop.services().messageBox);
    if (g_dataDirectory.isEmpty())
        return 1; // could not start: the user has been told why

    frmMain::Setup setup;
    setup.DataDirectory = g_dataDirectory;
    setup.services = desktop.services();
    setup.app = app;
    frmMain window(std::move(setup));
    QObject::connect(&window, &frmMain::Unloaded, &application, [] { QCoreApplication::exit(0); });
    SessionEnd sessionEnd([&window] { window.EndSession(); },
                          [&window] { window.SavePlacement(); });
    window.show();
    // Scripts reach the window through the session bus. Without a bus the
    // program runs as before and commands work on the file.
    WindowCounterCommands busCommands(window);
    CountersBusService busService(busCommands);
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        if (const QString refused = busService.publish(bus); !refused.isEmpty())
            std::fprintf(stderr, "tallyroll: %s\n", refused.toLocal8Bit().constData());
    }
    return QApplication::exec();
}

} // namespace tally
