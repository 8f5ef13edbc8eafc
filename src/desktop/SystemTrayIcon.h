#pragma once

#include "desktop/DesktopServices.h"

#include <QIcon>
#include <QPointer>
#include <QSystemTrayIcon>
#include <memory>

namespace tally::desktop {

// The notification-area icon on QSystemTrayIcon. A click or a double-click
// activates it; the context-menu gesture only opens the menu.
//
// The QSystemTrayIcon is made only when the icon is made visible and let go
// when it is hidden: Qt asks once per process, when the first one is made,
// whether a D-Bus tray exists, and a fresh one is what registers with a
// tray host that came back after a panel restart.
class SystemTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    explicit SystemTrayIcon(QObject* parent = nullptr);
    ~SystemTrayIcon() override;

    void setToolTip(const QString& tip) override;
    void setIcon(const QIcon& icon) override;
    void setVisible(bool visible) override;
    bool isShown() const override;
    void setContextMenu(QMenu* menu) override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QString m_tip;
    QIcon m_icon;
    QPointer<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_native;
};

} // namespace tally::desktop
