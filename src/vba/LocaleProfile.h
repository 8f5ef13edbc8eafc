#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace tally::vba {

// What a conversion needs to know of a locale: the separators, names and
// patterns that Windows keeps per locale. Patterns are in Windows'
// GetDateFormat/GetTimeFormat notation (d, dd, ddd, dddd, M, MM, MMM, MMMM,
// y, yy, yyyy, h, hh, H, HH, m, mm, s, ss, t, tt, '...' for literal text).
//
// en_US and ru_RU are pinned to what Windows 10/11 ships for them; any other
// locale is derived from QLocale.
struct LocaleProfile {
    QString name; // "en_US"

    // Numbers
    QString decimalSeparator;
    QString groupSeparator;
    int groupSize = 3;
    QString positiveSign = QStringLiteral("+");
    QString negativeSign = QStringLiteral("-");
    int numberDigits = 2;       // digits after the decimal point in Fixed/Standard
    bool leadingZero = true;    // "0.5" rather than ".5"
    int negativeNumberMode = 1; // Windows LOCALE_INEGNUMBER: 1 = "-1.1"

    // Currency
    QString currencySymbol;
    QString currencyDecimalSeparator;
    QString currencyGroupSeparator;
    int currencyDigits = 2;
    int currencyPositiveMode = 0; // Windows LOCALE_ICURRENCY: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int currencyNegativeMode = 0; // Windows LOCALE_INEGCURR: 0 "($1.1)", 8 "-1.1 $", ...

    // Dates and times
    QString dateSeparator;
    QString timeSeparator;
    QString shortDatePattern; // "M/d/yyyy"
    QString longDatePattern;  // "dddd, MMMM d, yyyy"
    QString longTimePattern;  // "h:mm:ss tt"
    QString shortTimePattern; // "h:mm tt"
    QString amDesignator;
    QString pmDesignator;
    QStringList monthNames;         // 12, nominative ("January", "январь")
    QStringList monthNamesGenitive; // 12, the form used after a day number ("января")
    QStringList abbreviatedMonthNames;
    QStringList abbreviatedMonthNamesGenitive;
    QStringList dayNames;            // 7, Sunday first
    QStringList abbreviatedDayNames; // 7, Sunday first
    // What Format's "system" week settings stand for, in VBA's numbering:
    // 1 Sunday .. 7 Saturday; 1 the week of 1 January, 2 the first week with
    // four days, 3 the first full week.
    int firstDayOfWeek = 1;
    int firstWeekOfYear = 1;

    static LocaleProfile enUS();
    static LocaleProfile ruRU();
    static LocaleProfile fromQLocale(const QLocale& locale);
    // "en_US" and "ru_RU" give the pinned profiles; anything else goes
    // through QLocale.
    static LocaleProfile forName(const QString& name);
    // The user's locale, computed once.
    static const LocaleProfile& current();
};

} // namespace tally::vba
