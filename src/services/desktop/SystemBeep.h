#pragma once

#include "services/desktop/DesktopServices.h"

namespace tally::desktop {

class SystemBeep : public BeepService {
public:
    void beep() override;
};

} // namespace tally::desktop
