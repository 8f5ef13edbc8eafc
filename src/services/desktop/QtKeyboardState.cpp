#include "services/desktop/QtKeyboardState.h"

#include <QGuiApplication>

namespace tally::desktop {

bool QtKeyboardState::IsKeyPressed(int virtualKey) {
    Qt::KeyboardModifier wanted;
    switch (virtualKey) {
    case VkControl:
        wanted = Qt::ControlModifier;
        break;
    case VkShift:
        wanted = Qt::ShiftModifier;
        break;
    case VkMenu:
        wanted = Qt::AltModifier;
        break;
    default:
        return false;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(wanted);
}

} // namespace tally::desktop
