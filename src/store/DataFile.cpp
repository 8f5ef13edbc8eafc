#include "store/DataFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tally {

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser;

Error accessError(const QString& path, const QString& why) {
    return Error{err::FileError, QStringLiteral("Path/File access error: %1: %2").arg(path, why)};
}

} // namespace

Result<QVector<NumberItem>> readDataFile(const QString& path, const vba::LocaleProfile& locale) {
    // Anything but a regular file (a folder, a pipe that would block the
    // reader) does not load.
    const QFileInfo info(path);
    if (!info.isFile())
        return accessError(path, QStringLiteral("not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return accessError(path, file.errorString());
    // The size is checked on the open file, so a file swapped in after the
    // check above is still bounded.
    if (file.size() > MaxDataFileSize)
        return accessError(path, QStringLiteral("the file is too large"));
    const QByteArray bytes = file.read(MaxDataFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return accessError(path, file.errorString());
    return parseDataDocument(bytes, locale);
}

Status writeDataFile(const QString& path, const QVector<NumberItem>& items) {
    const QByteArray bytes = serializeDataDocument(items);
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return accessError(path, file.errorString());
    // The temporary file takes the permissions the final file will have.
    file.setPermissions(OwnerOnly);
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return accessError(path, why);
    }
    if (!file.commit())
        return accessError(path, file.errorString());
    return {};
}

Result<QString> keepUnreadableFile(const QString& path, const QDateTime& when) {
    const QString base =
        path + QStringLiteral(".unreadable-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);

    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return accessError(path, source.errorString());
    // Written like the data file itself: owner-only from the first byte, and
    // never a half copy under the final name.
    QSaveFile copy(target);
    copy.setDirectWriteFallback(false);
    if (!copy.open(QIODevice::WriteOnly))
        return accessError(target, copy.errorString());
    copy.setPermissions(OwnerOnly);
    QByteArray chunk(qsizetype(1) << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = source.read(chunk.data(), chunk.size());
        if (got < 0) {
            copy.cancelWriting();
            return accessError(path, source.errorString());
        }
        if (got == 0)
            break;
        if (copy.write(chunk.constData(), got) != got) {
            const QString why = copy.errorString();
            copy.cancelWriting();
            return accessError(target, why);
        }
    }
    if (!copy.commit())
        return accessError(target, copy.errorString());
    return target;
}

} // namespace tally
