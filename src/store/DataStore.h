#pragma once

#include "support/Error.h"
#include "vba/LocaleProfile.h"
#include "store/BackgroundLoad.h"
#include "store/FileVersion.h"
#include "store/ItemCollection.h"
#include "store/ItemOperation.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace tally {

namespace err {
// Refusals of a change to a file that would lose what it holds, and a file
// that cannot be examined at all: vbObjectError + 2, + 3, + 4.
inline constexpr qint32 DataFileUnreadable = -2147221502;
inline constexpr qint32 DataFileSkippedRows = -2147221501;
inline constexpr qint32 DataFileUnexaminable = -2147221500;
} // namespace err

// The data file's procedures. reloadIfChanged is the change watch's poll;
// apply is how every change reaches the file, as one transaction: one writer
// at a time (WriterLock), on the rows as the file holds them now, so several
// copies of the program (or a command line) on one file keep every step, and
// a change that fails leaves nothing of itself behind. The window owns the
// timer and the dialogs. Qt Core only: a process without a window uses it
// the same way with an ItemCollection of its own.
class DataStore : public QObject {
    Q_OBJECT
public:
    using FileTime = std::filesystem::file_time_type;
    enum class Poll {
        Unreadable, // the file could not be queried: nothing changed
        Unchanged,  // same version as last seen: the file was not read
        Loaded,     // new version, file loaded, collection replaced
        LoadFailed, // new version, file did not load: rows kept, red state
        Loading,    // new version, being read in the background (reloadInBackground)
    };
    Q_ENUM(Poll)
    // What a change does with a file that did not load, or loaded without
    // some of its rows. Writing over it keeps it aside first (keepFileAside).
    enum class LossyFile {
        KeepAside,       // write over either (the window, which tells the user)
        Refuse,          // refuse both (a command line)
        DropSkippedRows, // refuse a file that did not load, write over skipped rows
    };
    // How long a change waits for another writer before it fails.
    static constexpr std::chrono::milliseconds LockPatience{2000};

    DataStore(ItemCollection& items, QString dataFilePath,
              vba::LocaleProfile locale = vba::LocaleProfile::current(), QObject* parent = nullptr);

    const QString& dataFilePath() const { return m_dataFilePath; }
    QString lockFilePath() const;
    void setLossyFile(LossyFile policy) { m_lossyFile = policy; }
    void setLockPatience(std::chrono::milliseconds patience) { m_lockPatience = patience; }
    // The version of the file last loaded, failed to load or saved.
    const std::optional<FileVersion>& lastVersion() const { return m_version; }
    // Its modification time (the clock's epoch before the first one).
    FileTime lastFileTime() const;
    // True after the last load failed, until the next one succeeds or this
    // store writes a good file in its place.
    bool loadFailed() const { return m_loadFailed; }
    // Why the last load failed (while loadFailed()).
    const Error& loadError() const { return m_loadError; }
    // Rows the last successful load skipped.
    int skippedRows() const { return m_skippedRows; }
    // Where the last save kept the file that had failed to load, or that had
    // skipped rows (empty when no save had to).
    const QString& unreadableCopyPath() const { return m_unreadableCopyPath; }
    const QString& skippedRowsCopyPath() const { return m_skippedRowsCopyPath; }

    // One stat() when nothing changed; reads the file when its version (see
    // FileVersion) differs from the last one seen. The first call also sweeps
    // temporary files a killed save left, when no other writer is busy.
    Poll reloadIfChanged();
    // The window's poll: the same, but a new version is read on a worker
    // thread (BackgroundLoader), so the thread that calls it goes on
    // answering; Loading, and backgroundLoadSettled when the rows are in.
    // What the worker read is taken only when it is still the file's version
    // and nothing newer reached the rows meanwhile (a load or save of this
    // store's own, or a newer background load): a stale result is dropped,
    // and one the file outgrew while it was read is read again. A load still
    // running when a poll finds it past the load budget fails as too slow:
    // the version counts as unreadable, and the worker is left to end on its
    // own, its result dropped.
    Poll reloadInBackground();
    // A background load has been started and not yet taken or dropped.
    bool loadInFlight() const { return m_pending.has_value(); }
    void setLoadBudget(std::chrono::milliseconds budget) { m_loadBudget = budget; }
    // Asked when a background result arrives: false drops it, and the next
    // poll reads the file again (the window refuses while a command's dialog
    // is open, as its poll does).
    void setBackgroundLoadAdmission(std::function<bool()> admit) { m_admit = std::move(admit); }
    // Run on each worker between its read and its delivery; tests hold the
    // worker with it.
    void setLoadGate(std::function<void()> gate) { m_loadGate = std::move(gate); }

