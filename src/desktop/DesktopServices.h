#pragma once

#include "support/Error.h"
#include "support/ErrorReporter.h"

#include <QIcon>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <memory>

class QHeaderView;
class QMenu;
class QWidget;

// Every place where the program touches the desktop, each behind a small
// interface with one real implementation (RealDesktopServices). Widget tests
// put test doubles in their place.
namespace tally::desktop {

// The system clipboard in its plain-text form.
class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    virtual Status clearClipboard() = 0;
    // Fails when the clipboard does not hold the text afterwards.
    virtual Status setClipboardText(const QString& text) = 0;
};

// The picture beside a message box's text.
enum class MessageIcon { None, Information, Question, Stop };

// Modal message boxes captioned with the application title. The buttons are
// OK alone or OK and Cancel; the answer is the button pressed, Cancel when
// the box was closed another way and had a Cancel button, else OK.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual QMessageBox::StandardButton
    showMessage(QWidget* owner, const QString& text, MessageIcon icon,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok) = 0;
};

// The desktop's default beep.
class BeepService {
public:
    virtual ~BeepService() = default;
    virtual void beep() = 0;
};

// Opens the program's read-me document in the user's viewer.
class ReadMeService {
public:
    virtual ~ReadMeService() = default;
    virtual bool openReadMe() = 0;
};

// The about box: icon, title, version, the given description, a dedication.
class AboutBox {
public:
    virtual ~AboutBox() = default;
    virtual void showAbout(QWidget* owner, const QString& description) = 0;
};

// Start with the desktop session.
class AutostartRegistry {
public:
    virtual ~AutostartRegistry() = default;
    virtual bool isAutostartEnabled() = 0;
    // The GUID marks the entry as the program's own.
    virtual bool enableAutostart(const QString& guid) = 0;
    virtual bool disableAutostart(const QString& guid) = 0;
};

// Where the window stood and how wide the list's columns were.
class PlacementStore {
public:
    virtual ~PlacementStore() = default;
    virtual void saveWindowPlacement(QWidget* window, const QString& section) = 0;
    virtual void restoreWindowPlacement(QWidget* window, const QString& section) = 0;
    virtual void saveListColumns(QHeaderView* header, const QString& controlName) = 0;
    virtual void restoreListColumns(QHeaderView* header, const QString& controlName) = 0;
};

// Only one copy of the program per user.
class SingleInstanceGuard {
public:
    virtual ~SingleInstanceGuard() = default;
    // True when this process may go on; the claim lasts while it runs. The
    // GUID names what is claimed.
    virtual bool claimInstance(const QString& guid) = 0;
};

// The modifier keys held down right now.
class KeyboardState {
public:
    virtual ~KeyboardState() = default;
    virtual Qt::KeyboardModifiers heldModifiers() = 0;
};

// The notification-area icon. Nothing reaches the desktop until it is made
// visible: Qt settles which kind of tray the whole process speaks when the
// first native icon is made, so it must not be made before a tray host
// exists (see TrayHostWatcher).
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void setToolTip(const QString& tip) = 0;
    virtual void setIcon(const QIcon& icon) = 0;
    // Visible makes a native icon with the tip, icon and menu given, which
    // registers with the tray host there now; hidden lets it go. Hiding and
    // showing again registers anew with a host that came (back) since.
    virtual void setVisible(bool visible) = 0;
    // Made visible (whether a host shows it is the TrayHostWatcher's word).
    virtual bool isShown() const = 0;
    virtual void setContextMenu(QMenu* menu) = 0;

Q_SIGNALS:
    // The user activated the icon (click or double-click).
    void activated();
};

// Whether the desktop has a notification area to take the icon: a D-Bus
// tray (a StatusNotifierWatcher with a host) or, on X11, an XEmbed tray.
// Told by events, for as long as the program runs: a panel may start after
// the program at log-in, or restart under it.
class TrayHostWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isHostPresent() const = 0;

Q_SIGNALS:
    // A tray host came up, the first one or a new one after the last went
    // away: an icon has to register with it afresh.
    void hostAppeared();
    // The last tray host went away.
    void hostVanished();
};

// The services the windows use, not owned.
struct DesktopServices {
    ClipboardService* clipboard = nullptr;
    ErrorReporter* errorReporter = nullptr;
    MessageBoxService* messageBox = nullptr;
    BeepService* beep = nullptr;
    ReadMeService* readMe = nullptr;
    AboutBox* about = nullptr;
    AutostartRegistry* autostart = nullptr;
    PlacementStore* placement = nullptr;
    KeyboardState* keyboard = nullptr;
    TrayIcon* tray = nullptr;
    TrayHostWatcher* trayHost = nullptr;
};

// Owns one real implementation of each service.
class RealDesktopServices {
public:
    RealDesktopServices();
    ~RealDesktopServices();
    RealDesktopServices(const RealDesktopServices&) = delete;
    RealDesktopServices& operator=(const RealDesktopServices&) = delete;

    const DesktopServices& services() const { return m_view; }
    // The single-instance claim; held as long as this object lives.
    SingleInstanceGuard& singleInstanceGuard();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    DesktopServices m_view;
};

} // namespace tally::desktop
