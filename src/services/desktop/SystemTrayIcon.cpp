#include "services/desktop/SystemTrayIcon.h"

namespace tally::desktop {

SystemTrayIcon::SystemTrayIcon(QObject* parent)
    : TrayIcon(parent), m_icon(new QSystemTrayIcon(this)) {
    connect(m_icon, &QSystemTrayIcon::activated, this, &SystemTrayIcon::onActivated);
}

bool SystemTrayIcon::isSystemTrayAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayIcon::setToolTip(const QString& tip) {
    m_icon->setToolTip(tip);
}

void SystemTrayIcon::setIcon(const QIcon& icon) {
    m_icon->setIcon(icon);
}

void SystemTrayIcon::setVisible(bool visible) {
    m_icon->setVisible(visible);
}

bool SystemTrayIcon::isShown() const {
    return m_icon->isVisible() && isSystemTrayAvailable();
}

void SystemTrayIcon::setContextMenu(QMenu* menu) {
    m_icon->setContextMenu(menu);
}

void SystemTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        Q_EMIT activated();
}

} // namespace tally::desktop
