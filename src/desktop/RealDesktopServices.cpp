/*
 * Builds one real implementation of each desktop service inside Impl. The DesktopServices view is
 * filled with pointers into it. Impl is made once in the constructor and held by unique_ptr, so
 * the pointers stay valid while this object lives. The single-instance guard is not in the view
 * and is reached only through singleInstanceGuard.
 */
#include "desktop/AboutDialog.h"
#include "desktop/AnyTrayHostWatcher.h"
#include "desktop/CanberraBeep.h"
#include "desktop/DesktopServices.h"
#include "desktop/LockFileInstanceGuard.h"
#include "desktop/MessageBoxErrorReporter.h"
#include "desktop/QtKeyboardState.h"
#include "desktop/QtMessageBoxService.h"
#include "desktop/ReadMeOpener.h"
#include "desktop/SettingsPlacementStore.h"
#include "desktop/StatusNotifierHostWatcher.h"
#include "desktop/SystemClipboard.h"
#include "desktop/SystemTrayIcon.h"
#include "desktop/XEmbedTrayWatcher.h"
#include "desktop/XdgAutostart.h"

namespace tally::desktop {

struct RealDesktopServices::Impl {
    SystemClipboard clipboard;
    MessageBoxErrorReporter errorReporter;
    QtMessageBoxService messageBox;
    CanberraBeep beep;
    // readMe keeps a pointer to messageBox. Members are built in declaration order, so messageBox
    // must stay declared above readMe.
    ReadMeOpener readMe{&messageBox};
    AboutDialog about;
    XdgAutostart autostart;
    SettingsPlacementStore placement;
    LockFileInstanceGuard singleInstance;
    QtKeyboardState keyboard;
    SystemTrayIcon tray;
    // The tray host watcher is given a StatusNotifier watcher on the session bus and an XEmbed
    // watcher, both made here with new.
    AnyTrayHostWatcher trayHost{
        {new StatusNotifierHostWatcher(QDBusConnection::sessionBus()), new XEmbedTrayWatcher}};
};

RealDesktopServices::RealDesktopServices() : m_impl(std::make_unique<Impl>()) {
    m_view.clipboard = &m_impl->clipboard;
    m_view.errorReporter = &m_impl->errorReporter;
    m_view.messageBox = &m_impl->messageBox;
    m_view.beep = &m_impl->beep;
    m_view.readMe = &m_impl->readMe;
    m_view.about = &m_impl->about;
    m_view.autostart = &m_impl->autostart;
    m_view.placement = &m_impl->placement;
    m_view.keyboard = &m_impl->keyboard;
    m_view.tray = &m_impl->tray;
    m_view.trayHost = &m_impl->trayHost;
}

// The destructor is defined here, where Impl is a complete type, as unique_ptr requires.
RealDesktopServices::~RealDesktopServices() = default;

SingleInstanceGuard& RealDesktopServices::singleInstanceGuard() {
    return m_impl->singleInstance;
}

} // namespace tally::desktop
