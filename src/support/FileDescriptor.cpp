/*
 * Closes owned descriptors when they leave scope, and writes a whole buffer despite partial
 * writes.
 */
#include "support/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

namespace tally {

ScopedFd::~ScopedFd() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool writeAllBytes(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write that stores zero bytes would loop for ever, so it is reported as EIO.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace tally
