#include "editor/HistoryFile.h"

#include "support/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <cerrno>
#include <sys/stat.h>

namespace tally::history {

namespace {
Error fileError(const QString& what) {
    return {err::FileError, what};
}
} // namespace

QByteArray encodeEntries(const QStringList& entries) {
    QJsonArray array;
    for (const QString& entry : entries)
        array.append(entry);
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

Result<QStringList> decodeEntries(const QByteArray& bytes) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fileError(QStringLiteral("Damaged history: ") + parseError.errorString());
    if (!doc.isArray())
        return fileError(QStringLiteral("Damaged history: not a list"));
    QStringList entries;
    const QJsonArray array = doc.array();
    entries.reserve(array.size());
    for (const QJsonValue& value : array) {
        if (!value.isString())
            return fileError(QStringLiteral("Damaged history: an entry is not a text"));
        entries << value.toString();
    }
    return entries;
}

Result<QStringList> readHistoryFile(const QString& path) {
    // Anything at the path, even a dangling link, is read or refused; only a
    // free path means a history not started yet.
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT)
        return QStringList{};
    const Result<QByteArray> read = readRegularFileOrError(path, MaxFileSize);
    if (!read)
        return read.error();
    return decodeEntries(read.value());
}

Status writeHistoryFile(const QString& path, const QStringList& entries) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fileError(QStringLiteral("Cannot create folder ") + folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fileError(file.errorString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = encodeEntries(entries);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return fileError(file.errorString());
    }
    // Small writes stay in the file's buffer until here: a full disk or a
    // size limit shows only when it is flushed, and commit() alone would
    // still put the cut-off file in place.
    if (!file.flush()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fileError(why);
    }
    if (!file.commit())
        return fileError(file.errorString());
    return {};
}

} // namespace tally::history
