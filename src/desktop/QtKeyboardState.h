#pragma once

#include "desktop/DesktopServices.h"

namespace tally::desktop {

// The modifier keys as the window system reports them right now; none
// without a GUI application.
class QtKeyboardState : public KeyboardState {
public:
    Qt::KeyboardModifiers heldModifiers() override;
};

} // namespace tally::desktop
