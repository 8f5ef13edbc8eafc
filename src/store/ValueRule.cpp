/*
 * Turns text into a non-negative 32-bit item value, and raises or lowers a value by one without
 * leaving 0..2147483647.
 */
#include "store/ValueRule.h"

#include "vba/CLng.h"

#include <limits>

namespace tally {

Result<qint32> parseItemValue(const QString& text, const vba::LocaleProfile& locale) {
    Result<qint32> converted = vba::CLng(text, locale);
    if (!converted)
        return converted;
    if (converted.value() < 0)
        return err::negativeValue();
    return converted;
}

std::optional<qint32> stepValue(qint32 value, StepDirection direction) {
    if (direction == StepDirection::Up) {
        // Raising the maximum would overflow, so the step is refused.
        if (value >= std::numeric_limits<qint32>::max())
            return std::nullopt;
        return value + 1;
    }
    // For example, 1 lowers to 0, and 0 gives nothing.
    if (value <= 0)
        return std::nullopt;
    return value - 1;
}

} // namespace tally
