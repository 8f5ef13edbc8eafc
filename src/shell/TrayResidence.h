#pragma once

#include "mainwindow/WindowTray.h"
#include "services/desktop/DesktopServices.h"

#include <QMap>
#include <QMenu>
#include <QTimer>
#include <memory>

namespace tally {

// The notification-area icon and its menu: the tray menu with the help
// submenu, entries addressed by TrayMenuEntry and HelpMenuEntry. A chosen
// entry arrives as contextEntryClicked or helpEntryClicked.
//
// A desktop may have no tray at start (a panel that starts later at login)
// or none at all; the residence then keeps looking for one for a while and
// says when the icon really shows.
class TrayResidence : public WindowTray {
    Q_OBJECT
public:
    explicit TrayResidence(desktop::TrayIcon* tray, QObject* parent = nullptr);
    ~TrayResidence() override;

    // Tip, icon, shown, then the menu bound to the icon with "Открыть" as
    // its default entry.
    void setupTrayIcon(const QString& tip, const QIcon& icon) override;
    void watchForLateTray(int intervalMs, int attempts) override;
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
    void lookForTray();

    desktop::TrayIcon* m_tray;
    std::unique_ptr<QMenu> m_context;
    QMenu* m_help = nullptr;
    QMap<TrayMenuEntry, QAction*> m_contextItems;
    QMap<HelpMenuEntry, QAction*> m_helpItems;
    QTimer m_lateTray;
    int m_attemptsLeft = 0;
};

} // namespace tally
