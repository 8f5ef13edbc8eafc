#pragma once

#include "vba/FormatCompiled.h"
#include "vba/FormatTokenizer.h"

namespace tally::vba::fmt {

// A number section: digit placeholders, the decimal point, grouping and
// scaling commas, percent, exponent and literal text.
NumberSection compileNumberSection(const Units& units);

} // namespace tally::vba::fmt
