/*
 * Looks for the read-me in its folder list, where the first readable match wins. It then tries the
 * desktop's URL opener, and the program's own window only when that fails. When the file is found
 * nowhere or cannot be shown, a message box says so. Empty function arguments are replaced by the
 * real opener and viewer.
 */
#include "desktop/ReadMeOpener.h"

#include "AppInfo.h"
#include "desktop/DesktopTexts.h"
#include "desktop/ReadMeWindow.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace tally::desktop {

QStringList ReadMeOpener::defaultFolders() {
    QStringList folders;
    // cleanPath runs before the duplicate check, so /opt/t/bin/../share/doc/tallyroll and
    // /opt/t/share/doc/tallyroll count as one folder.
    const auto add = [&folders](const QString& folder) {
        const QString clean = QDir::cleanPath(folder);
        if (!folders.contains(clean))
            folders << clean;
    };
    // applicationDirPath needs a running application, so the folder beside the binary is left out
    // without one.
    if (QCoreApplication::instance())
        add(QCoreApplication::applicationDirPath() + QLatin1String("/../share/doc/tallyroll"));
    add(QString::fromUtf8(appinfo::InstallDataDir) + QLatin1String("/doc/tallyroll"));
    add(QString::fromUtf8(appinfo::SourceDir) + QLatin1String("/src/resources/doc"));
    return folders;
}

ReadMeOpener::ReadMeOpener(MessageBoxService* messages, QStringList folders, UrlOpener opener,
                           OwnViewer ownViewer)
    : m_messages(messages), m_folders(std::move(folders)), m_opener(std::move(opener)),
      m_ownViewer(std::move(ownViewer)) {
    if (!m_opener)
        m_opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (!m_ownViewer)
        m_ownViewer = [](const QString& path) { return showReadMeWindow(path) != nullptr; };
}

QString ReadMeOpener::findReadMe() const {
    for (const QString& folder : m_folders) {
        const QFileInfo info(QDir(folder).filePath(QString::fromLatin1(FileName)));
        // Only a readable regular file is accepted; a folder with that name is skipped.
        if (info.isFile() && info.isReadable())
            return info.absoluteFilePath();
    }
    return {};
}

bool ReadMeOpener::openReadMe() {
    const QString path = findReadMe();
    if (path.isEmpty()) {
        // With no message service, a missing file is reported only through the false return value.
        if (m_messages) {
            QString text = texts::readMeNotFound(QString::fromLatin1(FileName));
            for (const QString& folder : m_folders)
                text += QLatin1Char('\n') + QDir::toNativeSeparators(folder);
            m_messages->showMessage(nullptr, text, MessageIcon::Information);
        }
        return false;
    }
    // The short-circuit asks the own viewer only when the desktop opener returns false.
    if (m_opener(QUrl::fromLocalFile(path)) || m_ownViewer(path))
        return true;
    if (m_messages) {
        m_messages->showMessage(nullptr, texts::readMeNotOpened(QDir::toNativeSeparators(path)),
                                MessageIcon::Stop);
    }
    return false;
}

} // namespace tally::desktop
