#include "store/DataStore.h"

#include "support/AtomicFile.h"
#include "support/FileError.h"
#include "store/DataFile.h"
#include "store/JournalFile.h"
#include "store/JournalRecord.h"
#include "store/WriterLock.h"

#include <QDateTime>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>

namespace tally {

namespace {

// A temporary file this old cannot belong to a save still running: saves
// take milliseconds, and each holds the lock the sweep takes.
constexpr std::chrono::seconds StaleTemporaryAge{60};

Error unreadableFile(const QString& path) {
    return Error{err::DataFileUnreadable,
                 fileAccessError(path, QStringLiteral("the file does not load")).description};
}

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

DataStore::Poll DataStore::reloadInBackground() {
    const std::optional<FileVersion> now = fileVersionAt(m_dataFilePath);
    if (m_pending && std::chrono::steady_clock::now() - m_pending->started >= m_loadBudget) {
        // Too slow: that version counts as a file that does not load, and is
        // not read again until it changes.
        const FileVersion seen = m_pending->seen;
        m_pending.reset();
        takeLoaded(seen, Error{err::DataFileUnreadable, QStringLiteral("reading it takes too long")},
                   FileVersion{});
        Q_EMIT backgroundLoadSettled(Poll::LoadFailed);
        return Poll::LoadFailed;
    }
    if (!now)
        return Poll::Unreadable;
    if (m_version == *now) {
        // Back to the version the rows hold: whatever is being read is older.
        abandonBackgroundLoad();
        return Poll::Unchanged;
    }
    if (m_pending && m_pending->seen == *now)
        return Poll::Loading;
    sweepOnce();
    // A load of an older version still running is outdated by this one.
    m_pending = PendingLoad{++m_generation, *now, std::chrono::steady_clock::now()};
    BackgroundLoader::Request request;
    request.generation = m_pending->generation;
    request.seen = *now;
    request.path = m_dataFilePath;
    request.locale = m_locale;
    request.budget = m_loadBudget;
    request.gate = m_loadGate;
    m_loader.start(std::move(request), [this](const std::shared_ptr<LoadedVersion>& loaded) {
        takeBackgroundLoad(loaded);
    });
    return Poll::Loading;
}

void DataStore::takeBackgroundLoad(const std::shared_ptr<LoadedVersion>& loaded) {
    // A newer load, or a read or save of this store's own, came since.
    if (!m_pending || loaded->generation != m_pending->generation)
        return;
    if (m_admit && !m_admit()) {
        abandonBackgroundLoad();
        return;
    }
    // The rows it read must still be the file's: one replaced again while it
    // was read is read again, not shown for a moment.
    const FileVersion read = loaded->read == FileVersion{} ? loaded->seen : loaded->read;
    if (fileVersionAt(m_dataFilePath) != read) {
        m_pending.reset();
        if (reloadInBackground() == Poll::Loading)
            return;
        Q_EMIT backgroundLoadSettled(Poll::Unchanged);
        return;
    }
    m_pending.reset();
    const Poll outcome = takeLoaded(loaded->seen, std::move(loaded->document), loaded->read);
    Q_EMIT backgroundLoadSettled(outcome);
}

void DataStore::abandonBackgroundLoad() {
    if (!m_pending)
        return;
    // Its result, should it still come, carries a number no longer awaited.
    m_pending.reset();
    Q_EMIT backgroundLoadSettled(Poll::Unchanged);
}

DataStore::Poll DataStore::loadNewVersion(const FileVersion& seen) {
    // Read here and now: whatever a background load brings is older.
    abandonBackgroundLoad();
    FileVersion read;
    // Recorded before the read, so a version that fails to load is not read
    // again until it changes.
    m_version = seen;
    Result<DataDocument> loaded = readDataDocument(m_dataFilePath, m_locale, &read, m_loadBudget);
    return takeLoaded(seen, std::move(loaded), read);
}

DataStore::Poll DataStore::takeLoaded(const FileVersion& seen, Result<DataDocument> loaded,
                                      const FileVersion& read) {
    // A version that fails to load is not read again until it changes.
    // Whatever the last version needed kept aside is gone with it.
    m_version = seen;
    m_keep = KeepBeforeWrite::Nothing;
    if (!loaded) {
        m_loadError = loaded.error();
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

Result<std::optional<FileVersion>> DataStore::examine() const {
    struct stat st {};
    if (::stat(QFile::encodeName(m_dataFilePath).constData(), &st) == 0)
        return std::optional<FileVersion>(FileVersion::of(st));
    const int code = errno;
    // No file yet is the empty list; anything else means the file may well
    // hold rows that cannot be seen, and answering "none" would be a lie.
    if (code == ENOENT)
        return std::optional<FileVersion>();
    return Error{err::DataFileUnexaminable,
                 fileAccessError(m_dataFilePath, systemErrorText(code)).description};
}

Status DataStore::catchUp() {
    Result<std::optional<FileVersion>> now = examine();
    if (!now)
        return now.error();
    if (now.value() && m_version != *now.value()) {
        sweepOnce();
        loadNewVersion(*now.value());
    }
    if (m_loadFailed)
        return unreadableFile(m_dataFilePath);
    return {};
}

// Under the lock: the rows as the file holds them now.
Status DataStore::refreshLocked() {
    if (!m_swept) {
        m_swept = true;
        sweepTemporaryFiles(m_dataFilePath, StaleTemporaryAge);
    }
    Result<std::optional<FileVersion>> now = examine();
    if (!now)
        return now.error();
    if (now.value() && m_version != *now.value())
        loadNewVersion(*now.value());
    return {};
}

Status DataStore::refusedLossyFile() const {
    if (m_lossyFile == LossyFile::KeepAside)
        return {};
    if (m_loadFailed)
        return unreadableFile(m_dataFilePath);
    if (m_skippedRows > 0 && m_lossyFile == LossyFile::Refuse)
        return Error{err::DataFileSkippedRows,
                     QStringLiteral("%1: %2 rows could not be read and would be lost")
                         .arg(m_dataFilePath)
                         .arg(m_skippedRows)};
    return {};
}

Result<ChangeResult> DataStore::apply(const ItemOperation& operation) {
    Result<std::unique_ptr<WriterLock>> lock = WriterLock::acquire(lockFilePath(), m_lockPatience);
    if (!lock)
        return lock.error();
    if (Status fresh = refreshLocked(); !fresh)
        return fresh.error();
    if (Status refused = refusedLossyFile(); !refused)
        return refused.error();

    // The change is made on a copy and saved from it: until the save is in
    // place, the rows (and the window that shows them) hold none of it.
    const std::unique_ptr<ItemCollection> draft = m_items.detachedCopy();
    std::optional<NumberItem> before;
    if (const int row = draft->rowOf(operation.row, operation.chosen);
        row >= 0 && operation.kind != ItemOperation::Kind::Add)
        before = draft->item(row);
    const ChangeResult result = applyOperation(*draft, operation);
    // The journal entry is durable before the data file shows the change: a
    // number is never issued unrecorded. One whose save then fails is left
    // as the history's "unconfirmed" (the next entry of the item does not
    // continue it).
    if (const QVector<JournalEntry> entries =
            journalEntriesOf(operation, before, result, m_locale);
        !entries.isEmpty()) {
        if (Status recorded = appendJournalEntries(m_dataFilePath, entries); !recorded)
            return recorded.error();
        if (m_journalWritten)
            m_journalWritten();
    }
    if (!result.changed)
        return result;
    if (Status written = writeLocked(draft->items()); !written)
        return written.error();
    // The same operation on the same rows: the same rows, ids and result.
    const ChangeResult committed = applyOperation(m_items, operation);
    Q_ASSERT(committed.row == result.row && committed.item == result.item);
    return committed;
}

ChangeResult DataStore::showUnsaved(const ItemOperation& operation) {
    return applyOperation(m_items, operation);
}

Status DataStore::save() {
    Result<std::unique_ptr<WriterLock>> lock = WriterLock::acquire(lockFilePath(), m_lockPatience);
    if (!lock)
        return lock.error();
    return writeLocked(m_items.items());
}

Status DataStore::writeLocked(const QVector<NumberItem>& items) {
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
    if (Status written = writeDataFile(m_dataFilePath, items); !written) {
        // The file may be whatever it was: still the version that needs to be
        // kept, if it was one.
        return written;
    }
    // Under the lock nobody else has written since: this is our own file,
    // newer than anything a background load is reading, and it holds every
    // row.
    abandonBackgroundLoad();
    m_version = fileVersionAt(m_dataFilePath);
    m_skippedRows = 0;
    setLoadFailed(false);
    return {};
}

void DataStore::setLoadFailed(bool failed) {
    if (failed == m_loadFailed)
        return;
    m_loadFailed = failed;
    Q_EMIT loadFailedChanged(failed);
}

} // namespace tally
