#pragma once

// S("…"): a QString from a UTF-8 literal, short enough to keep table rows of
// Cyrillic and symbol-heavy text on one line.

#include <QString>

#define S(text) QString::fromUtf8(text)
