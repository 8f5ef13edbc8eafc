#include "editor/HistoryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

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
    QFile file(path);
    if (!file.exists())
        return QStringList{};
    if (!file.open(QIODevice::ReadOnly))
        return fileError(file.errorString());
    if (file.size() > MaxFileSize)
        return fileError(QStringLiteral("History file too large"));
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fileError(file.errorString());
    if (bytes.size() > MaxFileSize)
        return fileError(QStringLiteral("History file too large"));
    return decodeEntries(bytes);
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
    if (!file.commit())
        return fileError(file.errorString());
    return {};
}

} // namespace tally::history
