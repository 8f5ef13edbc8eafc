#include "desktop/ReadMeWindow.h"

#include "desktop/DesktopTexts.h"
#include "support/RegularFile.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

namespace tally::desktop {

namespace {
// The read-me is a few dozen KiB; anything far larger is not it.
constexpr qint64 ReadMeMaxBytes = 4 * 1024 * 1024;
constexpr int WindowWidth = 760;
constexpr int WindowHeight = 600;
} // namespace

QTextBrowser* showReadMeWindow(const QString& path) {
    const std::optional<QByteArray> html = readRegularFile(path, ReadMeMaxBytes);
    if (!html)
        return nullptr;
    auto* browser = new QTextBrowser;
    browser->setObjectName(QStringLiteral("readMeWindow"));
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setOpenExternalLinks(true);
    // Relative pictures and links resolve beside the file.
    browser->setSearchPaths({QFileInfo(path).absolutePath()});
    browser->setHtml(QString::fromUtf8(*html));
    const QString title = browser->documentTitle();
    browser->setWindowTitle(title.isEmpty() ? QString::fromUtf8(texts::ReadMeWindowTitle) : title);
    browser->resize(WindowWidth, WindowHeight);
    browser->show();
    browser->raise();
    browser->activateWindow();
    return browser;
}

} // namespace tally::desktop
