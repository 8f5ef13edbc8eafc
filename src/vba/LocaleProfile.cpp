/*
 * Builds LocaleProfile values in three ways: two profiles filled in by hand, and any other locale
 * derived from QLocale, with Qt's date and time patterns rewritten into the header's notation.
 * forName picks between them by name, and current() builds the user's profile once and returns the
 * same object after that. Fields not assigned here keep the struct's defaults, such as the '+' and
 * '-' signs of both hand-filled profiles and a groupSize of 3 in all three.
 */
#include "vba/LocaleProfile.h"

namespace tally::vba {

namespace {

// The bytes are read as UTF-8 so the Cyrillic literals below come out as the right characters; an
// empty input gives one empty string, not an empty list.
QStringList split(const char* words) {
    return QString::fromUtf8(words).split(QLatin1Char('|'));
}

// Qt's date/time patterns are close to Windows' own; only the AM/PM marker
// differs.
QString windowsPattern(QString qtPattern) {
    // The two-letter forms must go first, or replacing "A" would turn "AP" into "ttP"; for
    // example, "h:mm AP" becomes "h:mm tt".
    qtPattern.replace(QStringLiteral("AP"), QStringLiteral("tt"));
    qtPattern.replace(QStringLiteral("ap"), QStringLiteral("tt"));
    qtPattern.replace(QStringLiteral("A"), QStringLiteral("tt"));
    return qtPattern;
}

} // namespace

LocaleProfile LocaleProfile::enUS() {
    LocaleProfile p;
    p.name = QStringLiteral("en_US");
    p.decimalSeparator = QStringLiteral(".");
    p.groupSeparator = QStringLiteral(",");
    p.numberDigits = 2;
    p.leadingZero = true;
    p.negativeNumberMode = 1;
    p.currencySymbol = QStringLiteral("$");
    p.currencyDecimalSeparator = QStringLiteral(".");
    p.currencyGroupSeparator = QStringLiteral(",");
    p.currencyDigits = 2;
    p.currencyPositiveMode = 0;
    p.currencyNegativeMode = 0;
    p.dateSeparator = QStringLiteral("/");
    p.timeSeparator = QStringLiteral(":");
    p.shortDatePattern = QStringLiteral("M/d/yyyy");
    p.longDatePattern = QStringLiteral("dddd, MMMM d, yyyy");
    p.longTimePattern = QStringLiteral("h:mm:ss tt");
    p.shortTimePattern = QStringLiteral("h:mm tt");
    p.amDesignator = QStringLiteral("AM");
    p.pmDesignator = QStringLiteral("PM");
    p.monthNames = split("January|February|March|April|May|June|July|August|September|"
                         "October|November|December");
    p.monthNamesGenitive = p.monthNames;
    p.abbreviatedMonthNames = split("Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec");
    p.abbreviatedMonthNamesGenitive = p.abbreviatedMonthNames;
    p.dayNames = split("Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday");
    p.abbreviatedDayNames = split("Sun|Mon|Tue|Wed|Thu|Fri|Sat");
    return p;
}

LocaleProfile LocaleProfile::ruRU() {
    LocaleProfile p;
    p.name = QStringLiteral("ru_RU");
    p.decimalSeparator = QStringLiteral(",");
    // A no-break space groups the digits; parseNumberText also accepts a plain space in its place.
    p.groupSeparator = QString(QChar(0x00A0));
    p.numberDigits = 2;
    p.leadingZero = true;
    p.negativeNumberMode = 1;
    p.currencySymbol = QString(QChar(0x20BD)); // ₽
    p.currencyDecimalSeparator = QStringLiteral(",");
    p.currencyGroupSeparator = QString(QChar(0x00A0));
    p.currencyDigits = 2;
    p.currencyPositiveMode = 3; // "1 ₽"
    p.currencyNegativeMode = 8; // "-1 ₽"
    p.dateSeparator = QStringLiteral(".");
    p.timeSeparator = QStringLiteral(":");
    p.shortDatePattern = QStringLiteral("dd.MM.yyyy");
    p.longDatePattern = QString::fromUtf8("d MMMM yyyy 'г.'");
    p.longTimePattern = QStringLiteral("H:mm:ss");
    p.shortTimePattern = QStringLiteral("H:mm");
    // Both stay empty because the 24-hour H patterns carry no tt that would print them.
    p.amDesignator = QString();
    p.pmDesignator = QString();
    // Windows writes the nominative names with a capital and the genitive
    // ones (after a day number) in lower case.
    p.monthNames = split("Январь|Февраль|Март|Апрель|Май|Июнь|Июль|Август|Сентябрь|Октябрь|"
                         "Ноябрь|Декабрь");
    p.monthNamesGenitive = split("января|февраля|марта|апреля|мая|июня|июля|августа|сентября|"
                                 "октября|ноября|декабря");
    p.abbreviatedMonthNames = split("янв|фев|мар|апр|май|июн|июл|авг|сен|окт|ноя|дек");
    p.abbreviatedMonthNamesGenitive = split("янв|фев|мар|апр|мая|июн|июл|авг|сен|окт|ноя|дек");
    p.dayNames = split("воскресенье|понедельник|вторник|среда|четверг|пятница|суббота");
    p.abbreviatedDayNames = split("Вс|Пн|Вт|Ср|Чт|Пт|Сб");
    p.firstDayOfWeek = 2;  // Monday
    p.firstWeekOfYear = 2; // the first week with four days
    return p;
}

// numberDigits, leadingZero, negativeNumberMode, currencyDigits, groupSize and firstWeekOfYear are
// not read from the locale, so they keep the struct's defaults.
LocaleProfile LocaleProfile::fromQLocale(const QLocale& locale) {
    LocaleProfile p;
    p.name = locale.name();
    p.decimalSeparator = locale.decimalPoint();
    p.groupSeparator = locale.groupSeparator();
    p.positiveSign = locale.positiveSign();
    p.negativeSign = locale.negativeSign();
    p.currencySymbol = locale.currencySymbol(QLocale::CurrencySymbol);
    p.currencyDecimalSeparator = p.decimalSeparator;
    p.currencyGroupSeparator = p.groupSeparator;
    // Where the symbol stands: ask Qt for a formatted amount.
    const QString one = locale.toCurrencyString(1.0);
    // Example: "$1.00" starts with "$", so the rest is "1.00" and its first character is not a
    // space, giving modes 0 and 1. For "1,00 €" the symbol's length is chopped off the end,
    // leaving "1,00 ", whose last character is a space, giving modes 3 and 8.
    const bool symbolFirst = one.startsWith(p.currencySymbol);
    // Guarded: a locale without a symbol, or one that writes it elsewhere,
    // must not read past the text.
    const qsizetype symbolSize = p.currencySymbol.size();
    const QString rest = symbolFirst               ? one.mid(symbolSize)
                         : one.size() > symbolSize ? one.chopped(symbolSize)
                                                   : QString();
    const bool spaced = !rest.isEmpty() && (symbolFirst ? rest.front() : rest.back()).isSpace();
    // When the symbol does not start the text it is taken to end it; the four outcomes map onto
    // the header's LOCALE_ICURRENCY values 0 to 3.
    p.currencyPositiveMode = symbolFirst ? (spaced ? 2 : 0) : (spaced ? 3 : 1);
    p.currencyNegativeMode = symbolFirst ? (spaced ? 9 : 1) : (spaced ? 8 : 5);

    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    p.shortDatePattern = windowsPattern(shortDate);
    p.longDatePattern = windowsPattern(locale.dateFormat(QLocale::LongFormat));
    p.longTimePattern = windowsPattern(locale.timeFormat(QLocale::LongFormat));
    p.shortTimePattern = windowsPattern(locale.timeFormat(QLocale::ShortFormat));
    // The long time format can carry a time zone ("t"); Windows' has none.
    p.longTimePattern.remove(QStringLiteral(" t"));
    p.dateSeparator = QStringLiteral("/");
    // The first non-letter becomes the separator, so "dd.MM.yyyy" gives "."; a pattern made only
    // of letters keeps "/".
    for (QChar c : shortDate) {
        if (!c.isLetter()) {
            p.dateSeparator = QString(c);
            break;
        }
    }
    p.timeSeparator = QStringLiteral(":");
    // Spaces are skipped as well, so "h:mm AP" yields ":" rather than the space before the marker.
    for (QChar c : locale.timeFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && !c.isSpace()) {
            p.timeSeparator = QString(c);
            break;
        }
    }
    p.amDesignator = locale.amText();
    p.pmDesignator = locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        // Qt's standalone names fill the nominative lists, and its plain monthName fills the forms
        // used inside a date; index 0 holds January.
        p.monthNames << locale.standaloneMonthName(m, QLocale::LongFormat);
        p.monthNamesGenitive << locale.monthName(m, QLocale::LongFormat);
        p.abbreviatedMonthNames << locale.standaloneMonthName(m, QLocale::ShortFormat);
        p.abbreviatedMonthNamesGenitive << locale.monthName(m, QLocale::ShortFormat);
    }
    for (int d = 0; d < 7; ++d) {
        // d counts from Sunday as 0 to match the Sunday-first lists, so Sunday maps to Qt's 7 and
        // every other day keeps its number.
        const int qtDay = d == 0 ? 7 : d; // Qt counts Monday as 1, Sunday as 7
        p.dayNames << locale.dayName(qtDay, QLocale::LongFormat);
        p.abbreviatedDayNames << locale.dayName(qtDay, QLocale::ShortFormat);
    }
    // Example: Sunday 7 % 7 + 1 = 1, Monday 1 % 7 + 1 = 2 and Saturday 6 % 7 + 1 = 7, which is
    // VBA's numbering.
    p.firstDayOfWeek = int(locale.firstDayOfWeek()) % 7 + 1; // Qt: Monday 1 .. Sunday 7
    return p;
}

// The comparison is exact and case-sensitive, so a name such as "en-US" takes the QLocale path.
LocaleProfile LocaleProfile::forName(const QString& name) {
    if (name == QLatin1String("en_US"))
        return enUS();
    if (name == QLatin1String("ru_RU"))
        return ruRU();
    return fromQLocale(QLocale(name));
}

const LocaleProfile& LocaleProfile::current() {
    // Built on the first call from the default QLocale of that moment, so later changes to the
    // default never reach it; C++ runs this initialisation only once, even when several threads
    // call first at the same time.
    static const LocaleProfile profile = forName(QLocale().name());
    return profile;
}

} // namespace tally::vba
