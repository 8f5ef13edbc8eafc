#pragma once

#include "services/support/ErrorReporter.h"
#include "services/vba/LocaleProfile.h"
#include "store/ItemCollection.h"

#include <QObject>
#include <QString>
#include <filesystem>

namespace tally {

// The data file's two procedures: ReloadIfChanged (the change watch's poll)
// and SaveItems (write the whole collection, Retry/Cancel through the error
// reporter). The window owns the timer: it calls ReloadIfChanged on each tick
// and stops the timer around SaveItems.
class DataStore : public QObject {
    Q_OBJECT
public:
    using FileTime = std::filesystem::file_time_type;
    enum class Poll {
        Unreadable, // the file's time could not be read: nothing changed
        Unchanged,  // same time as LastFileTime: the file was not read
        Loaded,     // new time, file loaded, collection replaced
        LoadFailed, // new time, file did not load: rows kept, red state
    };

    DataStore(ItemCollection& items, QString dataFilePath,
              vba::LocaleProfile locale = vba::LocaleProfile::current(), QObject* parent = nullptr);

    const QString& DataFilePath() const { return m_dataFilePath; }
    FileTime LastFileTime() const { return m_lastFileTime; }
    // True after the last load failed, until the next one succeeds.
    bool loadFailed() const { return m_loadFailed; }
    // Where the last save kept the file that had failed to load (empty when
    // no save had to).
    const QString& unreadableCopyPath() const { return m_unreadableCopyPath; }

    Poll ReloadIfChanged();
    // True when the file was written; false when the user chose Cancel.
    // Before the first write over a file that failed to load, that file is
    // kept beside it (KeepUnreadableFile), so nothing another program wrote
    // is lost to the window's next change.
    bool SaveItems(ErrorReporter& reporter);

Q_SIGNALS:
    void loadFailedChanged(bool failed);

private:
    void setLoadFailed(bool failed);
    Status writeOnce(const QVector<NumberItem>& items);

    ItemCollection& m_items;
    QString m_dataFilePath;
    std::filesystem::path m_fsPath;
    vba::LocaleProfile m_locale;
    FileTime m_lastFileTime{};
    bool m_loadFailed = false;
    // The file on disk is the version that failed to load and has not been
    // kept yet.
    bool m_keepBeforeWrite = false;
    QString m_unreadableCopyPath;
};

} // namespace tally
