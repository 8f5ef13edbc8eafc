#include "mainwindow/KeyMap.h"

#include "mainwindow/CommandKeys.h"
#include "services/desktop/KeyModifiers.h"

#include <QKeyEvent>

namespace tally {

namespace {
QString CommandOfCharacter(QChar c) {
    if (c == QLatin1Char('+') || c == QLatin1Char('='))
        return keys::IncValue();
    if (c == QLatin1Char('-') || c == QLatin1Char('_'))
        return keys::DecValue();
    return {};
}
} // namespace

KeyAction MapKeyDown(int qtKey, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held = modifiers & desktop::CommandModifiers;
    const bool none = held == Qt::NoModifier;
    switch (qtKey) {
    case Qt::Key_F1:
        if (held == Qt::ShiftModifier)
            return KeyAction::AboutBox;
        return none ? KeyAction::HelpContents : KeyAction::None;
    case Qt::Key_Insert:
        if (held == Qt::ControlModifier)
            return KeyAction::CopyValue;
        return none ? KeyAction::AddItem : KeyAction::None;
    case Qt::Key_F2:
        return none ? KeyAction::EditItem : KeyAction::None;
    case Qt::Key_Delete:
        return none ? KeyAction::DelItem : KeyAction::None;
    case Qt::Key_Escape:
        return none ? KeyAction::HideWindow : KeyAction::None;
    default:
        return KeyAction::None;
    }
}

QString MapTypedCharacter(int qtKey, const QString& text, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::AltModifier)
        return {};
    if (text.size() == 1 && text.at(0).isPrint())
        return CommandOfCharacter(text.at(0));
    if (!(modifiers & Qt::ControlModifier))
        return {};
    switch (qtKey) {
    case Qt::Key_Plus:
        return CommandOfCharacter(QLatin1Char('+'));
    case Qt::Key_Equal:
        return CommandOfCharacter(QLatin1Char('='));
    case Qt::Key_Minus:
        return CommandOfCharacter(QLatin1Char('-'));
    case Qt::Key_Underscore:
        return CommandOfCharacter(QLatin1Char('_'));
    default:
        return {};
    }
}

KeyPreview::KeyPreview(KeyDownHandler onKeyDown, CharacterHandler onCharacter, QObject* parent)
    : QObject(parent), m_onKeyDown(std::move(onKeyDown)), m_onCharacter(std::move(onCharacter)) {}

void KeyPreview::Preview(const QKeyEvent& event) {
    const KeyAction action = MapKeyDown(event.key(), event.modifiers());
    if (action != KeyAction::None) {
        m_onKeyDown(action);
        return;
    }
    const QString key = MapTypedCharacter(event.key(), event.text(), event.modifiers());
    if (!key.isEmpty())
        m_onCharacter(key);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    Q_UNUSED(watched);
    if (event->type() == QEvent::KeyPress)
        Preview(*static_cast<QKeyEvent*>(event));
    return false;
}

} // namespace tally
