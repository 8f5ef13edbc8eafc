#pragma once

#include <QString>

namespace tally {

// The environment variable that names the store over the settings file.
inline constexpr char StoreEnvironmentVariable[] = "TALLYROLL_STORE";

// The store's URL, from the first place that gives one: --store before the
// command (given), $TALLYROLL_STORE, the settings file
// (~/.config/Duskfield/Tallyroll.conf, group Store, key url). Empty or
// "file" is the data file.
QString chosenStoreUrl(const QString& storeOption, bool storeOptionGiven);

// The settings file the store's URL is read from.
QString storeSettingsPath();

} // namespace tally
