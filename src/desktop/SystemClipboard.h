#pragma once

#include "desktop/DesktopServices.h"

namespace tally::desktop {

// The desktop clipboard, plain text only. A write is read back: a desktop
// that refuses the text (Wayland does while no window of ours has the focus)
// is reported as the failure it is.
class SystemClipboard : public ClipboardService {
public:
    static constexpr qint32 ErrClipboard = 521;

    Status clearClipboard() override;
    Status setClipboardText(const QString& text) override;
};

} // namespace tally::desktop
