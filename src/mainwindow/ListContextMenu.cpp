#include "mainwindow/ListContextMenu.h"

namespace tally {

ListContextMenu::ListContextMenu(QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("listMenu"));
    setTitle(QStringLiteral("Grid Context"));
    for (const ItemCommandInfo& info : itemCommands()) {
        if (info.separatorBefore)
            addSeparator();
        QAction* action = addAction(QString::fromUtf8(info.caption) + QLatin1Char('\t') +
                                    QString::fromUtf8(info.shortcutText));
        action->setObjectName(QLatin1String(info.objectName));
        const ItemCommand command = info.command;
        m_entries.insert(command, action);
        connect(action, &QAction::triggered, this,
                [this, command] { Q_EMIT commandChosen(command); });
    }
}

void ListContextMenu::setRowEntriesEnabled(bool enabled) {
    for (const ItemCommandInfo& info : itemCommands()) {
        if (info.needsRow)
            m_entries.value(info.command)->setEnabled(enabled);
    }
}

} // namespace tally
