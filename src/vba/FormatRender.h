#pragma once

#include "vba/FormatCompiled.h"
#include "vba/LocaleProfile.h"

namespace tally::vba::fmt {

// Applies a compiled expression to one value. Never fails: a value that
// cannot be a date gives its plain decimal text.
QString render(const CompiledFormat& format, qint32 value, const LocaleProfile& locale);

// Serial day numbers of 1 January 100 and 31 December 9999, the range of
// dates; 0 is 30 December 1899.
inline constexpr qint32 FirstDateSerial = -657434;
inline constexpr qint32 LastDateSerial = 2958465;

// Week of the year of a date, and day of the week (1 = firstDay).
int weekdayNumber(int dayOfWeekFromSunday, int firstDay);
int weekOfYear(int year, int dayOfYear, int dayOfWeekFromSunday, int firstDay, int firstWeek);

} // namespace tally::vba::fmt
