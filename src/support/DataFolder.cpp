/*
 * Builds the per-user data path as userDataFolder, then the organisation, then the title without
 * its prefix.
 */
#include "support/DataFolder.h"

#include "AppInfo.h"
#include "support/AppObject.h"
#include "support/PathUtils.h"

namespace tally {

QString dataDirectoryPath(const QString& title, const QString& titlePrefix) {
    const QString relative =
        QString::fromUtf8(appinfo::Organization) + QLatin1Char('/') + shortName(title, titlePrefix);
    return joinedPath(userDataFolder(), relative);
}

} // namespace tally
