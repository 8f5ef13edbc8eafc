/*
 * Shows an Error in a modal critical message box. The caller's message goes in first, followed by
 * the line built by describe, and the chosen button is mapped back to an ErrorChoice.
 */
#include "desktop/MessageBoxErrorReporter.h"

#include "desktop/DesktopTexts.h"
#include "desktop/StyledMessageBox.h"

namespace tally::desktop {

QString MessageBoxErrorReporter::describe(const Error& error) {
    return texts::errorLine(error.number, error.description);
}

ErrorChoice MessageBoxErrorReporter::showError(const Error& error, ErrorButtons buttons,
                                               const QString& message) {
    // RetryCancel offers Retry and Cancel; every other ErrorButtons value offers OK alone.
    const QMessageBox::StandardButtons offered =
        buttons == ErrorButtons::RetryCancel ? QMessageBox::Retry | QMessageBox::Cancel
                                             : QMessageBox::StandardButtons(QMessageBox::Ok);
    switch (
        execStyledMessageBox(nullptr, message, describe(error), QMessageBox::Critical, offered)) {
    case QMessageBox::Retry:
        return ErrorChoice::Retry;
    case QMessageBox::Cancel:
        return ErrorChoice::Cancel;
    // Any other answer, OK included, is reported as Ok.
    default:
        return ErrorChoice::Ok;
    }
}

} // namespace tally::desktop
