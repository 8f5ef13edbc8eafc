#pragma once

#include <QString>

namespace tally {

// The text without leading and trailing blanks: spaces, tabs, line feeds,
// carriage returns and no-break spaces. What the program trims every typed
// or loaded name, value and format with.
QString trimmedBlanks(const QString& text);

// The text between double quotes, as messages name an item or a word:
// "Счёт".
QString quoted(const QString& text);

} // namespace tally
