/*
 * Keeps journal entries in one append-only file per UTC year beside the data file, and finds those
 * files again. appendJournalEntries splits the entries into runs of one year and hands each run to
 * appendToFile. appendToFile opens or creates the file through openForAppend, checks that it is a
 * regular file, adds a missing final line feed and syncs the data to the disk, and for a new file
 * its folder too. Two helpers give the user name and host name an entry records.
 */
#include "store/JournalFile.h"

#include "support/FileDescriptor.h"
#include "support/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tally {

namespace {

constexpr char JournalInfix[] = ".journal-";
constexpr char JournalSuffix[] = ".jsonl";

// Opens the year's file for appending: an existing file as it is, else a new
// one created exclusively (so a file another writer created a moment ago is
// simply opened). O_NONBLOCK: a pipe put in its place would otherwise wait
// for a reader; the caller refuses anything but a regular file.
int openForAppend(const QByteArray& native, bool& created) {
    constexpr int Flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    // An open that fails with ENOENT followed by a create that fails with EEXIST means another
    // writer created the file in between; the loop retries and, after three such races, gives up
    // with EEXIST.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(native.constData(), Flags);
        if (fd >= 0 || errno != ENOENT) {
            created = false;
            return fd;
        }
        // Mode 0600 applies only when the file is created here.
        const int fresh = ::open(native.constData(), Flags | O_CREAT | O_EXCL, 0600);
        if (fresh >= 0 || errno != EEXIST) {
            created = fresh >= 0;
            return fresh;
        }
    }
    errno = EEXIST;
    return -1;
}

Status appendToFile(const QString& path, QByteArray bytes) {
    const QByteArray native = QFile::encodeName(path);
    bool created = false;
    const ScopedFd fd(openForAppend(native, created));
    if (fd.get() < 0)
        return fileAccessError(path, systemErrorText(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return fileAccessError(path, systemErrorText(errno));
    if (!S_ISREG(st.st_mode))
        return fileAccessError(path, QStringLiteral("not a regular file"));
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    // A write cut short by a kill or a full disk leaves a line without its
    // line feed; the next entry must not be glued to it. Writers hold the
    // writers' lock, so the end does not move under us.
    if (st.st_size > 0) {
        char last = '\n';
        // If the last byte cannot be read, the bytes are written unchanged.
        if (::pread(fd.get(), &last, 1, st.st_size - 1) == 1 && last != '\n')
            bytes.prepend('\n');
    }
    if (!writeAllBytes(fd.get(), bytes.constData(), bytes.size()) || ::fsync(fd.get()) != 0)
        return fileAccessError(path, systemErrorText(errno));
    // A new file's directory entry lasts a crash only once the folder is synced as well.
    if (created) {
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        const ScopedFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() < 0 || ::fsync(dir.get()) != 0)
            return fileAccessError(path, systemErrorText(errno));
    }
    return {};
}

int yearOf(const JournalEntry& entry) {
    // The first four characters of the time, which are the year in the journal's time form.
    return entry.time.left(4).toInt();
}

} // namespace

QString journalPathFor(const QString& dataFilePath, int year) {
    // Example: year 987 gives "….journal-0987.jsonl".
    return dataFilePath + QLatin1String(JournalInfix) +
           QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) +
           QLatin1String(JournalSuffix);
}

QVector<JournalYearFile> journalFilesFor(const QString& dataFilePath) {
    const QFileInfo data(dataFilePath);
    const QString prefix = data.fileName() + QLatin1String(JournalInfix);
    const QRegularExpression shape(QLatin1Char('^') + QRegularExpression::escape(prefix) +
                                   QStringLiteral("([0-9]{4})") +
                                   QRegularExpression::escape(QLatin1String(JournalSuffix)) +
                                   QLatin1Char('$'));
    QVector<JournalYearFile> files;
    const QDir folder = data.absoluteDir();
    // The glob only narrows the listing: entries of any type are listed, hidden ones included.
    const QStringList names =
        folder.entryList({prefix + QLatin1Char('*')}, QDir::AllEntries | QDir::System |
                                                          QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = shape.match(name);
        // The exact pattern drops names such as a five-digit year or an extra suffix after .jsonl.
        if (match.hasMatch())
            files.append({match.captured(1).toInt(), folder.filePath(name)});
    }
    std::sort(files.begin(), files.end(),
              [](const JournalYearFile& a, const JournalYearFile& b) { return a.year < b.year; });
    return files;
}

Status appendJournalEntries(const QString& dataFilePath, const QVector<JournalEntry>& entries) {
    qsizetype from = 0;
    while (from < entries.size()) {
        const int year = yearOf(entries.at(from));
        QByteArray bytes;
        qsizetype to = from;
        // Consecutive entries of one year go out in one write; entries from 2025, 2026 and 2025
        // give three appends.
        for (; to < entries.size() && yearOf(entries.at(to)) == year; ++to)
            bytes += encodeJournalLine(entries.at(to));
        const Status appended = appendToFile(journalPathFor(dataFilePath, year), bytes);
        // After a failure the earlier runs stay written and the later ones are not tried.
        if (!appended)
            return appended;
        from = to;
    }
    return {};
}

QString journalUserName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may report no limit (-1), in which case a 16384-byte buffer is used.
    QByteArray buffer(size > 0 ? qsizetype(size) : 16384, '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), size_t(buffer.size()), &found) == 0 &&
        found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    // When the password lookup fails, LOGNAME is used, then USER, then the numeric effective uid.
    const QString fromEnvironment = qEnvironmentVariable("LOGNAME", qEnvironmentVariable("USER"));
    return fromEnvironment.isEmpty() ? QString::number(::geteuid()) : fromEnvironment;
}

QString journalHostName() {
    return QSysInfo::machineHostName();
}

} // namespace tally
