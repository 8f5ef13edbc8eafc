#include "store/DataFile.h"

#include "support/AtomicFile.h"
#include "support/FileError.h"
#include "support/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tally {

namespace {

QString keptSuffix(KeptCopyKind kind) {
    return kind == KeptCopyKind::Unreadable ? QStringLiteral(".unreadable-")
                                            : QStringLiteral(".skipped-rows-");
}

// A kept copy of one kind, by the sequence number its name ends with: the
// plain name "<name>.<kind>-yyyyMMdd-HHmmss" is 1, "...-HHmmss-N" is N. Each
// new copy takes a number above every copy of its kind there, so the order
// is the order they were kept in whatever the clock said at the time.
struct KeptCopy {
    QString fileName;
    qint64 sequence = 0;
};

constexpr qsizetype KeptTimeLength = 15; // yyyyMMdd-HHmmss

// The copies of the kind beside path; names of any other shape are not
// kept copies and are never pruned.
std::vector<KeptCopy> keptCopiesOf(const QString& path, KeptCopyKind kind) {
    const QFileInfo info(path);
    const QString prefix = info.fileName() + keptSuffix(kind);
    std::vector<KeptCopy> copies;
    const QStringList names = QDir(info.absolutePath())
                                  .entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : names) {
        if (!name.startsWith(prefix))
            continue;
        const QStringView rest = QStringView(name).mid(prefix.size());
        const auto digits = [](QStringView text) {
            return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            });
        };
        if (rest.size() < KeptTimeLength || rest.at(8) != u'-' || !digits(rest.left(8)) ||
            !digits(rest.mid(9, 6)))
            continue;
        if (rest.size() == KeptTimeLength) {
            copies.push_back({name, 1});
            continue;
        }
        const QStringView number = rest.mid(KeptTimeLength + 1);
        bool ok = false;
        const qint64 sequence = number.toLongLong(&ok);
        if (rest.at(KeptTimeLength) == u'-' && digits(number) && ok && sequence > 0)
            copies.push_back({name, sequence});
    }
    // Oldest first: by sequence, and copies of one sequence (kept before
    // numbers ran across seconds) by the time in their names.
    std::sort(copies.begin(), copies.end(), [](const KeptCopy& a, const KeptCopy& b) {
        return a.sequence != b.sequence ? a.sequence < b.sequence : a.fileName < b.fileName;
    });
    return copies;
}

// Deletes all but the newest MaxKeptCopies of the kind. The copy just made
// has the highest sequence, so it is never the one deleted.
void pruneKeptCopies(const QString& path, KeptCopyKind kind) {
    const std::vector<KeptCopy> copies = keptCopiesOf(path, kind);
    QDir folder(QFileInfo(path).absolutePath());
    for (std::size_t i = 0; i + MaxKeptCopies < copies.size(); ++i)
        folder.remove(copies[i].fileName);
}

// A bounded copy of a regular file, for file systems without hard links.
Status copyRegularFile(const QString& path, const QString& target) {
    Result<QByteArray> bytes = readRegularFileOrError(path, MaxDataFileSize);
    if (!bytes)
        return bytes.error();
    const QByteArray native = QFile::encodeName(target);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return fileAccessError(target, systemErrorText(errno));
    const QByteArray& data = bytes.value();
    qsizetype done = 0;
    int code = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            code = n < 0 ? errno : EIO;
            break;
        }
        done += n;
    }
    if (code == 0 && ::fsync(fd) != 0)
        code = errno;
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code != 0) {
        ::unlink(native.constData());
        return fileAccessError(target, systemErrorText(code));
    }
    return {};
}

} // namespace

Result<DataDocument> readDataDocument(const QString& path, const vba::LocaleProfile& locale,
                                      FileVersion* version, std::chrono::milliseconds budget) {
    struct stat opened {};
    Result<QByteArray> bytes = readRegularFileOrError(path, MaxDataFileSize, &opened);
    if (!bytes)
        return bytes.error();
    if (version)
        *version = FileVersion::of(opened);
    return loadDataDocument(bytes.value(), locale, budget);
}

Result<QVector<NumberItem>> readDataFile(const QString& path, const vba::LocaleProfile& locale) {
    Result<DataDocument> loaded = readDataDocument(path, locale);
    if (!loaded)
        return loaded.error();
    return std::move(loaded.value().items);
}

Status writeDataFile(const QString& path, const QVector<NumberItem>& items) {
    const QByteArray document = serializeDataDocument(items);
    // A file the reader would refuse must never replace one it reads.
    if (document.size() > MaxDataFileSize) {
        return fileAccessError(path, QStringLiteral("the data would take %1 MiB, more than the "
                                                    "%2 MiB a data file may hold; nothing was saved")
                                         .arg((document.size() + 1048575) / 1048576)
                                         .arg(MaxDataFileSize / 1048576));
    }
    return writeFileAtomically(path, document);
}

Result<QString> keepFileAside(const QString& path, KeptCopyKind kind, const QDateTime& when) {
    // Kept beside the file the save will replace, so a link stays on the
    // same file system.
    const QString source = atomicWriteTarget(path);
    const QString base =
        source + keptSuffix(kind) + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QByteArray nativeSource = QFile::encodeName(source);
    // After every copy of the kind there: its sequence is the highest.
    const auto nameFor = [&base](qint64 n) {
        return n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
    };
    const std::vector<KeptCopy> earlier = keptCopiesOf(source, kind);
    qint64 number = earlier.empty() ? 1 : earlier.back().sequence + 1;
    QString target = nameFor(number);
    for (;;) {
        const QByteArray nativeTarget = QFile::encodeName(target);
        // link() does not follow a symbolic link at the source, and never
        // opens the file: a pipe or a device is kept as it stands.
        if (::link(nativeSource.constData(), nativeTarget.constData()) == 0) {
            struct stat st {};
            // Owner-only like the data file; the link shares the old file's
            // mode, which the save is about to replace anyway.
            if (::lstat(nativeTarget.constData(), &st) == 0 && S_ISREG(st.st_mode))
                ::chmod(nativeTarget.constData(), 0600);
            break;
        }
        const int code = errno;
        if (code == EEXIST) {
            target = nameFor(++number);
            continue;
        }
        if (code == ENOENT)
            return fileAccessError(source, systemErrorText(code));
        // No hard links here (EPERM, EXDEV, EMLINK, ENOSYS): copy, bounded.
        while (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            target = nameFor(++number);
        if (Status copied = copyRegularFile(source, target); !copied)
            return copied.error();
        break;
    }
    pruneKeptCopies(source, kind);
    return target;
}

Result<QString> keepUnreadableFile(const QString& path, const QDateTime& when) {
    return keepFileAside(path, KeptCopyKind::Unreadable, when);
}

} // namespace tally
