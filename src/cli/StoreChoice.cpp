/*
 * Resolves the store URL by precedence: the option first, then the environment variable, then the
 * settings file.
 */
#include "cli/StoreChoice.h"

#include <QSettings>
#include <QStandardPaths>

namespace tally {

QString storeSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Duskfield/Tallyroll.conf");
}

QString chosenStoreUrl(const QString& storeOption, bool storeOptionGiven) {
    // A given option wins even when it is empty.
    if (storeOptionGiven)
        return storeOption;
    if (qEnvironmentVariableIsSet(StoreEnvironmentVariable))
        return qEnvironmentVariable(StoreEnvironmentVariable);
    // A missing settings file or key yields an empty string.
    const QSettings settings(storeSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Store/url")).toString();
}

} // namespace tally
