/*
 * Reports the held modifiers from QGuiApplication, or none when there is no application or it is
 * not a GUI one.
 */
#include "desktop/QtKeyboardState.h"

#include <QGuiApplication>

namespace tally::desktop {

Qt::KeyboardModifiers QtKeyboardState::heldModifiers() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return Qt::NoModifier;
    return QGuiApplication::queryKeyboardModifiers();
}

} // namespace tally::desktop
