#include "mainwindow/KeyMap.h"

#include "desktop/KeyModifiers.h"

#include <QKeyEvent>

namespace tally {

namespace {
struct WindowKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    WindowAction action;
};
constexpr WindowKey WindowKeys[] = {
    {Qt::Key_F1, Qt::ShiftModifier, WindowAction::AboutBox},
    {Qt::Key_F1, Qt::NoModifier, WindowAction::HelpContents},
    {Qt::Key_Escape, Qt::NoModifier, WindowAction::HideWindow},
};

// The key codes of the printable ASCII characters are the characters.
constexpr int LastAsciiKey = 0x7e;
} // namespace

KeyDownAction mapKeyDown(int qtKey, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held = modifiers & desktop::CommandModifiers;
    for (const WindowKey& k : WindowKeys) {
        if (k.key == qtKey && k.modifiers == held)
            return k.action;
    }
    if (const std::optional<ItemCommand> command = itemCommandOfKey(qtKey, held))
        return *command;
    return std::monostate{};
}

std::optional<ItemCommand> mapTypedCharacter(int qtKey, const QString& text,
                                             Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::AltModifier)
        return std::nullopt;
    if (text.size() == 1 && text.at(0).isPrint())
        return itemCommandOfCharacter(text.at(0));
    if (!(modifiers & Qt::ControlModifier) || qtKey <= 0x20 || qtKey > LastAsciiKey)
        return std::nullopt;
    return itemCommandOfCharacter(QChar(qtKey));
}

KeyPreview::KeyPreview(CommandHandler onCommand, WindowActionHandler onWindowAction,
                       QObject* parent)
    : QObject(parent), m_onCommand(std::move(onCommand)),
      m_onWindowAction(std::move(onWindowAction)) {}

void KeyPreview::preview(const QKeyEvent& event) {
    const KeyDownAction action = mapKeyDown(event.key(), event.modifiers());
    if (const auto* command = std::get_if<ItemCommand>(&action)) {
        m_onCommand(*command, event.modifiers());
        return;
    }
    if (const auto* windowAction = std::get_if<WindowAction>(&action)) {
        m_onWindowAction(*windowAction);
        return;
    }
    if (const std::optional<ItemCommand> command =
            mapTypedCharacter(event.key(), event.text(), event.modifiers()))
        m_onCommand(*command, event.modifiers());
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    Q_UNUSED(watched);
    if (event->type() == QEvent::KeyPress)
        preview(*static_cast<QKeyEvent*>(event));
    return false;
}

} // namespace tally
