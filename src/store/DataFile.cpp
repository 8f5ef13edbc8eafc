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

namespace tally {

namespace {

QString keptSuffix(KeptCopyKind kind) {
    return kind == KeptCopyKind::Unreadable ? QStringLiteral(".unreadable-")
                                            : QStringLiteral(".skipped-rows-");
}

// Deletes all but the newest MaxKeptCopies of the kind. The names sort by
// the time they carry ("-2", "-3" after the plain one of the same second).
void pruneKeptCopies(const QString& path, KeptCopyKind kind) {
    const QFileInfo info(path);
    const QString prefix = info.fileName() + keptSuffix(kind);
    QDir folder(info.absolutePath());
    QStringList kept;
    for (const QString& name : folder.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        if (name.startsWith(prefix))
            kept << name;
    }
    std::sort(kept.begin(), kept.end(), [&prefix](const QString& a, const QString& b) {
        const QStringView sa = QStringView(a).mid(prefix.size());
        const QStringView sb = QStringView(b).mid(prefix.size());
        // yyyyMMdd-HHmmss first, then the number after it (none counts as 1).
        const int byTime = sa.left(15).compare(sb.left(15));
        if (byTime != 0)
            return byTime < 0;
        const auto number = [](QStringView rest) {
            return rest.size() > 16 ? rest.mid(16).toInt() : 1;
        };
        return number(sa) < number(sb);
    });
    for (qsizetype i = 0; i + MaxKeptCopies < kept.size(); ++i)
        folder.remove(kept.at(i));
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
                                      FileVersion* version) {
    struct stat opened {};
    Result<QByteArray> bytes = readRegularFileOrError(path, MaxDataFileSize, &opened);
    if (!bytes)
        return bytes.error();
    if (version)
        *version = FileVersion::of(opened);
    return loadDataDocument(bytes.value(), locale);
}

Result<QVector<NumberItem>> readDataFile(const QString& path, const vba::LocaleProfile& locale) {
    Result<DataDocument> loaded = readDataDocument(path, locale);
    if (!loaded)
        return loaded.error();
    return std::move(loaded.value().items);
}

Status writeDataFile(const QString& path, const QVector<NumberItem>& items) {
    return writeFileAtomically(path, serializeDataDocument(items));
}

Result<QString> keepFileAside(const QString& path, KeptCopyKind kind, const QDateTime& when) {
    // Kept beside the file the save will replace, so a link stays on the
    // same file system.
    const QString source = atomicWriteTarget(path);
    const QString base =
        source + keptSuffix(kind) + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QByteArray nativeSource = QFile::encodeName(source);
    // After every copy kept in the same second, also one pruned already, so
    // the names keep sorting by age.
    const auto nameFor = [&base](int n) {
        return n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
    };
    int number = 1;
    {
        const QFileInfo baseInfo(base);
        const QString baseName = baseInfo.fileName();
        for (const QString& name :
             QDir(baseInfo.absolutePath()).entryList(QDir::Files | QDir::System | QDir::Hidden)) {
            if (name == baseName) {
                number = qMax(number, 2);
            } else if (name.startsWith(baseName + QLatin1Char('-'))) {
                bool isNumber = false;
                const int n = QStringView(name).mid(baseName.size() + 1).toInt(&isNumber);
                if (isNumber)
                    number = qMax(number, n + 1);
            }
        }
    }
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
