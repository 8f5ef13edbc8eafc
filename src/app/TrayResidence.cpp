/*
 * Owns the tray context menu and its help submenu, and drives a tray icon and tray-host watcher
 * that it does not own. buildMenus fills both menus once, at construction, storing each action
 * under its entry key, and turns clicks into contextEntryClicked or helpEntryClicked. The icon
 * follows the host only after setupTrayIcon has set m_wanted. From then on, hostAppeared and
 * hostVanished toggle the icon and emit trayAppeared or trayVanished, until removeIcon clears the
 * flag. A click never changes the start-with-session check mark; only setStartWithSessionChecked
 * does.
 */
#include "app/TrayResidence.h"

#include "app/AppTexts.h"

namespace tally {

TrayResidence::TrayResidence(desktop::TrayIcon* tray, desktop::TrayHostWatcher* host,
                             QObject* parent)
    : WindowTray(parent), m_tray(tray), m_host(host) {
    // Icon activation is passed straight on as the WindowTray signal, with no handling here.
    connect(m_tray, &desktop::TrayIcon::activated, this, &WindowTray::activated);
    connect(m_host, &desktop::TrayHostWatcher::hostAppeared, this, &TrayResidence::onHostAppeared);
    connect(m_host, &desktop::TrayHostWatcher::hostVanished, this, &TrayResidence::onHostVanished);
    buildMenus();
}

TrayResidence::~TrayResidence() {
    // The tray service may outlive the menu it was given.
    m_tray->setContextMenu(nullptr);
}

void TrayResidence::buildMenus() {
    // Held by unique_ptr because the menu has no Qt parent; the destructor detaches it from the
    // icon before the pointer frees it.
    m_context = std::make_unique<QMenu>();
    m_context->setObjectName(QStringLiteral("trayMenu"));
    m_context->setTitle(QStringLiteral("Context"));

    // A null caption makes a separator, which still gets a map slot, so contextEntry can return
    // separators too.
    auto addContext = [this](TrayMenuEntry entry, const char* caption) {
        QAction* action =
            caption ? m_context->addAction(QString::fromUtf8(caption)) : m_context->addSeparator();
        m_contextItems.insert(entry, action);
        return action;
    };
    QAction* open = addContext(TrayMenuEntry::Open, texts::TrayOpen);
    addContext(TrayMenuEntry::SeparatorAfterOpen, nullptr);
    QAction* autostart = addContext(TrayMenuEntry::StartWithSession, texts::TrayStartWithSession);
    autostart->setCheckable(true);
    addContext(TrayMenuEntry::SeparatorBeforeHelp, nullptr);

    m_help = m_context->addMenu(QString::fromUtf8(texts::TrayHelp));
    m_help->setObjectName(QStringLiteral("helpMenu"));
    m_contextItems.insert(TrayMenuEntry::Help, m_help->menuAction());
    m_helpItems.insert(HelpMenuEntry::Contents,
                       m_help->addAction(QString::fromUtf8(texts::HelpContents)));
    m_helpItems.insert(HelpMenuEntry::Separator, m_help->addSeparator());
    m_helpItems.insert(HelpMenuEntry::About,
                       m_help->addAction(QString::fromUtf8(texts::HelpAbout)));

    addContext(TrayMenuEntry::Exit, texts::TrayExit);
    m_context->setDefaultAction(open);

    // Separators and the Help submenu's own action are skipped; each remaining action emits its
    // own entry key.
    for (auto it = m_contextItems.cbegin(); it != m_contextItems.cend(); ++it) {
        const TrayMenuEntry entry = it.key();
        QAction* action = it.value();
        if (action->isSeparator() || action->menu())
            continue;
        connect(action, &QAction::triggered, this, [this, entry, action](bool checked) {
            // The check mark is the handler's to set: undo the menu's own toggle.
            if (action->isCheckable())
                action->setChecked(!checked);
            Q_EMIT contextEntryClicked(entry);
        });
    }
    for (auto it = m_helpItems.cbegin(); it != m_helpItems.cend(); ++it) {
        const HelpMenuEntry entry = it.key();
        if (it.value()->isSeparator())
            continue;
        connect(it.value(), &QAction::triggered, this,
                [this, entry] { Q_EMIT helpEntryClicked(entry); });
    }
}

void TrayResidence::setupTrayIcon(const QString& tip, const QIcon& icon) {
    m_tray->setToolTip(tip);
    m_tray->setIcon(icon);
    m_tray->setContextMenu(m_context.get());
    m_wanted = true;
    // No icon before a tray host exists: the first one made settles which
    // kind of tray the process speaks.
    m_tray->setVisible(m_host->isHostPresent());
}

void TrayResidence::onHostAppeared() {
    // Before setupTrayIcon, or after removeIcon, host changes are ignored and no signal is
    // emitted.
    if (!m_wanted)
        return;
    // A fresh icon: the one made for a host that went away does not
    // register with the new one.
    m_tray->setVisible(false);
    m_tray->setVisible(true);
    Q_EMIT trayAppeared();
}

void TrayResidence::onHostVanished() {
    if (!m_wanted)
        return;
    m_tray->setVisible(false);
    Q_EMIT trayVanished();
}

bool TrayResidence::isShown() const {
    // Both conditions must hold: an icon that reports itself shown counts only while a host is
    // there to display it.
    return m_tray->isShown() && m_host->isHostPresent();
}

void TrayResidence::removeIcon() {
    // Cleared first, so that a later hostAppeared does not bring the icon back.
    m_wanted = false;
    m_tray->setVisible(false);
}

bool TrayResidence::isStartWithSessionChecked() const {
    // Because clicks undo their own toggle, this is whatever setStartWithSessionChecked last set,
    // or unchecked if it was never called.
    return contextEntry(TrayMenuEntry::StartWithSession)->isChecked();
}

void TrayResidence::setStartWithSessionChecked(bool checked) {
    contextEntry(TrayMenuEntry::StartWithSession)->setChecked(checked);
}

} // namespace tally
