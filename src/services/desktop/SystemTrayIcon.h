#pragma once

#include "services/desktop/DesktopServices.h"

#include <QSystemTrayIcon>

namespace tally::desktop {

// The notification-area icon on QSystemTrayIcon. A click or a double-click
// activates it; the context-menu gesture only opens the menu.
class SystemTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    explicit SystemTrayIcon(QObject* parent = nullptr);

    bool isSystemTrayAvailable() const override;
    void setToolTip(const QString& tip) override;
    void setIcon(const QIcon& icon) override;
    void setVisible(bool visible) override;
    bool isShown() const override;
    void setContextMenu(QMenu* menu) override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon* m_icon;
};

} // namespace tally::desktop
