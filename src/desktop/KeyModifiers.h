#pragma once

#include <Qt>

namespace tally::desktop {

// The modifiers that turn a key into a different command: a key pressed with
// any of them is not the plain key. Keypad and group switches do not count.
inline constexpr Qt::KeyboardModifiers CommandModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

} // namespace tally::desktop
