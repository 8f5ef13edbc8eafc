#pragma once

// Whole-file reads and writes for tests that set up or inspect a file's
// exact bytes.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tally::testing {

// The file's bytes, or nothing when it cannot be opened.
inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file's contents; true only when every byte was written.
inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace tally::testing
