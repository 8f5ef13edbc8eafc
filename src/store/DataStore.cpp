#include "store/DataStore.h"

#include "support/AtomicFile.h"
#include "store/DataFile.h"
#include "store/WriterLock.h"

#include <QDateTime>

namespace tally {

namespace {

// A temporary file this old cannot belong to a save still running: saves
// take milliseconds, and each holds the lock the sweep takes.
constexpr std::chrono::seconds StaleTemporaryAge{60};

} // namespace

DataStore::DataStore(ItemCollection& items, QString dataFilePath, vba::LocaleProfile locale,
                     QObject* parent)
    : QObject(parent), m_items(items), m_dataFilePath(std::move(dataFilePath)),
      m_locale(std::move(locale)) {}

QString DataStore::lockFilePath() const {
    return WriterLock::lockPathFor(m_dataFilePath);
}

DataStore::FileTime DataStore::lastFileTime() const {
    if (!m_version)
        return FileTime{};
    using namespace std::chrono;
    const sys_time<nanoseconds> t{seconds(m_version->modifiedSec) +
                                  nanoseconds(m_version->modifiedNsec)};
    return time_point_cast<FileTime::duration>(file_clock::from_sys(t));
}

DataStore::Poll DataStore::reloadIfChanged() {
    // The one query an unchanged file costs.
    const std::optional<FileVersion> now = fileVersionAt(m_dataFilePath);
    if (!now)
        return Poll::Unreadable;
    if (m_version == *now)
        return Poll::Unchanged;
    sweepOnce();
    return loadNewVersion(*now);
}

DataStore::Poll DataStore::loadNewVersion(const FileVersion& seen) {
    // Recorded before the read, so a version that fails to load is not read
    // again until it changes. Whatever the last version needed kept aside is
    // gone with it.
    m_version = seen;
    m_keep = KeepBeforeWrite::Nothing;
    FileVersion read;
    Result<DataDocument> loaded = readDataDocument(m_dataFilePath, m_locale, &read);
    if (!loaded) {
        m_keep = KeepBeforeWrite::Unreadable;
        setLoadFailed(true);
        return Poll::LoadFailed;
    }
    // The version of the bytes read, should the file have been replaced
    // between the query and the read.
    m_version = read;
    m_skippedRows = loaded.value().skippedRows;
    if (m_skippedRows > 0)
        m_keep = KeepBeforeWrite::SkippedRows;
    setLoadFailed(false);
    m_items.replaceAll(std::move(loaded.value().items));
    return Poll::Loaded;
}

void DataStore::sweepOnce() {
    if (m_swept)
        return;
    m_swept = true;
    // Only while no other writer is busy: a temporary file may be theirs.
    Result<std::unique_ptr<WriterLock>> lock =
        WriterLock::acquire(lockFilePath(), std::chrono::milliseconds(0));
    if (lock)
        sweepTemporaryFiles(m_dataFilePath, StaleTemporaryAge);
}

Status DataStore::applyChange(const Change& change) {
    m_unsaved = nullptr;
    Result<std::unique_ptr<WriterLock>> lock = WriterLock::acquire(lockFilePath(), LockPatience);
    if (lock) {
        if (!m_swept) {
            m_swept = true;
            sweepTemporaryFiles(m_dataFilePath, StaleTemporaryAge);
        }
        const std::optional<FileVersion> now = fileVersionAt(m_dataFilePath);
        if (now && m_version != *now)
            loadNewVersion(*now);
    }
    if (!change(m_items))
        return {};
    if (!lock) {
        m_unsaved = change;
        return lock.error();
    }
    Status written = writeLocked();
    if (!written)
        m_unsaved = change;
    return written;
}

Status DataStore::save() {
    Result<std::unique_ptr<WriterLock>> lock = WriterLock::acquire(lockFilePath(), LockPatience);
    if (!lock)
        return lock.error();
    if (m_unsaved) {
        const std::optional<FileVersion> now = fileVersionAt(m_dataFilePath);
        // The rows hold the change already unless a fresh load replaced them.
        if (now && m_version != *now && loadNewVersion(*now) == Poll::Loaded &&
            !m_unsaved(m_items)) {
            m_unsaved = nullptr;
            return {};
        }
    }
    Status written = writeLocked();
    if (written)
        m_unsaved = nullptr;
    return written;
}

Status DataStore::writeLocked() {
    if (m_keep != KeepBeforeWrite::Nothing) {
        const KeepBeforeWrite keep = m_keep;
        // Reported once: should keeping fail, the next save goes on.
        m_keep = KeepBeforeWrite::Nothing;
        // Only the very version that needed it: never a file written since
        // (by this program or another), which loaded or was never seen.
        if (fileVersionAt(m_dataFilePath) == m_version) {
            const KeptCopyKind kind = keep == KeepBeforeWrite::Unreadable
                                          ? KeptCopyKind::Unreadable
                                          : KeptCopyKind::SkippedRows;
            Result<QString> kept =
                keepFileAside(m_dataFilePath, kind, QDateTime::currentDateTime());
            if (!kept)
                return kept.error();
            (kind == KeptCopyKind::Unreadable ? m_unreadableCopyPath : m_skippedRowsCopyPath) =
                kept.value();
        }
    }
    if (Status written = writeDataFile(m_dataFilePath, m_items.items()); !written) {
        // The file may be whatever it was: still the version that needs to be
        // kept, if it was one.
        return written;
    }
    // Under the lock nobody else has written since: this is our own file.
    m_version = fileVersionAt(m_dataFilePath);
    m_skippedRows = 0;
    return {};
}

void DataStore::setLoadFailed(bool failed) {
    if (failed == m_loadFailed)
        return;
    m_loadFailed = failed;
    Q_EMIT loadFailedChanged(failed);
}

} // namespace tally
