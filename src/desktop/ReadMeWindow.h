#pragma once

#include <QString>

class QTextBrowser;

namespace tally::desktop {

// The read-me in a window of the program's own, for a desktop that has no
// viewer for HTML files: a read-only browser that follows the document's
// own anchors and hands outside links to the desktop. Non-modal, and gone
// when closed. Nullptr when the file cannot be read (not a regular file, or
// larger than any read-me).
QTextBrowser* showReadMeWindow(const QString& path);

} // namespace tally::desktop
