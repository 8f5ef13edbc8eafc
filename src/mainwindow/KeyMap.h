#pragma once

#include "mainwindow/ItemCommand.h"

#include <QObject>
#include <QString>
#include <Qt>
#include <functional>
#include <optional>
#include <variant>

class QKeyEvent;

namespace tally {

// What a key does in the main window besides the item commands.
enum class WindowAction {
    AboutBox,     // Shift+F1: the about box with the empty text
    HelpContents, // F1
    HideWindow,   // Esc
};

// A key-down's effect: nothing, an item command or a window action.
using KeyDownAction = std::variant<std::monostate, ItemCommand, WindowAction>;

// Key-down: the key and exactly the modifiers held (Shift, Ctrl, Alt); the
// keypad flag does not count. Any other set of modifiers does nothing, so
// Shift+Insert is not Insert.
KeyDownAction mapKeyDown(int qtKey, Qt::KeyboardModifiers modifiers);

// The typed character of a key-press: "+" and "=" raise, "-" and "_"
// lower, anything else nothing. With Ctrl held some platforms type nothing,
// so then the key itself names the character. Alt types nothing.
std::optional<ItemCommand> mapTypedCharacter(int qtKey, const QString& text,
                                             Qt::KeyboardModifiers modifiers);

// The main window's key preview: watches the window's native window, which
// sees every key once and before the focused control, and lets each key
// through. A key-down with an effect wins over the typed character.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    // The command and the modifiers its key event carried.
    using CommandHandler = std::function<void(ItemCommand, Qt::KeyboardModifiers)>;
    using WindowActionHandler = std::function<void(WindowAction)>;

    KeyPreview(CommandHandler onCommand, WindowActionHandler onWindowAction,
               QObject* parent = nullptr);

    // Runs one key event through the two tables.
    void preview(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CommandHandler m_onCommand;
    WindowActionHandler m_onWindowAction;
};

} // namespace tally
