#pragma once

#include "services/error/Error.h"
#include "services/support/ErrorReporter.h"

#include <QIcon>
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
    virtual Status ClearClipboard() = 0;
    // Fails when the clipboard does not hold the text afterwards.
    virtual Status SetClipboardText(const QString& text) = 0;
};

// Modal message boxes captioned with the application title. Styles and
// results use the platform's message-box codes: buttons 0 OK, 1 OK/Cancel,
// 5 Retry/Cancel; icons +16 stop, +32 question, +48 warning, +64
// information. Results: 1 OK, 2 Cancel, 4 Retry.
class MessageBoxService {
public:
    static constexpr int Ok = 0;
    static constexpr int OkCancel = 1;
    static constexpr int IconStop = 16;
    static constexpr int IconQuestion = 32;
    static constexpr int IconInformation = 64;
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;

    virtual ~MessageBoxService() = default;
    virtual int ShowMessage(QWidget* owner, const QString& text, int style) = 0;
};

// The desktop's default beep.
class BeepService {
public:
    virtual ~BeepService() = default;
    virtual void Beep() = 0;
};

// Opens the program's read-me document in the user's viewer.
class ReadMeService {
public:
    virtual ~ReadMeService() = default;
    virtual bool OpenReadMeFile() = 0;
};

// The about box: icon, title, version, the given description, a dedication.
class AboutBox {
public:
    virtual ~AboutBox() = default;
    virtual void ShowAbout(QWidget* owner, const QString& description) = 0;
};

// Start with the desktop session.
class AutostartRegistry {
public:
    virtual ~AutostartRegistry() = default;
    virtual bool IsAutostartEnabled(const QString& guid) = 0;
    virtual bool EnableAutostart(const QString& guid, int flags) = 0;
    virtual bool DisableAutostart(const QString& guid) = 0;
};

// Where the window stood and how wide the list's columns were.
class PlacementStore {
public:
    virtual ~PlacementStore() = default;
    virtual void SaveFormPlacement(QWidget* window, const QString& section) = 0;
    virtual void RestoreFormPlacement(QWidget* window, const QString& section) = 0;
    virtual void SaveListColumns(QHeaderView* header, const QString& controlName) = 0;
    virtual void RestoreListColumns(QHeaderView* header, const QString& controlName) = 0;
};

// Only one copy of the program per user.
class SingleInstanceGuard {
public:
    virtual ~SingleInstanceGuard() = default;
    // True when this process may go on; the claim lasts while it runs.
    virtual bool ClaimInstance(const QString& guid) = 0;
};

// Whether a key is held down right now (virtual key codes: 17 is Ctrl).
class KeyboardState {
public:
    static constexpr int VkControl = 17;
    virtual ~KeyboardState() = default;
    virtual bool IsKeyPressed(int virtualKey) = 0;
};

// The notification-area icon.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether a tray host is there to show the icon right now.
    virtual bool IsSystemTrayAvailable() const = 0;
    virtual void SetToolTip(const QString& tip) = 0;
    virtual void SetIcon(const QIcon& icon) = 0;
    virtual void SetVisible(bool visible) = 0;
    // Shown, and a tray host is there to show it.
    virtual bool IsShown() const = 0;
    virtual void SetContextMenu(QMenu* menu) = 0;

Q_SIGNALS:
    // The user activated the icon (click or double-click).
    void Activated();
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
