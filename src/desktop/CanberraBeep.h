#pragma once

#include "desktop/DesktopServices.h"

#include <QLoggingCategory>

struct ca_context;

namespace tally::desktop {

Q_DECLARE_LOGGING_CATEGORY(lcSound)

// The success sound: the sound theme's "bell" event through libcanberra,
// which follows the user's sound theme and the desktop's "event sounds
// off", on X11 and Wayland alike. Where canberra cannot play (no sound
// device, no theme), the X bell. Each request and its outcome is logged
// under "tallyroll.sound" (info), which the system tests read.
class CanberraBeep : public BeepService {
public:
    CanberraBeep();
    ~CanberraBeep() override;
    CanberraBeep(const CanberraBeep&) = delete;
    CanberraBeep& operator=(const CanberraBeep&) = delete;

    void beep() override;

private:
    struct Library;
    static const Library* library();
    ca_context* context();

    ca_context* m_context = nullptr;
    bool m_contextFailed = false;
};

} // namespace tally::desktop
