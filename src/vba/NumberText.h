#pragma once

#include "vba/LocaleProfile.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace tally::vba {

// A number read from text, kept exactly: no digit is lost and nothing goes
// through floating point, so rounding and range checks can be done later on
// the decimal value itself.
struct NumberText {
    enum class Base { Decimal, Hex, Octal };

    Base base = Base::Decimal;
    bool negative = false;
    // Significant digits, most significant first, as values 0..15; no leading
    // zeros, and for decimals no trailing zeros either. Empty for zero.
    std::string digits;
    // Decimals only: the value is digits x 10^exponent. Saturates far beyond
    // any range a caller can represent, so huge exponents stay harmless.
    std::int64_t exponent = 0;
};

// Reads the whole text as one number the way OLE Automation's standard
// parsing reads it for the locale (see CLng.h for the accepted forms).
// Nothing when the text is not a number or has anything left over.
std::optional<NumberText> parseNumberText(const QString& text, const LocaleProfile& locale);

} // namespace tally::vba
