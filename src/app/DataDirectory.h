#pragma once

#include "desktop/DesktopServices.h"
#include "support/DataFolder.h"

#include <QString>

namespace tally {

// The per-user data folder below the application-data folder: "Duskfield\"
// and the short name of the title, created with every missing parent. When
// it cannot be created, one error box (the path, two line breaks, the
// reason) and the empty text.
QString prepareDataDirectory(const QString& title, const QString& titlePrefix,
                             desktop::MessageBoxService& messageBox);

} // namespace tally
