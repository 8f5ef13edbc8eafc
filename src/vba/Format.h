#pragma once

#include "support/Error.h"
#include "vba/LocaleProfile.h"

#include <QString>

namespace tally::vba {

// VBA constants for Format's FirstDayOfWeek and FirstWeekOfYear arguments.
enum class FirstDayOfWeek {
    System = 0,
    Sunday = 1,
    Monday,
    Tuesday,
    Wednesday,
    Thursday,
    Friday,
    Saturday
};
enum class FirstWeekOfYear { System = 0, Jan1 = 1, FirstFourDays = 2, FirstFullWeek = 3 };

// VBA's Format(Expression, Format, FirstDayOfWeek, FirstWeekOfYear) for an
// Expression that is a Long. The expression's syntax never depends on the
// locale ("." and "," always mean the decimal point and grouping); what it
// produces (separators, names, date order, currency) comes from `locale`.
// Compiled expressions are cached (see FormatCache), so a value costs the
// same however many values the program holds.
//
// Expressions of any length: compiling takes time and memory in proportion
// to the expression's length (a run of one letter costs no more per letter
// than anything else), and the text grows at most in proportion to it too.
// Literal text comes out as long as it went in; each other character gives
// at most one of the locale's texts (a name, a separator, or a whole short
// date, long date or long time for c, ddddd, dddddd, ttttt); the first
// integer placeholder adds the value's own digits with their separators.
// Nothing repeats or pads beyond what the expression asks for, so there is
// no cut-off: Format never fails for being given a long expression.
//
// Where Microsoft's documentation leaves the behaviour open, this engine
// decides as follows:
//  - What an expression formats is decided by its first character (outside
//    quotes and escapes, in any section) that belongs to one family: numbers
//    0 # . , % E+ E- e+ e-; dates d m y h n s w q c ttttt AM/PM am/pm A/P
//    a/p AMPM (letters in any case); text @ & < > !. Characters of the other
//    families are then shown as they stand, so "INV-000000" is a date
//    pattern (its N is the minute) and needs "\I\N\V-000000" or quotes.
//    "/" and ":" are separators in date patterns and literal elsewhere; a
//    lone t or a is a letter.
//  - Up to four sections count; a fifth and later ones are ignored. An empty
//    section falls back on the first; an empty first section gives the
//    plain decimal text. Date patterns pick their section the same way.
//  - A negative value formatted by the first section gets the minus sign in
//    front of everything, decided by the value before rounding ("-0").
//  - "%" multiplies by 100 once, however many there are. A comma before any
//    digit placeholder is shown as a comma; a comma right of the decimal
//    point divides by 1000 only after the last placeholder, else it is
//    ignored. A second decimal point is a literal.
//  - m and mm are the minute only right after h or hh (separators and
//    literals in between allowed); elsewhere, before s included, they are
//    the month, as the platform's own formatting does.
//  - mmmm is the genitive month name ("декабря") in a section with d or dd,
//    the nominative one otherwise; mmm is always the nominative abbreviation.
//  - yyyy has four digits ("0100"); c and General Date give the long time
//    for serial 0 and the short date otherwise (a whole number has no time).
//  - Medium Date is dd-mmm-yy; Medium Time is hh:nn on the 12-hour clock with
//    the locale's designator (none in ru_RU); Short Time is hh:nn on the
//    24-hour clock. Yes/No, True/False and On/Off are English everywhere.
//  - A value outside 100-01-01 .. 9999-12-31 under a date pattern gives its
//    plain decimal text.
//  - Text patterns: the value's characters fill the placeholders in order
//    and any left over follow the whole result; with fewer characters the
//    first placeholders stay empty ("!": the last ones). < and > change only
//    the value's characters; the first one given wins.
//  - A backslash at the very end shows nothing; an unclosed quote runs to
//    the end.
//  - With the first-four-days or first-full-week rule, days before week 1
//    belong to the previous year's last week.
//  - A first day or first week outside its range fails with 5 whatever the
//    pattern.
Result<QString> Format(qint32 value, const QString& pattern, const LocaleProfile& locale,
                       FirstDayOfWeek firstDay = FirstDayOfWeek::Sunday,
                       FirstWeekOfYear firstWeek = FirstWeekOfYear::Jan1);

// The copy rule: an item's value rendered through its copy format, Sunday as
// the first day of the week and the week of 1 January as the first week.
Result<QString> FormatItemValue(qint32 value, const QString& copyFormat,
                                const LocaleProfile& locale = LocaleProfile::current());

} // namespace tally::vba
