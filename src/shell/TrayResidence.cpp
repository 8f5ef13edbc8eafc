#include "shell/TrayResidence.h"

namespace tally {

TrayResidence::TrayResidence(desktop::TrayIcon* tray, desktop::TrayHostWatcher* host,
                             QObject* parent)
    : QObject(parent), m_tray(tray), m_host(host) {
    connect(m_tray, &desktop::TrayIcon::activated, this, &TrayResidence::activated);
    connect(m_host, &desktop::TrayHostWatcher::hostAppeared, this, &TrayResidence::onHostAppeared);
    connect(m_host, &desktop::TrayHostWatcher::hostVanished, this, &TrayResidence::onHostVanished);
    buildMenus();
}

TrayResidence::~TrayResidence() {
    // The tray service may outlive the menu it was given.
    m_tray->setContextMenu(nullptr);
}

void TrayResidence::buildMenus() {
    m_context = std::make_unique<QMenu>();
    m_context->setObjectName(QStringLiteral("mnuContext"));
    m_context->setTitle(QStringLiteral("Context"));

    auto addContext = [this](int index, const QString& caption) {
        QAction* action = caption == QLatin1String("-") ? m_context->addSeparator()
                                                        : m_context->addAction(caption);
        m_contextItems.insert(index, action);
        return action;
    };
    QAction* open = addContext(0, QStringLiteral("Открыть"));
    addContext(10, QStringLiteral("-"));
    QAction* autostart = addContext(13, QStringLiteral("Запускать при входе в систему"));
    autostart->setCheckable(true);
    addContext(20, QStringLiteral("-"));

    m_help = m_context->addMenu(QStringLiteral("Справка"));
    m_help->setObjectName(QStringLiteral("mnuHelp"));
    m_contextItems.insert(21, m_help->menuAction());
    m_helpItems.insert(0, m_help->addAction(QStringLiteral("&Содержание...")));
    m_helpItems.insert(1, m_help->addSeparator());
    m_helpItems.insert(2, m_help->addAction(QStringLiteral("О программе...")));

    addContext(22, QStringLiteral("Выход"));
    m_context->setDefaultAction(open);

    for (auto it = m_contextItems.cbegin(); it != m_contextItems.cend(); ++it) {
        const int index = it.key();
        QAction* action = it.value();
        if (action->isSeparator() || action->menu())
            continue;
        connect(action, &QAction::triggered, this, [this, index, action](bool checked) {
            // The check mark is the handler's to set: undo the menu's own toggle.
            if (action->isCheckable())
                action->setChecked(!checked);
            Q_EMIT ContextClicked(index);
        });
    }
    for (auto it = m_helpItems.cbegin(); it != m_helpItems.cend(); ++it) {
        const int index = it.key();
        if (it.value()->isSeparator())
            continue;
        connect(it.value(), &QAction::triggered, this,
                [this, index] { Q_EMIT HelpClicked(index); });
    }
}

void TrayResidence::SetupTrayIcon(const QString& tip, const QIcon& icon) {
    m_tray->setToolTip(tip);
    m_tray->setIcon(icon);
    m_tray->setContextMenu(m_context.get());
    m_wanted = true;
    // No icon before a tray host exists: the first one made settles which
    // kind of tray the process speaks.
    m_tray->setVisible(m_host->isHostPresent());
}

void TrayResidence::onHostAppeared() {
    if (!m_wanted)
        return;
    // A fresh icon: the one made for a host that went away does not
    // register with the new one.
    m_tray->setVisible(false);
    m_tray->setVisible(true);
    Q_EMIT TrayAppeared();
}

void TrayResidence::onHostVanished() {
    if (!m_wanted)
        return;
    m_tray->setVisible(false);
    Q_EMIT TrayVanished();
}

bool TrayResidence::isShown() const {
    return m_tray->isShown() && m_host->isHostPresent();
}

void TrayResidence::RemoveIcon() {
    m_wanted = false;
    m_tray->setVisible(false);
}

} // namespace tally
