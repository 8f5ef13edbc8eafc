#pragma once

#include "services/error/Error.h"
#include "services/vba/LocaleProfile.h"
#include "store/ItemCollection.h"

#include <QObject>
#include <QString>
#include <filesystem>

namespace tally {

// The data file's two procedures: reloadIfChanged (the change watch's poll)
// and save (one attempt to write the whole collection). The window owns the
// timer and the dialogs: it calls reloadIfChanged on each tick, stops the
// timer around a save and asks the user whether to retry a failed one.
class DataStore : public QObject {
    Q_OBJECT
public:
    using FileTime = std::filesystem::file_time_type;
    enum class Poll {
        Unreadable, // the file's time could not be read: nothing changed
        Unchanged,  // same time as lastFileTime: the file was not read
        Loaded,     // new time, file loaded, collection replaced
        LoadFailed, // new time, file did not load: rows kept, red state
    };

    DataStore(ItemCollection& items, QString dataFilePath,
              vba::LocaleProfile locale = vba::LocaleProfile::current(), QObject* parent = nullptr);

    const QString& dataFilePath() const { return m_dataFilePath; }
    FileTime lastFileTime() const { return m_lastFileTime; }
    // True after the last load failed, until the next one succeeds.
    bool loadFailed() const { return m_loadFailed; }
    // Where the last save kept the file that had failed to load (empty when
    // no save had to).
    const QString& unreadableCopyPath() const { return m_unreadableCopyPath; }

    Poll reloadIfChanged();
    // Writes the collection once; the Error of the step that failed, if one
    // did. Before the first write over a file that failed to load, that file
    // is kept beside it (keepUnreadableFile), so nothing another program
    // wrote is lost to the window's next change. After a write the file's
    // time is recorded, so the change watch does not read it back.
    Status save();

Q_SIGNALS:
    void loadFailedChanged(bool failed);

private:
    void setLoadFailed(bool failed);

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
