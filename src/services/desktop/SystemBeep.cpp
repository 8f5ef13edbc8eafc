#include "services/desktop/SystemBeep.h"

#include <QApplication>

namespace tally::desktop {

void SystemBeep::beep() {
    QApplication::beep();
}

} // namespace tally::desktop
