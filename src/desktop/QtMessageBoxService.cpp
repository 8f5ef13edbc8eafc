/*
 * Maps MessageIcon to a Qt box icon and shows a styled modal box, with the caller's text and an
 * empty second text.
 */
#include "desktop/QtMessageBoxService.h"

#include "desktop/StyledMessageBox.h"

namespace tally::desktop {

namespace {
// Stop maps to Critical. None falls through to NoIcon, and so does any value outside the enum.
QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

QMessageBox::StandardButton QtMessageBoxService::showMessage(QWidget* owner, const QString& text,
                                                             MessageIcon icon,
                                                             QMessageBox::StandardButtons buttons) {
    // The mask keeps only OK and Cancel, so any other button the caller asks for, Retry for
    // example, is dropped.
    return execStyledMessageBox(owner, text, QString(), boxIcon(icon),
                                buttons & (QMessageBox::Ok | QMessageBox::Cancel));
}

} // namespace tally::desktop
