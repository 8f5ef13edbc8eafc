/*
 * Wraps a QSystemTrayIcon that exists only while the icon is visible. The tooltip, icon and menu
 * are kept in fields, so each new native icon is built from them. Each setter stores its value
 * first and passes it on only when a native icon exists.
 */
#include "desktop/SystemTrayIcon.h"

#include <QMenu>

namespace tally::desktop {

SystemTrayIcon::SystemTrayIcon(QObject* parent) : TrayIcon(parent) {}

SystemTrayIcon::~SystemTrayIcon() = default;

void SystemTrayIcon::setToolTip(const QString& tip) {
    m_tip = tip;
    if (m_native)
        m_native->setToolTip(tip);
}

void SystemTrayIcon::setIcon(const QIcon& icon) {
    m_icon = icon;
    if (m_native)
        m_native->setIcon(icon);
}

void SystemTrayIcon::setVisible(bool visible) {
    if (!visible) {
        // Destroying the native icon takes it out of the tray; the stored tooltip, icon and menu
        // stay for the next show.
        m_native.reset();
        return;
    }
    if (m_native)
        return;
    // Owned by the unique_ptr, so reset deletes it at once.
    m_native = std::make_unique<QSystemTrayIcon>(this);
    connect(m_native.get(), &QSystemTrayIcon::activated, this, &SystemTrayIcon::onActivated);
    m_native->setToolTip(m_tip);
    m_native->setIcon(m_icon);
    m_native->setContextMenu(m_menu);
    m_native->setVisible(true);
}

bool SystemTrayIcon::isShown() const {
    return m_native != nullptr;
}

void SystemTrayIcon::setContextMenu(QMenu* menu) {
    m_menu = menu;
    if (m_native)
        m_native->setContextMenu(menu);
}

void SystemTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    // Middle clicks and the context-menu gesture are not passed on.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        Q_EMIT activated();
}

} // namespace tally::desktop
