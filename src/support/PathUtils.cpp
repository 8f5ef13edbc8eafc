/*
 * Joins paths with normalised separators, creates folder chains readable by their owner alone, and
 * locates the per-user data folder.
 */
#include "support/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>

namespace tally {

QString joinedPath(const QString& directory, const QString& relative) {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (directory.isEmpty())
        return rel;
    QString dir = directory;
    // Trailing slashes are dropped but a lone root is kept: "/a//" becomes "/a", while "/" stays
    // "/".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    if (rel.isEmpty())
        return dir;
    // The root already ends in a slash, so "/" joined with "x" gives "/x", not "//x".
    if (dir == QLatin1String("/"))
        return dir + rel;
    return dir + QLatin1Char('/') + rel;
}

bool makeDirectoryPath(const QString& path) {
    if (path.isEmpty())
        return false;
    // Each folder made here is the user's alone (0700, whatever the umask):
    // the data and the kept copies inside are nobody else's business.
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    // Every component from the root down is created in turn; EEXIST counts as success, so existing
    // parents are passed over.
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString walked;
    for (const QString& part : parts) {
        walked += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(walked);
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // This final check also fails when the path exists but is a file.
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

QString userDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace tally
