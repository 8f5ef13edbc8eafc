#pragma once

#include "mainwindow/ItemCommand.h"

#include <QObject>
#include <array>

class QAction;

namespace tally {

// One QAction per item command, shared by the toolbar (which shows only its
// image) and the list menu (which shows its caption and key after a tab).
// The keys themselves are the window's key preview, so no action carries a
// shortcut.
class ItemActions : public QObject {
    Q_OBJECT
public:
    explicit ItemActions(QObject* parent = nullptr);

    QAction* action(ItemCommand command) const;

    // Enables the actions that act on a row: edit, copy, raise, lower and
    // delete. Adding is always enabled.
    void setRowActionsEnabled(bool enabled);

Q_SIGNALS:
    void triggered(ItemCommand command);

private:
    std::array<QAction*, 6> m_actions{};
};

} // namespace tally
