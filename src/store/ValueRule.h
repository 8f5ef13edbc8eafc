#pragma once

#include "support/Error.h"
#include "vba/LocaleProfile.h"

#include <QString>
#include <optional>

namespace tally {

// Text to value: VBA's CLng of the text in the given locale, then negatives
// refused with -2147221504 "Значение не может быть меньше нуля.". Callers
// trim the text first.
Result<qint32> parseItemValue(const QString& text,
                              const vba::LocaleProfile& locale = vba::LocaleProfile::current());

enum class StepDirection { Up, Down };

// Raise or lower by one within 0..2147483647; nothing when the step is
// refused at the bound.
std::optional<qint32> stepValue(qint32 value, StepDirection direction);

} // namespace tally
