#include "shell/DataDirectory.h"

#include "services/support/Px.h"
#include "shell/AppObject.h"
#include "shell/ShellTexts.h"

namespace tally {

namespace {
constexpr int CsidlAppData = 26;
} // namespace

QString prepareDataDirectory(const QString& title, const QString& titlePrefix,
                             desktop::MessageBoxService& messageBox) {
    const QString base = px::pxGetSpecialFolder(CsidlAppData);
    const QString relative = QStringLiteral("Duskfield\\") + shortName(title, titlePrefix);
    const QString path = px::pxBuildFileName(base, relative);
    if (px::pxCreateComplexDirectory(path))
        return path;
    messageBox.ShowMessage(nullptr, path + QString::fromUtf8(texts::DataDirectoryFailed),
                           desktop::MessageBoxService::Ok | desktop::MessageBoxService::IconStop);
    return {};
}

} // namespace tally
