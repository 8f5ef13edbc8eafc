#include "vba/FormatCompileDate.h"

#include <algorithm>
#include <array>

namespace tally::vba::fmt {

namespace {

void addLiteral(std::vector<DateItem>& items, QStringView text) {
    if (text.isEmpty())
        return;
    if (!items.empty() && items.back().field == DateField::Literal)
        items.back().text += text;
    else
        items.push_back({DateField::Literal, text.toString()});
}

void addLiteral(std::vector<DateItem>& items, QChar c) {
    if (!items.empty() && items.back().field == DateField::Literal)
        items.back().text += c;
    else
        items.push_back({DateField::Literal, textOf(c)});
}

// The same field twice in a row shows the same text twice (a whole number
// has one date and no time), so a run of them is one item with a count.
void addField(std::vector<DateItem>& items, DateField field) {
    if (!items.empty() && items.back().field == field) {
        ++items.back().count;
        return;
    }
    items.push_back({field});
}

// A date or time pattern in the notation the locale's own formats use
// (d, dd, M, MMMM, yyyy, h, H, mm, ss, tt, '...').
std::vector<DateItem> compileLocalePattern(const QString& pattern) {
    std::vector<DateItem> items;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted text; two quotes in a row stand for one.
            QString text;
            qsizetype k = i + 1;
            while (k < pattern.size()) {
                if (pattern.at(k) == QLatin1Char('\'')) {
                    if (k + 1 < pattern.size() && pattern.at(k + 1) == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        k += 2;
                        continue;
                    }
                    break;
                }
                text += pattern.at(k++);
            }
            addLiteral(items, text);
            i = k + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        const char a = c.unicode() < 0x80 ? char(c.unicode()) : 0;
        switch (a) {
        case 'd':
            addField(items, run == 1   ? DateField::Day
                            : run == 2 ? DateField::Day2
                            : run == 3 ? DateField::DayAbbr
                                       : DateField::DayName);
            break;
        case 'M':
            addField(items, run == 1   ? DateField::Month
                            : run == 2 ? DateField::Month2
                            : run == 3 ? DateField::MonthAbbr
                                       : DateField::MonthName);
            break;
        case 'y':
            addField(items, run == 1   ? DateField::YearShort
                            : run == 2 ? DateField::Year2
                                       : DateField::Year4);
            break;
        case 'h':
            addField(items, run == 1 ? DateField::Hour12 : DateField::Hour12Pad);
            break;
        case 'H':
            addField(items, run == 1 ? DateField::Hour : DateField::Hour2);
            break;
        case 'm':
            addField(items, run == 1 ? DateField::Minute : DateField::Minute2);
            break;
        case 's':
            addField(items, run == 1 ? DateField::Second : DateField::Second2);
            break;
        case 't':
            addField(items, run == 1 ? DateField::AmPmLocaleFirst : DateField::AmPmLocale);
            break;
        case 'g':
            break; // the era: none in the Gregorian calendar's short forms
        default:
            addLiteral(items, QString(run, c));
            break;
        }
        i += run;
    }
    return items;
}

bool isPlaceField(DateField f) {
    return f != DateField::Literal && f != DateField::DateSeparator &&
           f != DateField::TimeSeparator;
}

bool isLocalePattern(DateField f) {
    return f == DateField::ShortDate || f == DateField::LongDate || f == DateField::LongTime;
}

bool hasField(const std::vector<DateItem>& items, std::initializer_list<DateField> fields) {
    return std::any_of(items.begin(), items.end(), [&](const DateItem& item) {
        return std::find(fields.begin(), fields.end(), item.field) != fields.end();
    });
}

// Whether a list shows a day number, itself or through a locale pattern it
// takes in.
bool showsDayNumber(const std::vector<DateItem>& items, const LocalePatterns& patterns) {
    return std::any_of(items.begin(), items.end(), [&](const DateItem& item) {
        if (isLocalePattern(item.field))
            return hasField(patterns.of(item.field), {DateField::Day, DateField::Day2});
        return item.field == DateField::Day || item.field == DateField::Day2;
    });
}

// The day's forms: d .. dddd, and the locale's short (ddddd) and long
// (dddddd) date.
void addDayField(std::vector<DateItem>& items, size_t run) {
    if (run == 5)
        addField(items, DateField::ShortDate);
    else if (run == 6)
        addField(items, DateField::LongDate);
    else
        addField(items, std::array{DateField::Day, DateField::Day2, DateField::DayAbbr,
                                   DateField::DayName}[run - 1]);
}

// A one- or two-letter field (h/hh, n/nn, s/ss, w/ww): the units it took.
size_t addShortOrLong(std::vector<DateItem>& items, const Units& units, size_t i, DateField one,
                      DateField two) {
    const size_t used = runLength(units, i, 2);
    addField(items, used == 1 ? one : two);
    return used;
}

// y is the day of the year, yy and yyyy the year; a run of three is yy then y.
size_t addYearField(std::vector<DateItem>& items, const Units& units, size_t i) {
    const size_t run = runLength(units, i, 4);
    const size_t used = run == 4 ? 4 : run >= 2 ? 2 : 1;
    addField(items, used == 4   ? DateField::Year4
                    : used == 2 ? DateField::Year2
                                : DateField::DayOfYear);
    return used;
}

// AMPM shows the locale's designators; AM/PM and A/P show the case typed.
size_t addAmPm(std::vector<DateItem>& items, const Units& units, size_t i) {
    const size_t used = amPmLength(units, i);
    if (used == 0) {
        addLiteral(items, units[i].c);
        return 1;
    }
    if (used == 4) {
        addField(items, DateField::AmPmLocale);
        return used;
    }
    QString typed;
    for (size_t k = 0; k < used; ++k)
        typed += units[i + k].c;
    items.push_back({DateField::AmPm, typed});
    return used;
}

void addSeparatorOrLiteral(std::vector<DateItem>& items, QChar c) {
    if (c == QLatin1Char('/'))
        addField(items, DateField::DateSeparator);
    else if (c == QLatin1Char(':'))
        addField(items, DateField::TimeSeparator);
    else
        addLiteral(items, c);
}

// Adds what the unit at i starts; returns how many units it took.
size_t addDateToken(std::vector<DateItem>& items, const Units& units, size_t i) {
    const Unit& u = units[i];
    if (!u.raw) {
        addLiteral(items, units.literal(u));
        return 1;
    }
    switch (lower(u)) {
    case 'd': {
        const size_t used = runLength(units, i, 6);
        addDayField(items, used);
        return used;
    }
    case 'w':
        return addShortOrLong(items, units, i, DateField::Weekday, DateField::Week);
    case 'm': {
        const size_t used = runLength(units, i, 4);
        addField(items, std::array{DateField::MonthOrMinute, DateField::MonthOrMinute2,
                                   DateField::MonthAbbr, DateField::MonthName}[used - 1]);
        return used;
    }
    case 'q':
        addField(items, DateField::Quarter);
        return 1;
    case 'y':
        return addYearField(items, units, i);
    case 'h':
        return addShortOrLong(items, units, i, DateField::Hour, DateField::Hour2);
    case 'n':
        return addShortOrLong(items, units, i, DateField::Minute, DateField::Minute2);
    case 's':
        return addShortOrLong(items, units, i, DateField::Second, DateField::Second2);
    case 'c':
        addField(items, DateField::GeneralDate);
        return 1;
    case 't':
        if (runLength(units, i, 5) == 5) {
            addField(items, DateField::LongTime);
            return 5;
        }
        addLiteral(items, u.c);
        return 1;
    case 'a':
        return addAmPm(items, units, i);
    default:
        addSeparatorOrLiteral(items, u.c);
        return 1;
    }
}

// m and mm mean the minute right after an hour, the month anywhere else.
void resolveMonthOrMinute(std::vector<DateItem>& items) {
    DateField previous = DateField::Literal;
    for (DateItem& item : items) {
        if (item.field == DateField::MonthOrMinute || item.field == DateField::MonthOrMinute2) {
            const bool minute = previous == DateField::Hour || previous == DateField::Hour2 ||
                                previous == DateField::Hour12 || previous == DateField::Hour12Pad;
            const bool two = item.field == DateField::MonthOrMinute2;
            item.field = minute ? (two ? DateField::Minute2 : DateField::Minute)
                                : (two ? DateField::Month2 : DateField::Month);
        }
        if (isPlaceField(item.field))
            previous = item.field;
    }
}

// Whether the section shows any AM/PM form, itself or through a locale
// pattern it takes in.
bool showsAmPm(const std::vector<DateItem>& items, const LocalePatterns& patterns) {
    return std::any_of(items.begin(), items.end(), [&](const DateItem& item) {
        return item.field == DateField::AmPm || item.field == DateField::AmPmLocale ||
               (isLocalePattern(item.field) &&
                hasField(patterns.of(item.field), {DateField::AmPm, DateField::AmPmLocale}));
    });
}

// Any AM/PM form puts the section's hours on the 12-hour clock.
void useTwelveHourClock(std::vector<DateItem>& items) {
    for (DateItem& item : items) {
        if (item.field == DateField::Hour)
            item.field = DateField::Hour12;
        else if (item.field == DateField::Hour2)
            item.field = DateField::Hour12Pad;
    }
}

} // namespace

LocalePatterns::LocalePatterns(const LocaleProfile& locale)
    : shortDate(compileLocalePattern(locale.shortDatePattern)),
      longDate(compileLocalePattern(locale.longDatePattern)),
      longTime(compileLocalePattern(locale.longTimePattern)) {}

void useGenitiveAfterDay(std::vector<DateItem>& items, const LocalePatterns& patterns) {
    if (!showsDayNumber(items, patterns))
        return;
    for (DateItem& item : items) {
        if (item.field == DateField::MonthName)
            item.field = DateField::MonthNameGenitive;
    }
}

DateSection compileDateSection(const Units& units, const LocalePatterns& patterns) {
    DateSection s;
    // Never more items than units: room for all of them at once spares a
    // long pattern the copies of a growing list.
    s.items.reserve(units.size());
    for (size_t i = 0; i < units.size();)
        i += addDateToken(s.items, units, i);
    resolveMonthOrMinute(s.items);
    if (showsAmPm(s.items, patterns))
        useTwelveHourClock(s.items);
    if (s.items.capacity() > 2 * s.items.size())
        s.items.shrink_to_fit();
    return s;
}

} // namespace tally::vba::fmt
