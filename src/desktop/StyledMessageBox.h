#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace tally::desktop {

// Runs a modal QMessageBox captioned with the application title, with the
// icon and the buttons given (OK, OK and Cancel, or Retry and Cancel). Texts
// are shown as plain text, never as markup. OK, or else Retry, is the
// default button; Escape and the frame's close button answer Cancel where
// there is one, else OK. Returns the button the box was closed with.
QMessageBox::StandardButton execStyledMessageBox(QWidget* owner, const QString& text,
                                                 const QString& details, QMessageBox::Icon icon,
                                                 QMessageBox::StandardButtons buttons);

} // namespace tally::desktop
