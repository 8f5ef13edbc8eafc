#pragma once

#include "services/desktop/DesktopServices.h"

namespace tally::desktop {

class QtMessageBoxService : public MessageBoxService {
public:
    int ShowMessage(QWidget* owner, const QString& text, int style) override;
};

} // namespace tally::desktop
