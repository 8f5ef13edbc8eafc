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

    bool IsSystemTrayAvailable() const override;
    void SetToolTip(const QString& tip) override;
    void SetIcon(const QIcon& icon) override;
    void SetVisible(bool visible) override;
    bool IsShown() const override;
    void SetContextMenu(QMenu* menu) override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon* m_icon;
};

} // namespace tally::desktop
