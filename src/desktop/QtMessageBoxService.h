/*
 * Declares the message box service that RealDesktopServices builds, backed by the styled message
 * box.
 */
#pragma once

#include "desktop/DesktopServices.h"

namespace tally::desktop {

class QtMessageBoxService : public MessageBoxService {
public:
    QMessageBox::StandardButton
    showMessage(QWidget* owner, const QString& text, MessageIcon icon,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok) override;
};

} // namespace tally::desktop
