#pragma once

#include "vba/FormatCompiled.h"
#include "vba/FormatTokenizer.h"
#include "vba/LocaleProfile.h"

#include <vector>

namespace tally::vba::fmt {

// The locale's short date, long date and long time, which a section shows
// through one item each (ddddd, dddddd, ttttt) and General Date falls back
// on. Compiled once per expression.
struct LocalePatterns {
    explicit LocalePatterns(const LocaleProfile& locale);

    const std::vector<DateItem>& of(DateField f) const {
        return f == DateField::ShortDate  ? shortDate
               : f == DateField::LongDate ? longDate
                                          : longTime;
    }

    std::vector<DateItem> shortDate;
    std::vector<DateItem> longDate;
    std::vector<DateItem> longTime;
};

// A date or time section: its fields, separators and literal text, with m
// and mm resolved to the month or the minute and the hours on the 12-hour
// clock when the section shows AM/PM.
DateSection compileDateSection(const Units& units, const LocalePatterns& patterns);

// A full month name in the same list as a day number takes the form used
// after a day ("15 декабря"). The one place that decides it, for every
// finished list: the sections and the locale's own patterns alike.
void useGenitiveAfterDay(std::vector<DateItem>& items, const LocalePatterns& patterns);

} // namespace tally::vba::fmt
