#pragma once

#include "support/Error.h"
#include "vba/LocaleProfile.h"
#include "store/FileVersion.h"
#include "store/ItemCollection.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace tally {

// The data file's procedures. reloadIfChanged is the change watch's poll;
// applyChange is how every change reaches the file: one writer at a time
// (WriterLock), on the rows as the file holds them now, so several copies of
// the program (or a command line) on one file keep every step. The window
// owns the timer and the dialogs. Qt Core only: a process without a window
// uses it the same way with an ItemCollection of its own.
class DataStore : public QObject {
    Q_OBJECT
public:
    using FileTime = std::filesystem::file_time_type;
    // A change to the rows: returns true when it changed something to save.
    using Change = std::function<bool(ItemCollection&)>;
    enum class Poll {
        Unreadable, // the file could not be queried: nothing changed
        Unchanged,  // same version as last seen: the file was not read
        Loaded,     // new version, file loaded, collection replaced
        LoadFailed, // new version, file did not load: rows kept, red state
    };
    // How long a change waits for another writer before it fails.
    static constexpr std::chrono::milliseconds LockPatience{2000};

    DataStore(ItemCollection& items, QString dataFilePath,
              vba::LocaleProfile locale = vba::LocaleProfile::current(), QObject* parent = nullptr);

    const QString& dataFilePath() const { return m_dataFilePath; }
    QString lockFilePath() const;
    // The version of the file last loaded, failed to load or saved.
    const std::optional<FileVersion>& lastVersion() const { return m_version; }
    // Its modification time (the clock's epoch before the first one).
    FileTime lastFileTime() const;
    // True after the last load failed, until the next one succeeds.
    bool loadFailed() const { return m_loadFailed; }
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

    // Applies one change under the writers' lock: takes the lock, reloads
    // when the file changed since it was last seen (the usual model reset),
    // runs change on the fresh rows and, when it returns true, saves and
    // records the file's version, then releases the lock. Returns the lock's
    // or the save's Error. On an error the rows keep the change, and save()
    // (the window's Retry) writes it again, applied afresh if the file
    // changed meanwhile.
    Status applyChange(const Change& change);

    // Writes the rows under the writers' lock. After a failed applyChange
    // whose file has changed since, the file is reloaded and that change
    // applied again first, so no other writer's step is lost; otherwise the
    // rows are written as they are. Before the first write over a file that
    // failed to load or skipped rows, that file is kept beside it
    // (keepFileAside); a failure to keep it is reported once, and the next
    // save goes on without it.
    Status save();

Q_SIGNALS:
    void loadFailedChanged(bool failed);

private:
    enum class KeepBeforeWrite { Nothing, Unreadable, SkippedRows };

    Poll loadNewVersion(const FileVersion& seen);
    Status writeLocked();
    void sweepOnce();
    void setLoadFailed(bool failed);

    ItemCollection& m_items;
    QString m_dataFilePath;
    vba::LocaleProfile m_locale;
    std::optional<FileVersion> m_version;
    bool m_loadFailed = false;
    int m_skippedRows = 0;
    bool m_swept = false;
    // The version on disk (m_version) must be kept aside before it is
    // replaced. Cleared by any new version and by a kept copy.
    KeepBeforeWrite m_keep = KeepBeforeWrite::Nothing;
    // The change whose save failed, to apply again on fresh rows.
    Change m_unsaved;
    QString m_unreadableCopyPath;
    QString m_skippedRowsCopyPath;
};

} // namespace tally
