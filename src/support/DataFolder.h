#pragma once

#include <QString>

namespace tally {

// The per-user data folder's path, without creating it: the organisation's
// folder below the application-data folder, then the title's short name.
QString dataDirectoryPath(const QString& title, const QString& titlePrefix);

} // namespace tally
