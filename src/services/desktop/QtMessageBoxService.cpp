#include "services/desktop/QtMessageBoxService.h"

#include "services/desktop/StyledMessageBox.h"

namespace tally::desktop {

int QtMessageBoxService::ShowMessage(QWidget* owner, const QString& text, int style) {
    return execStyledMessageBox(owner, text, QString(), style);
}

} // namespace tally::desktop
