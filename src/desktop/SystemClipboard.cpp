/*
 * Writes to and clears the system clipboard as plain text. Both fail with ErrClipboard when there
 * is no GUI application object, and a write also fails when the text does not read back unchanged.
 */
#include "desktop/SystemClipboard.h"

#include "desktop/DesktopTexts.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tally::desktop {

namespace {
// Null when no application object exists or it is not a QGuiApplication;
// QGuiApplication::clipboard needs one.
QClipboard* clipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

Error unavailable() {
    return {SystemClipboard::ErrClipboard, QString::fromUtf8(texts::ClipboardUnavailable)};
}
} // namespace

Status SystemClipboard::clearClipboard() {
    QClipboard* board = clipboard();
    if (!board)
        return unavailable();
    board->clear(QClipboard::Clipboard);
    return {};
}

Status SystemClipboard::setClipboardText(const QString& text) {
    QClipboard* board = clipboard();
    if (!board)
        return unavailable();
    board->setText(text, QClipboard::Clipboard);
    // Compares with the text just written, so a write the desktop dropped or altered is reported
    // as refused.
    if (board->text(QClipboard::Clipboard) != text) {
        return Error{ErrClipboard, QString::fromUtf8(texts::ClipboardRefused)};
    }
    return {};
}

} // namespace tally::desktop
