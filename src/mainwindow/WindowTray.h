#pragma once

#include <QObject>

class QIcon;

namespace tally {

// The tray menu's entries, in menu order.
enum class TrayMenuEntry {
    Open,
    SeparatorAfterOpen,
    StartWithSession,
    SeparatorBeforeHelp,
    Help,
    Exit,
};

// The help submenu's entries, in menu order.
enum class HelpMenuEntry {
    Contents,
    Separator,
    About,
};

// What the main window needs of its life in the tray: the icon, whether it
// really shows, the start-with-session check mark, and the user's choices
// from the tray menu. The application provides the real one.
class WindowTray : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Tip, icon, shown, and the menu bound to the icon.
    virtual void setupTrayIcon(const QString& tip, const QIcon& icon) = 0;
    // The icon is in a tray the user can see.
    virtual bool isShown() const = 0;
    virtual void removeIcon() = 0;
    virtual bool isStartWithSessionChecked() const = 0;
    virtual void setStartWithSessionChecked(bool checked) = 0;

Q_SIGNALS:
    void activated();
    void contextEntryClicked(TrayMenuEntry entry);
    void helpEntryClicked(HelpMenuEntry entry);
    // The icon shows in a tray that came up after it was set up (late at
    // log-in, or back after a panel restart); the tray is followed for as
    // long as the icon is wanted.
    void trayAppeared();
    // The tray went away and the icon with it.
    void trayVanished();
};

} // namespace tally
