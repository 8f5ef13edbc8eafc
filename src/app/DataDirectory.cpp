/*
 * Builds the data folder path and creates it with any missing parents; on failure shows one stop
 * box naming the path and returns empty, which ends the start.
 */
#include "app/DataDirectory.h"

#include "support/PathUtils.h"
#include "app/AppTexts.h"

namespace tally {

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
