#include "store/JournalLines.h"

#include "support/FileDescriptor.h"
#include "support/FileError.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tally {

namespace {

// Held bytes never exceed MaxJournalLineBytes and a read never exceeds this, so every read fits
// the buffer.
constexpr qsizetype ChunkBytes = qsizetype(1) << 20;

// Drops one trailing carriage return, so a line ending in CR LF gives the same text as one ending
// in LF.
QByteArrayView withoutCarriageReturn(const char* begin, const char* end) {
    if (end > begin && end[-1] == '\r')
        --end;
    return QByteArrayView(begin, end - begin);
}

// The next place a needle stands in the buffer, searched again only once
// the lines have passed it.
class NextHit {
public:
    explicit NextHit(QByteArrayView needle) : m_needle(needle) {}
    void forget() { m_known = false; }
    // Whether the line [begin, feed) holds the needle; end is the buffer's.
    bool within(const char* begin, const char* feed, const char* end) {
        // The search runs again only when no search has been made since forget, or when the
        // remembered hit lies before this line. A null hit means the rest of the buffer has no
        // needle, so that answer stays good for every later line.
        if (!m_known || (m_hit && m_hit < begin)) {
            m_hit = static_cast<const char*>(::memmem(begin, size_t(end - begin), m_needle.data(),
                                                      size_t(m_needle.size())));
            m_known = true;
        }
        // A hit past this line's feed belongs to a later line and is kept for it. For example,
        // with a hit at offset 500, the line [0, 100) gives false and the line [400, 600) gives
        // true, both from a single search.
        return m_hit && m_hit < feed;
    }

private:
    QByteArrayView m_needle;
    const char* m_hit = nullptr;
    bool m_known = false;
};

} // namespace

Result<JournalScan> scanJournalLines(const QString& path, qint64 limitBytes,
                                     const JournalLineVisitor& visit, QByteArrayView needle) {
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps the open from hanging on a pipe with no writer. It is cleared again only
    // after fstat confirms a regular file.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fileAccessError(path, systemErrorText(errno));
    const ScopedFd closer(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fileAccessError(path, systemErrorText(errno));
    if (!S_ISREG(st.st_mode))
        return fileAccessError(path, QStringLiteral("not a regular file"));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // The limit is fixed once, so lines appended during the scan are not read. A caller can pass
    // an earlier scan's bytes to read exactly the same range again.
    const qint64 limit = limitBytes < 0 ? qint64(st.st_size) : limitBytes;

    // buffer[0, held) is the start of a line not yet ended; new bytes are
    // read after it.
    QByteArray buffer(MaxJournalLineBytes + ChunkBytes, Qt::Uninitialized);
    qsizetype held = 0;
    bool skippingLongLine = false;
    JournalScan scan;
    auto deliver = [&](QByteArrayView text, bool tooLong, bool mayHold) {
        ++scan.lines;
        visit(JournalLine{text, scan.lines, tooLong, mayHold});
    };
    NextHit name(needle);
    NextHit escape("\\u");
    auto mayHold = [&](const char* begin, const char* feed, const char* end) {
        return needle.isEmpty() || name.within(begin, feed, end) ||
               escape.within(begin, feed, end);
    };

    while (scan.bytes < limit) {
        // Reads never go past limit. For example, a limit of 1.5 MiB reads one MiB and then half a
        // MiB.
        const qsizetype room = qsizetype(qMin<qint64>(ChunkBytes, limit - scan.bytes));
        ssize_t got = ::read(fd, buffer.data() + held, size_t(room));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fileAccessError(path, systemErrorText(errno));
        }
        if (got == 0)
            break; // the file shrank: read what there is
        scan.bytes += got;
        const char* data = buffer.constData();
        const char* end = data + held + got;
        const char* lineStart = data;
        // The held bytes are known to contain no line feed, so the search starts after them.
        const char* searchFrom = data + held;
        // Hits remembered from the previous buffer point at bytes that have since been moved or
        // overwritten.
        name.forget();
        escape.forget();
        for (;;) {
            const auto* feed = static_cast<const char*>(
                std::memchr(searchFrom, '\n', size_t(end - searchFrom)));
            if (!feed)
                break;
            // skippingLongLine means this line's start was already dropped, and this feed ends it.
            if (skippingLongLine || feed - lineStart > MaxJournalLineBytes) {
                deliver({}, true, false);
                skippingLongLine = false;
            } else {
                deliver(withoutCarriageReturn(lineStart, feed), false,
                        mayHold(lineStart, feed, end));
            }
            lineStart = feed + 1;
            searchFrom = lineStart;
        }
        held = end - lineStart;
        // Keeping held within MaxJournalLineBytes is what lets the next read fit into the buffer.
        if (skippingLongLine || held > MaxJournalLineBytes) {
            skippingLongLine = true;
            held = 0;
        } else if (held > 0 && lineStart != data) {
            std::memmove(buffer.data(), lineStart, size_t(held));
        }
    }
    // A last line without its line feed: a write cut short, or one still
    // being written.
    if (skippingLongLine) {
        deliver({}, true, false);
    } else if (held > 0) {
        const char* begin = buffer.constData();
        name.forget();
        escape.forget();
        // Here the search is bounded by the line itself, since no later line follows it.
        deliver(withoutCarriageReturn(begin, begin + held), false,
                mayHold(begin, begin + held, begin + held));
    }
    // bytes may be less than the limit if the file shrank while it was being read.
    return scan;
}

} // namespace tally
