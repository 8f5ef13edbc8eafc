#pragma once

#include <QString>

namespace tally {

// The second path joined below the first. Backslashes in the relative part
// are folder separators, so "Duskfield\Tallyroll" works everywhere. The
// result has no separator at its end unless the relative part has one.
QString joinedPath(const QString& directory, const QString& relative);

// Creates the directory and every missing parent, each readable by its owner
// alone (0700). True when it exists as a directory afterwards, also when it
// existed before (an existing folder keeps its mode).
bool makeDirectoryPath(const QString& path);

// The per-user application-data folder: $XDG_DATA_HOME (by default
// ~/.local/share).
QString userDataFolder();

} // namespace tally
