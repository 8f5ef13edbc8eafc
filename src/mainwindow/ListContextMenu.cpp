#include "mainwindow/ListContextMenu.h"

#include "mainwindow/ItemActions.h"
#include "mainwindow/ItemCommand.h"

namespace tally {

ListContextMenu::ListContextMenu(ItemActions& actions, QWidget* parent)
    : QMenu(parent) {
    setObjectName(QStringLiteral("listMenu"));
    for (const ItemCommandInfo& info : itemCommands()) {
        if (info.separatorBefore)
            addSeparator();
        addAction(actions.action(info.command));
    }
    // The menu hides before the chosen entry triggers.
    connect(this, &QMenu::aboutToHide, this, [&actions] { actions.setRowActionsEnabled(true); });
}

} // namespace tally
