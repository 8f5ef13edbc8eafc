#pragma once

#include "desktop/DesktopServices.h"

namespace tally::desktop {

// A modal about box: the program's icon, title and version, the description
// it is given, a dedication and the Qt version it runs on.
class AboutDialog : public AboutBox {
public:
    static const QString& dedication();

    void showAbout(QWidget* owner, const QString& description) override;
};

} // namespace tally::desktop
