#pragma once

#include <QtGlobal>

namespace tally {

// An open file descriptor closed when it goes out of scope (a negative one
// is nothing to close).
class ScopedFd {
public:
    explicit ScopedFd(int fd) : m_fd(fd) {}
    ~ScopedFd();
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Writes all of data, going on after a short write or a signal; false with
// errno set when the system refuses (EIO for a write that wrote nothing).
bool writeAllBytes(int fd, const char* data, qsizetype size);

} // namespace tally
