#pragma once

#include <QString>

namespace tally::desktop {

// The title every message box and dialog of the program is captioned with:
// the application name start-up gave the application object, or the
// program's built-in title when none was given.
QString applicationTitle();

} // namespace tally::desktop
