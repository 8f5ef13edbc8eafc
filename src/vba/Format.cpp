/*
 * Checks the week arguments and fills in any left at 0, answers an empty pattern with the plain
 * decimal text, and otherwise takes the compiled form from this thread's cache and renders the
 * value with it. FormatItemValue is Format with Sunday and 1 January fixed.
 */
#include "vba/Format.h"

#include "vba/FormatCache.h"
#include "vba/FormatRender.h"

namespace tally::vba {

Result<QString> Format(qint32 value, const QString& pattern, const LocaleProfile& locale,
                       FirstDayOfWeek firstDay, FirstWeekOfYear firstWeek) {
    int day = int(firstDay);
    int week = int(firstWeek);
    // The range check comes before the pattern is looked at, so even an empty pattern fails with
    // day 8.
    if (day < 0 || day > 7 || week < 0 || week > 3)
        return err::invalidProcedureCall();
    // The resolved numbers are what the cache is keyed on, so System and the locale's own setting
    // share one entry.
    if (day == 0)
        day = locale.firstDayOfWeek;
    if (week == 0)
        week = locale.firstWeekOfYear;
    // For example, -42 gives "-42", and nothing is compiled.
    if (pattern.isEmpty())
        return QString::number(value);
    const std::shared_ptr<const fmt::CompiledFormat> compiled =
        fmt::FormatCache::forThisThread().get(pattern, locale, day, week);
    return fmt::render(*compiled, value, locale);
}

Result<QString> FormatItemValue(qint32 value, const QString& copyFormat,
                                const LocaleProfile& locale) {
    return Format(value, copyFormat, locale, FirstDayOfWeek::Sunday, FirstWeekOfYear::Jan1);
}

} // namespace tally::vba
