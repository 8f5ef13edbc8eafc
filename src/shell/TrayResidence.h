#pragma once

#include "services/desktop/DesktopServices.h"

#include <QMap>
#include <QMenu>
#include <QObject>
#include <QTimer>
#include <memory>

namespace tally {

// The notification-area icon and its menu: mnuContext with the help
// submenu mnuHelp, items addressed by their designed indexes. A chosen item
// arrives as ContextClicked or HelpClicked with its index.
//
// A desktop may have no tray at start (a panel that starts later at login)
// or none at all; the residence then keeps looking for one for a while and
// says when the icon really shows.
class TrayResidence : public QObject {
    Q_OBJECT
public:
    explicit TrayResidence(desktop::TrayIcon* tray, QObject* parent = nullptr);
    ~TrayResidence() override;

    // Tip, icon, shown, then the menu bound to the icon with "Открыть" as
    // its default item.
    void SetupTrayIcon(const QString& tip, const QIcon& icon);
    // Looks for a tray that appears later, every interval, so many times.
    void WatchForLateTray(int intervalMs, int attempts);
    // The icon is in a tray the user can see.
    bool isShown() const;
    void RemoveIcon();

    QMenu* mnuContextMenu() const { return m_context.get(); }
    QMenu* mnuHelpMenu() const { return m_help; }
    QAction* mnuContext(int index) const { return m_contextItems.value(index); }
    QAction* mnuHelp(int index) const { return m_helpItems.value(index); }

Q_SIGNALS:
    void activated();
    void ContextClicked(int index);
    void HelpClicked(int index);
    // The icon shows in a tray that was not there when it was set up.
    void TrayAppeared();

private:
    void buildMenus();
    void lookForTray();

    desktop::TrayIcon* m_tray;
    std::unique_ptr<QMenu> m_context;
    QMenu* m_help = nullptr;
    QMap<int, QAction*> m_contextItems;
    QMap<int, QAction*> m_helpItems;
    QTimer m_lateTray;
    int m_attemptsLeft = 0;
};

} // namespace tally
