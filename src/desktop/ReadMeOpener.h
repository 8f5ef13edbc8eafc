#pragma once

#include "desktop/DesktopServices.h"

#include <QStringList>
#include <QUrl>
#include <functional>

namespace tally::desktop {

// Opens the read-me document in the user's viewer as a document (never run
// as a program). It is looked for next to the running binary, then where the
// program is installed, then in the source tree; when it is nowhere, the
// user is told where it was looked for. A desktop with no viewer for HTML
// files gets the read-me in a window of the program's own, so help always
// shows.
class ReadMeOpener : public ReadMeService {
public:
    using UrlOpener = std::function<bool(const QUrl&)>;
    // Shows the file in the program's own window; false when it cannot.
    using OwnViewer = std::function<bool(const QString& path)>;

    static constexpr char FileName[] = "tallyroll-readme.ru.html";

    // The folders searched by default, in order, without duplicates.
    static QStringList defaultFolders();

    explicit ReadMeOpener(MessageBoxService* messages, QStringList folders = defaultFolders(),
                          UrlOpener opener = {}, OwnViewer ownViewer = {});

    bool openReadMe() override;

    // The document's path, or the empty text when no folder holds it.
    QString findReadMe() const;

private:
    MessageBoxService* m_messages;
    QStringList m_folders;
    UrlOpener m_opener;
    OwnViewer m_ownViewer;
};

} // namespace tally::desktop
