#include "services/support/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tally {

namespace {

Error fileError(const QString& path, const QString& why) {
    return {err::FileError, QStringLiteral("Path/File access error: %1: %2").arg(path, why)};
}

QString systemText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

Result<QByteArray> readRegularFileOrError(const QString& path, qint64 maxBytes,
                                          struct stat* opened) {
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: opening a pipe for reading waits for a writer otherwise.
    // O_NOCTTY: a terminal at the path must not become ours.
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fileError(path, systemText(errno));
    const Descriptor file(fd);

    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return fileError(path, systemText(errno));
    if (!S_ISREG(info.st_mode))
        return fileError(path, QStringLiteral("not a regular file"));
    if (info.st_size > maxBytes)
        return fileError(path, QStringLiteral("the file is too large"));

    // Read to the end rather than trusting the size: the file may grow while
    // it is read, and one byte past the cap is enough to refuse it.
    QByteArray bytes;
    bytes.resize(qsizetype(info.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                return fileError(path, QStringLiteral("the file is too large"));
            bytes.resize(qsizetype(qMin<qint64>(qint64(bytes.size()) * 2, maxBytes + 1)));
        }
        const ssize_t got =
            ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fileError(path, systemText(errno));
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes)
        return fileError(path, QStringLiteral("the file is too large"));
    bytes.truncate(filled);
    if (opened)
        *opened = info;
    return bytes;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes) {
    Result<QByteArray> read = readRegularFileOrError(path, maxBytes);
    if (!read)
        return std::nullopt;
    return std::move(read).value();
}

} // namespace tally
