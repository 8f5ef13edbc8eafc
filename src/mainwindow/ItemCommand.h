#pragma once

#include <QKeyCombination>
#include <QString>
#include <Qt>
#include <optional>
#include <span>

namespace tally {

// The commands on items. The toolbar, the list menu, the keys and the
// double-click on an action cell are all built from one table of them.
enum class ItemCommand { Add, Edit, Copy, Raise, Lower, Delete };

struct ItemCommandInfo {
    ItemCommand command;
    // The QAction's object name on the toolbar and in the list menu.
    const char* objectName;
    const char* caption;
    // The toolbar tooltip before its key in brackets.
    const char* tooltip;
    // The toolbar image, a resource below ":/toolbar".
    const char* icon;
    // Edit, copy, raise, lower and delete act on a row; in the list menu
    // they are enabled only over one.
    bool needsRow;
    // A separator stands before it on the toolbar and in the list menu.
    bool separatorBefore;
    // The key-down that starts it, with exactly its modifiers (Shift, Ctrl,
    // Alt) held; Qt::Key_unknown for none.
    QKeyCombination key;
    // The typed characters that start it; empty for none.
    const char* typedCharacters;
    // The list's action cell (column) whose double-click starts it, the
    // caption that cell shows, and what a screen reader says for the cell
    // and its header in place of that sign; -1 and none for the commands
    // without one.
    int actionColumn;
    const char* cellCaption;
    const char* cellName;
};

// In toolbar and menu order.
std::span<const ItemCommandInfo> itemCommands();
const ItemCommandInfo& itemCommandInfo(ItemCommand command);
// The key the menu and the tooltip name: the key-down's portable text
// ("Ctrl+Ins"), else the first typed character ("+").
QString shortcutText(const ItemCommandInfo& info);
// The command whose object name is exactly the text.
std::optional<ItemCommand> itemCommandNamed(const QString& objectName);
// "+" and "=" raise, "-" and "_" lower.
std::optional<ItemCommand> itemCommandOfCharacter(QChar c);
// The command of a key-down with exactly these modifiers held.
std::optional<ItemCommand> itemCommandOfKey(int qtKey, Qt::KeyboardModifiers held);
// The command of the list's action cell in this column.
std::optional<ItemCommand> itemCommandOfColumn(int column);

} // namespace tally
