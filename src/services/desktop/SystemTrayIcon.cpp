#include "services/desktop/SystemTrayIcon.h"

namespace tally::desktop {

SystemTrayIcon::SystemTrayIcon(QObject* parent)
    : TrayIcon(parent), m_icon(new QSystemTrayIcon(this)) {
    connect(m_icon, &QSystemTrayIcon::activated, this, &SystemTrayIcon::onActivated);
}

bool SystemTrayIcon::IsSystemTrayAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayIcon::SetToolTip(const QString& tip) {
    m_icon->setToolTip(tip);
}

void SystemTrayIcon::SetIcon(const QIcon& icon) {
    m_icon->setIcon(icon);
}

void SystemTrayIcon::SetVisible(bool visible) {
    m_icon->setVisible(visible);
}

bool SystemTrayIcon::IsShown() const {
    return m_icon->isVisible() && IsSystemTrayAvailable();
}

void SystemTrayIcon::SetContextMenu(QMenu* menu) {
    m_icon->setContextMenu(menu);
}

void SystemTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        Q_EMIT Activated();
}

} // namespace tally::desktop
