#pragma once

#include <QString>

namespace tally {

// The text without leading and trailing blanks: spaces, tabs, line feeds,
// carriage returns and no-break spaces. What the program trims every typed
// or loaded name, value and format with.
QString trimmedBlanks(const QString& text);

} // namespace tally
