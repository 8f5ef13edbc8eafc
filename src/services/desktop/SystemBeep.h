#pragma once

#include "services/desktop/DesktopServices.h"

namespace tally::desktop {

class SystemBeep : public BeepService {
public:
    void Beep() override;
};

} // namespace tally::desktop
