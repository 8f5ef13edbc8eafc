#include "services/desktop/SystemBeep.h"

#include <QApplication>

namespace tally::desktop {

void SystemBeep::Beep() {
    QApplication::beep();
}

} // namespace tally::desktop
