/*
 * Claims one running copy per user with a non-blocking flock on a file in the user's runtime
 * folder. The file is named from the GUID. After the first successful claim, the descriptor stays
 * in m_fd until the guard is destroyed. Any failure to make a lock lets the program run.
 */
#include "desktop/LockFileInstanceGuard.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tally::desktop {

namespace {
// Only the GUID's hex digits and dashes go into the file name.
QString fileNameFor(const QString& guid) {
    // A GUID of {AB-12} gives tallyroll-ab-12.lock: braces and non-ASCII characters are dropped,
    // and letters are lowercased.
    QString name = QStringLiteral("tallyroll-");
    for (const QChar c : guid) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            name += c.toLower();
        else if (c == QLatin1Char('-'))
            name += c;
    }
    return name + QLatin1String(".lock");
}
} // namespace

LockFileInstanceGuard::LockFileInstanceGuard()
    : LockFileInstanceGuard(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)) {}

LockFileInstanceGuard::LockFileInstanceGuard(QString folder) : m_folder(std::move(folder)) {}

LockFileInstanceGuard::~LockFileInstanceGuard() {
    if (m_fd >= 0)
        ::close(m_fd);
}

QString LockFileInstanceGuard::lockFilePath(const QString& guid) const {
    return QDir(m_folder).filePath(fileNameFor(guid));
}

bool LockFileInstanceGuard::claimInstance(const QString& guid) {
    // While a lock is held, asking again for the same GUID is true and asking for any other GUID
    // is false; no file is touched either way.
    if (m_fd >= 0)
        return guid == m_heldGuid;
    // With no runtime folder, there is nowhere to lock, so the program runs.
    if (m_folder.isEmpty())
        return true;

    const QByteArray path = QFile::encodeName(lockFilePath(guid));
    // O_NOFOLLOW refuses a symbolic link at that path. O_CLOEXEC keeps the descriptor out of
    // programs started later. If the open fails, the program runs.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return true;
    int rc;
    // LOCK_NB makes flock fail at once rather than wait; the call is retried only when a signal
    // interrupted it.
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Only EWOULDBLOCK means another process holds the lock, which returns false; any other
        // flock error lets the program run.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    m_fd = fd;
    m_heldGuid = guid;
    return true;
}

} // namespace tally::desktop
