#pragma once

#include "desktop/DesktopServices.h"

#include <QStringList>
#include <QUrl>
#include <functional>

namespace tally::desktop {

// Opens the read-me document in the user's viewer as a document (never run
// as a program). It is looked for next to the running binary, then where the
// program is installed, then in the source tree; when it is nowhere, the
// user is told where it was looked for.
class ReadMeOpener : public ReadMeService {
public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    static constexpr char FileName[] = "tallyroll-readme.ru.html";

    // The folders searched by default, in order, without duplicates.
    static QStringList defaultFolders();

    explicit ReadMeOpener(MessageBoxService* messages, QStringList folders = defaultFolders(),
                          UrlOpener opener = {});

    bool openReadMe() override;

    // The document's path, or the empty text when no folder holds it.
    QString findReadMe() const;

private:
    MessageBoxService* m_messages;
    QStringList m_folders;
    UrlOpener m_opener;
};

} // namespace tally::desktop
