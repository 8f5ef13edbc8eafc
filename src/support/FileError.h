#pragma once

#include "support/Error.h"

#include <QString>

namespace tally {

// A file step that failed, as every file routine reports it:
// "Path/File access error: <path>: <why>", number 75.
Error fileAccessError(const QString& path, const QString& why);

// The system's text for an errno value, in the locale's encoding.
QString systemErrorText(int code);

} // namespace tally
