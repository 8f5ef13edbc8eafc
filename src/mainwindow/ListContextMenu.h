#pragma once

#include <QMenu>

namespace tally {

class ItemActions;

// The list's context menu: the shared item actions in the table's order
// with its separators. Each caption carries its key after a tab; the keys
// themselves are the window's, so no entry has a shortcut.
class ListContextMenu : public QMenu {
    Q_OBJECT
public:
    // Whoever shows the menu enables the entries that act on a row for
    // that showing; when it closes every action is enabled again, as the
    // toolbar, which shares them, keeps its buttons.
    explicit ListContextMenu(ItemActions& actions, QWidget* parent = nullptr);
};

} // namespace tally
