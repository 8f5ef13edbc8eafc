#include "shell/TrayResidence.h"

#include "shell/ShellTexts.h"

namespace tally {

TrayResidence::TrayResidence(desktop::TrayIcon* tray, QObject* parent)
    : WindowTray(parent), m_tray(tray) {
    connect(m_tray, &desktop::TrayIcon::activated, this, &WindowTray::activated);
    connect(&m_lateTray, &QTimer::timeout, this, &TrayResidence::lookForTray);
    buildMenus();
}

TrayResidence::~TrayResidence() {
    // The tray service may outlive the menu it was given.
    m_tray->setContextMenu(nullptr);
}

void TrayResidence::buildMenus() {
    m_context = std::make_unique<QMenu>();
    m_context->setObjectName(QStringLiteral("trayMenu"));
    m_context->setTitle(QStringLiteral("Context"));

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
    m_tray->setVisible(true);
    m_tray->setContextMenu(m_context.get());
}

void TrayResidence::watchForLateTray(int intervalMs, int attempts) {
    if (m_tray->isShown() || attempts <= 0)
        return;
    m_attemptsLeft = attempts;
    m_lateTray.start(intervalMs);
}

void TrayResidence::lookForTray() {
    if (!m_tray->isShown() && m_tray->isSystemTrayAvailable()) {
        // Show it afresh so that the icon embeds into the tray that came up.
        m_tray->setVisible(false);
        m_tray->setVisible(true);
    }
    if (m_tray->isShown()) {
        m_lateTray.stop();
        Q_EMIT trayAppeared();
        return;
    }
    if (--m_attemptsLeft <= 0)
        m_lateTray.stop();
}

bool TrayResidence::isShown() const {
    return m_tray->isShown();
}

void TrayResidence::removeIcon() {
    m_lateTray.stop();
    m_tray->setVisible(false);
}

bool TrayResidence::isStartWithSessionChecked() const {
    return contextEntry(TrayMenuEntry::StartWithSession)->isChecked();
}

void TrayResidence::setStartWithSessionChecked(bool checked) {
    contextEntry(TrayMenuEntry::StartWithSession)->setChecked(checked);
}

} // namespace tally
