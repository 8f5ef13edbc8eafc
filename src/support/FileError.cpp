/*
 * Formats file failures as error 75, with the path and the system's errno text as the reason.
 */
#include "support/FileError.h"

#include "support/SupportTexts.h"

#include <cstring>

namespace tally {

Error fileAccessError(const QString& path, const QString& why) {
    return Error{err::FileError, QString::fromUtf8(texts::FileAccessError).arg(path, why)};
}

QString systemErrorText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace tally
