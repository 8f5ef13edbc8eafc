#include "services/support/Px.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tally::px {

namespace {
bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == 0x00A0;
}
} // namespace

QString pxTrimEx2(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString pxBuildFileName(const QString& directory, const QString& relative) {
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

bool pxCreateComplexDirectory(const QString& path) {
    if (path.isEmpty())
        return false;
    QDir().mkpath(path);
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

QString pxGetSpecialFolder(int csidl) {
    if (csidl != 26)
        return {};
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool pxIsInIDE() {
    return false;
}

void pxRegisterAppPath() {}

} // namespace tally::px
