#pragma once

#include "services/desktop/DesktopServices.h"

namespace tally::desktop {

// Modifier keys as the window system reports them right now. Only the
// modifiers can be asked about; other keys read as released.
class QtKeyboardState : public KeyboardState {
public:
    static constexpr int VkShift = 16;
    static constexpr int VkMenu = 18; // Alt

    bool IsKeyPressed(int virtualKey) override;
};

} // namespace tally::desktop
