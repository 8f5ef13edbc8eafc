#pragma once

#include "services/desktop/DesktopServices.h"

#include <QMap>
#include <QMenu>
#include <QObject>
#include <memory>

namespace tally {

// The notification-area icon and its menu: mnuContext with the help
// submenu mnuHelp, items addressed by their designed indexes. A chosen item
// arrives as ContextClicked or HelpClicked with its index.
//
// A desktop may have no tray at start (a panel that starts later at log-in),
// lose it (a panel restart) or have none at all: the icon is made only while
// a tray host is there, made afresh for each host that comes up, and the
// residence says when it comes and goes.
class TrayResidence : public QObject {
    Q_OBJECT
public:
    TrayResidence(desktop::TrayIcon* tray, desktop::TrayHostWatcher* host,
                  QObject* parent = nullptr);
    ~TrayResidence() override;

    // Tip, icon, shown, then the menu bound to the icon with "Открыть" as
    // its default item.
    void SetupTrayIcon(const QString& tip, const QIcon& icon);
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
    // The icon shows in a tray that was not there before.
    void TrayAppeared();
    // The tray went away and the icon with it.
    void TrayVanished();

private:
    void buildMenus();
    void onHostAppeared();
    void onHostVanished();

    desktop::TrayIcon* m_tray;
    desktop::TrayHostWatcher* m_host;
    std::unique_ptr<QMenu> m_context;
    QMenu* m_help = nullptr;
    QMap<int, QAction*> m_contextItems;
    QMap<int, QAction*> m_helpItems;
    // Set up and not yet removed: the icon follows the tray host.
    bool m_wanted = false;
};

} // namespace tally
