/*
 * Converts number text to a 32-bit integer. parseNumberText reads the text for the locale. Hex and
 * octal bodies are then taken as a bit pattern, while decimal bodies are rounded half to even from
 * their exact digits before the range test.
 */
#include "vba/CLng.h"

#include "vba/NumberText.h"

#include <cstdint>
#include <limits>

namespace tally::vba {

namespace {

constexpr std::int64_t LongMin = std::numeric_limits<qint32>::min();
constexpr std::int64_t LongMax = std::numeric_limits<qint32>::max();
// More integer digits than this cannot fit a Long whatever the rounding.
constexpr std::int64_t MaxIntegerDigits = 10;

// Each digit adds four or three bits, and the pattern may fill all 32 bits, so &HFFFFFFFF
// reinterpreted as signed becomes -1 before any sign is applied.
Result<qint32> fromBitPattern(const NumberText& number) {
    const int bitsPerDigit = number.base == NumberText::Base::Hex ? 4 : 3;
    std::uint64_t bits = 0;
    for (const char digit : number.digits) {
        bits = (bits << bitsPerDigit) | static_cast<unsigned char>(digit);
        if (bits > 0xFFFF'FFFFu)
            return err::overflow();
    }
    const auto value = static_cast<qint32>(static_cast<std::uint32_t>(bits));
    if (!number.negative)
        return value;
    // Negating -2147483648 has no 32-bit result, so -&H80000000 overflows.
    if (value == std::numeric_limits<qint32>::min())
        return err::overflow();
    return -value;
}

std::int64_t integerOf(const std::string& digits, std::size_t count) {
    std::int64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = value * 10 + digits[i];
    return value;
}

Result<qint32> fromDecimal(const NumberText& number) {
    const std::string& digits = number.digits;
    if (digits.empty())
        return 0;
    const auto size = static_cast<std::int64_t>(digits.size());
    const std::int64_t integerDigits = size + number.exponent;
    // integerDigits counts the digits before the decimal point: digits "15" with exponent -1 give
    // 1. More than ten overflow here, so the multiplications below stay well inside 64 bits.
    if (integerDigits > MaxIntegerDigits)
        return err::overflow();

    std::int64_t magnitude = 0;
    if (number.exponent >= 0) {
        magnitude = integerOf(digits, digits.size());
        for (std::int64_t i = 0; i < number.exponent; ++i)
            magnitude *= 10;
    } else if (integerDigits >= 0) {
        // The exponent is negative, so cut is below the digit count and digits[cut] exists. Worked
        // example: "2.5" is digits 25, exponent -1, cut 1 and magnitude 2; it is an exact half and
        // 2 is even, so the result stays 2, while "3.5" rounds up to 4.
        const auto cut = static_cast<std::size_t>(integerDigits);
        magnitude = integerOf(digits, cut);
        // Trailing zeros are gone, so anything after the first fractional
        // digit is non-zero: a 5 followed by more digits is above one half.
        const char first = digits[cut];
        const bool beyondHalf = first > 5 || (first == 5 && cut + 1 < digits.size());
        const bool exactHalf = first == 5 && cut + 1 == digits.size();
        if (beyondHalf || (exactHalf && magnitude % 2 != 0))
            ++magnitude;
    }
    // Otherwise the value is below 0.1 and rounds to zero.

    const std::int64_t value = number.negative ? -magnitude : magnitude;
    if (value < LongMin || value > LongMax)
        return err::overflow();
    return static_cast<qint32>(value);
}

} // namespace

Result<qint32> CLng(const QString& text, const LocaleProfile& locale) {
    const std::optional<NumberText> number = parseNumberText(text, locale);
    if (!number)
        return err::typeMismatch();
    if (number->base != NumberText::Base::Decimal)
        return fromBitPattern(*number);
    return fromDecimal(*number);
}

} // namespace tally::vba
