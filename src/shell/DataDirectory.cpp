#include "shell/DataDirectory.h"

#include "AppInfo.h"
#include "services/support/PathUtils.h"
#include "shell/AppObject.h"
#include "shell/ShellTexts.h"

namespace tally {

QString dataDirectoryPath(const QString& title, const QString& titlePrefix) {
    const QString relative =
        QString::fromUtf8(appinfo::Organization) + QLatin1Char('/') + shortName(title, titlePrefix);
    return joinedPath(userDataFolder(), relative);
}

QString prepareDataDirectory(const QString& title, const QString& titlePrefix,
                             desktop::MessageBoxService& messageBox) {
    const QString path = dataDirectoryPath(title, titlePrefix);
    if (makeDirectoryPath(path))
        return path;
    messageBox.showMessage(nullptr, path + QString::fromUtf8(texts::DataDirectoryFailed),
                           desktop::MessageIcon::Stop);
    return {};
}

} // namespace tally
