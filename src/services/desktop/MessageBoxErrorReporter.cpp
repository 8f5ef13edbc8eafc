#include "services/desktop/MessageBoxErrorReporter.h"

#include "services/desktop/StyledMessageBox.h"

namespace tally::desktop {

QString MessageBoxErrorReporter::describe(const Error& error) {
    return QStringLiteral("Ошибка %1: %2").arg(QString::number(error.number), error.description);
}

int MessageBoxErrorReporter::ShowError(const Error& error, int style, const QString& message) {
    return execStyledMessageBox(nullptr, message, describe(error), style);
}

} // namespace tally::desktop
