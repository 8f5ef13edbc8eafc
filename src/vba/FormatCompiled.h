#pragma once

#include <QString>
#include <array>
#include <utility>
#include <vector>

namespace tally::vba::fmt {

// A format expression after compilation: what each section does, in the
// order its pieces appear. Compiled once per expression and locale, then
// applied to any number of values.

// One piece of a number section.
struct NumberItem {
    enum Type : quint8 {
        Literal,   // text as it stands
        IntDigit,  // integer placeholder `index` (0 or #)
        Point,     // the decimal separator
        FracDigit, // fraction placeholder `index`
        Exponent,  // E/e with its sign; the exponent's digits follow it
        ExpDigit,  // an exponent placeholder; the digits are written at Exponent
    };
    Type type = Literal;
    int index = 0; // of the first placeholder
    QString text;
    int count = 1; // placeholders of this type in a row, from `index` on
};

struct NumberSection {
    std::vector<NumberItem> items;
    int intCount = 0;      // integer placeholders
    int firstIntZero = -1; // index of the first 0 among them
    int fracCount = 0;     // fraction placeholders
    int lastFracZero = -1; // index of the last 0 among them
    bool hasPoint = false;
    bool grouping = false;
    bool percent = false;
    int scale = 0; // thousands divided away by commas
    bool scientific = false;
    bool exponentPlus = false; // E+ rather than E-
    int exponentZeros = 0;     // minimum digits of the exponent
};

enum class DateField : quint8 {
    Literal,
    DateSeparator,
    TimeSeparator,
    Day,
    Day2,
    DayAbbr,
    DayName,
    Weekday,
    Week,
    Month,
    Month2,
    MonthAbbr,
    MonthName,
    MonthNameGenitive,
    Quarter,
    DayOfYear,
    YearShort, // year of the century without a leading zero
    Year2,
    Year4,
    Hour, // 0-23
    Hour2,
    Hour12, // 1-12
    Hour12Pad,
    Minute,
    Minute2,
    Second,
    Second2,
    AmPm,       // the pattern's own texts for morning and afternoon
    AmPmLocale, // the locale's designators
    AmPmLocaleFirst,
    AmPmLocaleSpaced, // a blank and the designator, nothing if the locale has none
    GeneralDate,      // the date, or the time when there is no date part
    ShortDate,        // the locale's own patterns, compiled once per expression
    LongDate,
    LongTime,
    // Only while compiling: m or mm before it is known whether they mean
    // the month or the minute.
    MonthOrMinute,
    MonthOrMinute2,
};

struct DateItem {
    DateItem() = default;
    DateItem(DateField f, QString literal = {}) : field(f), text(std::move(literal)) {}

    DateField field = DateField::Literal;
    int count = 1; // a field shown this many times in a row (literals: 1)
    QString text;  // the literal, or for AmPm the typed form ("am/pm", "A/P")
};

struct DateSection {
    std::vector<DateItem> items;
};

struct TextItem {
    bool placeholder = false;
    bool blankPad = false; // @ pads with a blank, & with nothing
    int count = 1;         // placeholders of this kind in a row
    QString text;
};

struct TextSection {
    std::vector<TextItem> items;
    int placeholders = 0;
    int caseMode = 0; // 0 as typed, 1 lower, 2 upper
    bool leftToRight = false;
};

enum class PatternKind : quint8 {
    Plain, // the value's own decimal text
    Number,
    Date,
    Text,
    Currency,
    TrueFalse,
    YesNo,
    OnOff,
};

struct CompiledFormat {
    PatternKind kind = PatternKind::Plain;
    int sectionCount = 1;
    std::array<bool, 4> sectionEmpty{};
    std::vector<NumberSection> number;
    std::vector<DateSection> date;
    std::vector<TextSection> text;
    // The locale's short date, long date and long time, which c, ddddd,
    // dddddd and ttttt show.
    std::vector<DateItem> shortDate;
    std::vector<DateItem> longDate;
    std::vector<DateItem> longTime;
    int firstDay = 1;  // 1 Sunday .. 7 Saturday
    int firstWeek = 1; // 1 Jan 1, 2 first four days, 3 first full week
};

} // namespace tally::vba::fmt
