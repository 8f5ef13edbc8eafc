#include "services/desktop/SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tally::desktop {

namespace {
QClipboard* clipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

Error unavailable() {
    return {SystemClipboard::ErrClipboard, QStringLiteral("Буфер обмена недоступен.")};
}
} // namespace

Status SystemClipboard::ClearClipboard() {
    QClipboard* board = clipboard();
    if (!board)
        return unavailable();
    board->clear(QClipboard::Clipboard);
    return {};
}

Status SystemClipboard::SetClipboardText(const QString& text) {
    QClipboard* board = clipboard();
    if (!board)
        return unavailable();
    board->setText(text, QClipboard::Clipboard);
    if (board->text(QClipboard::Clipboard) != text) {
        return Error{ErrClipboard,
                     QStringLiteral("Буфер обмена не принял текст. Так бывает, когда окно "
                                    "программы не в фокусе; повторите попытку из её окна.")};
    }
    return {};
}

} // namespace tally::desktop
