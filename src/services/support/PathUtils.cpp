#include "services/support/PathUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tally {

QString joinedPath(const QString& directory, const QString& relative) {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (directory.isEmpty())
        return rel;
    QString dir = directory;
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    if (rel.isEmpty())
        return dir;
    if (dir == QLatin1String("/"))
        return dir + rel;
    return dir + QLatin1Char('/') + rel;
}

bool makeDirectoryPath(const QString& path) {
    if (path.isEmpty())
        return false;
    QDir().mkpath(path);
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

QString userDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace tally
