#pragma once

#include "mainwindow/ItemCommand.h"

#include <QMap>
#include <QMenu>

namespace tally {

// The list's context menu: one entry per item command, in the table's
// order with its separators. Each caption carries its shortcut text after a
// tab; the keys themselves are the window's, so no entry has a shortcut.
class ListContextMenu : public QMenu {
    Q_OBJECT
public:
    explicit ListContextMenu(QWidget* parent = nullptr);

    // Enables the entries that act on a row: edit, copy, raise, lower and
    // delete. Adding is always enabled.
    void setRowEntriesEnabled(bool enabled);

    QAction* entry(ItemCommand command) const { return m_entries.value(command); }

Q_SIGNALS:
    void commandChosen(ItemCommand command);

private:
    QMap<ItemCommand, QAction*> m_entries;
};

} // namespace tally
