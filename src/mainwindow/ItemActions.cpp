#include "mainwindow/ItemActions.h"

#include "mainwindow/MainWindowTexts.h"
#include "desktop/AppIcon.h"

#include <QAction>

namespace tally {

ItemActions::ItemActions(QObject* parent) : QObject(parent) {
    for (const ItemCommandInfo& info : itemCommands()) {
        const QString key = shortcutText(info);
        auto* action = new QAction(
            desktop::scalableIcon(
                QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(info.icon))),
            QString::fromUtf8(info.caption) + QLatin1Char('\t') + key, this);
        action->setObjectName(QLatin1String(info.objectName));
        action->setToolTip(texts::commandTooltip(info.tooltip, key));
        const ItemCommand command = info.command;
        connect(action, &QAction::triggered, this, [this, command] { Q_EMIT triggered(command); });
        m_actions.at(static_cast<size_t>(command)) = action;
    }
}

QAction* ItemActions::action(ItemCommand command) const {
    return m_actions.at(static_cast<size_t>(command));
}

void ItemActions::setRowActionsEnabled(bool enabled) {
    for (const ItemCommandInfo& info : itemCommands()) {
        if (info.needsRow)
            action(info.command)->setEnabled(enabled);
    }
}

} // namespace tally
