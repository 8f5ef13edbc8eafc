#include "support/RegularFile.h"

#include "support/FileDescriptor.h"

#include "support/FileError.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tally {

namespace {


} // namespace

Result<QByteArray> readRegularFileOrError(const QString& path, qint64 maxBytes,
                                          struct stat* opened) {
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: opening a named pipe with no writer would wait for one.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fileAccessError(path, systemErrorText(errno));
    const ScopedFd closer(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fileAccessError(path, systemErrorText(errno));
    if (!S_ISREG(st.st_mode))
        return fileAccessError(path, QStringLiteral("not a regular file"));
    if (st.st_size > maxBytes)
        return fileAccessError(path, QStringLiteral("the file is too large"));
    // A regular file never blocks; reading plainly from here on keeps the
    // loop simple.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    // The size may change while it is read: read up to one byte past the
    // bound to tell a file that grew over it.
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > maxBytes)
                return fileAccessError(path, QStringLiteral("the file is too large"));
            bytes.resize(qMin<qint64>(maxBytes + 1, qint64(bytes.size()) * 2 + 4096));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fileAccessError(path, systemErrorText(errno));
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes)
        return fileAccessError(path, QStringLiteral("the file is too large"));
    bytes.truncate(got);
    if (opened)
        *opened = st;
    return bytes;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes) {
    Result<QByteArray> read = readRegularFileOrError(path, maxBytes);
    if (!read)
        return std::nullopt;
    return std::move(read).value();
}

} // namespace tally