    // A reader's catch-up before it answers: reloadIfChanged (which reads
    // the file itself, should a background load of it be running), then an Error
    // when the file exists but cannot be examined (a symbolic link loop, a
    // folder closed to us: err::DataFileUnexaminable) or the version on disk
    // did not load (err::DataFileUnreadable). A missing file is no error.
    Status catchUp();

    // The one change path, a transaction: takes the writers' lock, reloads
    // when the file changed since it was last seen (the usual model reset),
    // applies the operation to a copy of those rows, saves the copy, and only
    // then makes the same change to the rows (one change signal) and records
    // the file's version; the lock is released last. An operation that
    // changes nothing (its row gone, a step at the bound, a copy) saves
    // nothing. An operation that did something (a RecordCopy too) appends
    // its journal entry, flushed to the disk, between the change on the copy
    // and the save: a journal that cannot be written fails the change before
    // the data file is touched. Changes loaded from the file are not
    // recorded: whoever made them did. On any Error (the lock's, the
    // journal's, the save's, a file this store's LossyFile refuses) the rows
    // hold nothing of the operation, so applying it again is a new
    // transaction on fresh rows, never a second copy.
    Result<ChangeResult> apply(const ItemOperation& operation);
    // For tests of a writer killed mid-change: called in apply after the
    // journal entry is written, before the data file is saved.
    void setJournalWrittenHook(std::function<void()> hook) { m_journalWritten = std::move(hook); }

    // The window's one exception: after the user cancelled a change that
    // failed, the change stays shown in the rows, unsaved. The change watch
    // treats the rows as before: a new version of the file replaces them, and
    // otherwise the next change saves them with its own.
    ChangeResult showUnsaved(const ItemOperation& operation);

    // Writes the rows as they are under the writers' lock. Before the first
    // write over a file that failed to load or skipped rows, that file is
    // kept beside it (keepFileAside); a failure to keep it is reported once,
    // and the next save goes on without it.
    Status save();

Q_SIGNALS:
    void loadFailedChanged(bool failed);
    // A background load ended: Loaded or LoadFailed as reloadIfChanged tells
    // them, Unchanged when its result was dropped.
    void backgroundLoadSettled(tally::DataStore::Poll outcome);

private:
    enum class KeepBeforeWrite { Nothing, Unreadable, SkippedRows };

    Poll loadNewVersion(const FileVersion& seen);
    Poll takeLoaded(const FileVersion& seen, Result<DataDocument> loaded, const FileVersion& read);
    void takeBackgroundLoad(const std::shared_ptr<LoadedVersion>& loaded);
    void abandonBackgroundLoad();
    Result<std::optional<FileVersion>> examine() const;
    Status refreshLocked();
    Status refusedLossyFile() const;
    Status writeLocked(const QVector<NumberItem>& items);
    void sweepOnce();
    void setLoadFailed(bool failed);

    ItemCollection& m_items;
    QString m_dataFilePath;
    vba::LocaleProfile m_locale;
    std::optional<FileVersion> m_version;
    bool m_loadFailed = false;
    Error m_loadError;
    int m_skippedRows = 0;
    bool m_swept = false;
    // The version on disk (m_version) must be kept aside before it is
    // replaced. Cleared by any new version and by a kept copy.
    KeepBeforeWrite m_keep = KeepBeforeWrite::Nothing;
    LossyFile m_lossyFile = LossyFile::KeepAside;
    std::chrono::milliseconds m_lockPatience = LockPatience;
    QString m_unreadableCopyPath;
    QString m_skippedRowsCopyPath;
    std::function<void()> m_journalWritten;

    // The background load the store waits for, if any.
    struct PendingLoad {
        quint64 generation = 0;
        FileVersion seen;
        std::chrono::steady_clock::time_point started;
    };
    std::optional<PendingLoad> m_pending;
    quint64 m_generation = 0;
    std::chrono::milliseconds m_loadBudget = MaxDataLoadTime;
    std::function<bool()> m_admit;
    std::function<void()> m_loadGate;
    // Destroyed first (declared last): from then on no worker delivers here.
    BackgroundLoader m_loader{this};
};

} // namespace tally
