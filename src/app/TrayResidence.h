#pragma once

#include "mainwindow/WindowTray.h"
#include "desktop/DesktopServices.h"

#include <QMap>
#include <QMenu>
#include <memory>

namespace tally {

// The notification-area icon and its menu: the tray menu with the help
// submenu, entries addressed by TrayMenuEntry and HelpMenuEntry. A chosen
// entry arrives as contextEntryClicked or helpEntryClicked.
//
// A desktop may have no tray at start (a panel that starts later at log-in),
// lose it (a panel restart) or have none at all: the icon is made only while
// a tray host is there, made afresh for each host that comes up, and the
// residence says when it comes and goes.
class TrayResidence : public WindowTray {
    Q_OBJECT
public:
    TrayResidence(desktop::TrayIcon* tray, desktop::TrayHostWatcher* host,
                  QObject* parent = nullptr);
    ~TrayResidence() override;

    // Tip, icon, shown, then the menu bound to the icon with "Открыть" as
    // its default entry.
    void setupTrayIcon(const QString& tip, const QIcon& icon) override;
    bool isShown() const override;
    void removeIcon() override;
    bool isStartWithSessionChecked() const override;
    void setStartWithSessionChecked(bool checked) override;

    QMenu* contextMenu() const { return m_context.get(); }
    QMenu* helpMenu() const { return m_help; }
    QAction* contextEntry(TrayMenuEntry entry) const { return m_contextItems.value(entry); }
    QAction* helpEntry(HelpMenuEntry entry) const { return m_helpItems.value(entry); }

private:
    void buildMenus();
    void onHostAppeared();
    void onHostVanished();

    desktop::TrayIcon* m_tray;
    desktop::TrayHostWatcher* m_host;
    std::unique_ptr<QMenu> m_context;
    QMenu* m_help = nullptr;
    QMap<TrayMenuEntry, QAction*> m_contextItems;
    QMap<HelpMenuEntry, QAction*> m_helpItems;
    // Set up and not yet removed: the icon follows the tray host.
    bool m_wanted = false;
};

} // namespace tally
