#include "shell/DataDirectory.h"

#include "AppInfo.h"
#include "services/support/PathUtils.h"
#include "shell/AppObject.h"

namespace tally {

QString DataDirectoryPath(const QString& title, const QString& titlePrefix) {
    const QString relative =
        QString::fromUtf8(appinfo::Organization) + QLatin1Char('/') + ShortName(title, titlePrefix);
    return joinedPath(userDataFolder(), relative);
}

QString PrepareDataDirectory(const QString& title, const QString& titlePrefix,
                             desktop::MessageBoxService& messageBox) {
    const QString path = DataDirectoryPath(title, titlePrefix);
    if (makeDirectoryPath(path))
        return path;
    messageBox.showMessage(
        nullptr, path + QStringLiteral("\n\nНе удаётся создать или открыть каталог данных."),
        desktop::MessageIcon::Stop);
    return {};
}

} // namespace tally
