/*
 * Turns one 32-bit value into text with a CompiledFormat and a locale. render dispatches on the
 * format's kind: the plain, currency and boolean kinds format the value directly, while the
 * number, date and text kinds first choose a section with sectionFor and then walk that section's
 * items. Numbers are handled as decimal digit strings, rounded half away from zero by string
 * arithmetic, and then laid out against integer, fraction and exponent placeholders with the
 * locale's separators. Dates convert the value as a day serial into calendar parts and show every
 * time field as midnight; items that stand for locale patterns recurse into the copies stored in
 * the format.
 */
#include "vba/FormatRender.h"

#include <QDate>

namespace tally::vba::fmt {

namespace {

// ---- Decimal digits -----------------------------------------------------

QString digitsOf(quint64 magnitude) {
    // Zero gives an empty string, which callers treat as the value zero; 24 characters hold the 20
    // digits of the largest quint64.
    if (magnitude == 0)
        return {};
    char buffer[24];
    int n = 0;
    while (magnitude > 0) {
        buffer[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    QString out(n, Qt::Uninitialized);
    QChar* data = out.data();
    for (int i = 0; i < n; ++i)
        data[i] = QLatin1Char(buffer[n - 1 - i]);
    return out;
}

// Adds one in the last place of a digit string ("" counts as 0).
void increment(QString& digits) {
    // Carries left through nines: "199" becomes "200", "99" becomes "100", and "" becomes "1".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) != QLatin1Char('9')) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return;
        }
        digits[i] = QLatin1Char('0');
    }
    digits.prepend(QLatin1Char('1'));
}

// Keeps the first `keep` digits, rounding half away from zero on what is
// dropped.
QString roundedPrefix(const QString& digits, qsizetype keep) {
    // Example: "1250" with keep 2 gives "13", and "1249" gives "12". keep 0 gives "" or "1", the
    // latter meaning one unit in the place above. A negative keep gives "", since every digit lies
    // below the kept precision.
    if (keep < 0)
        return {};
    if (keep >= digits.size())
        return digits;
    QString out = digits.left(keep);
    if (digits.at(keep) >= QLatin1Char('5'))
        increment(out);
    return out;
}

// value must not be negative. Zero still writes one digit, and width adds leading zeros, so 7 at
// width 2 gives "07" and year 100 at width 4 gives "0100".
void appendPadded(QString& out, int value, int width) {
    char buffer[12];
    int n = 0;
    do {
        buffer[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i)
        out += QLatin1Char('0');
    while (n > 0)
        out += QLatin1Char(buffer[--n]);
}

QString plain(qint32 value) {
    return QString::number(value);
}

// Inserts the separator after a digit whenever the count of digits to its right is a positive
// multiple of groupSize: "1234567" with 3 and "," gives "1,234,567". A zero group size or an empty
// separator leaves the digits unchanged.
QString grouped(const QString& digits, const QString& separator, int groupSize) {
    if (groupSize <= 0 || separator.isEmpty())
        return digits;
    QString out;
    out.reserve(digits.size() * 2);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        out += digits.at(i);
        const qsizetype right = digits.size() - 1 - i;
        if (right > 0 && right % groupSize == 0)
            out += separator;
    }
    return out;
}

// ---- Number sections ----------------------------------------------------

struct Digits {
    QString integer;  // without leading zeros, "" for nothing
    QString fraction; // exactly as many digits as the section has places
    // Power of ten shown after the exponent mark; only scientificDigits sets it.
    int exponent = 0;
};

// value = digits x 10^exponent, rounded to the section's places.
Digits fixedDigits(const QString& digits, int exponent, int places) {
    // A non-negative shift appends zeros and a negative one rounds off trailing digits. Example:
    // "1234" with exponent 0 and places 2 gives integer "1234" and fraction "00"; "1234567" with
    // exponent -3 and places 0 keeps "1234", rounds up on the dropped 5 and gives integer "1235".
    // Leading zeros are then stripped, so a value below one has an empty integer part.
    Digits d;
    QString scaled;
    const int shift = exponent + places;
    if (shift >= 0)
        scaled = digits.isEmpty() ? digits : digits + QString(shift, QLatin1Char('0'));
    else
        scaled = roundedPrefix(digits, digits.size() + shift);
    qsizetype lead = 0;
    while (lead < scaled.size() && scaled.at(lead) == QLatin1Char('0'))
        ++lead;
    scaled.remove(0, lead);
    if (scaled.size() > places) {
        d.integer = scaled.left(scaled.size() - places);
        d.fraction = scaled.right(places);
    } else {
        // Everything fits into the fraction: "5" with 2 places gives fraction "05" and no integer
        // digits.
        d.fraction = QString(places - scaled.size(), QLatin1Char('0')) + scaled;
    }
    return d;
}

Digits scientificDigits(const QString& digits, int exponent, int intPlaces, int places) {
    // Zero has no digits: every place shows a zero and the exponent stays 0.
    if (digits.isEmpty()) {
        Digits d;
        d.fraction = QString(places, QLatin1Char('0'));
        return d;
    }
    const int keep = intPlaces + places;
    // exp is chosen so that the first intPlaces digits stand before the point. Example: "12345"
    // with one integer place and two fraction places keeps "123" with exp 4, i.e. 1.23E+04;
    // "99960" rounds to "1000", is chopped to "100", and exp becomes 5.
    int exp = int(digits.size()) + exponent - intPlaces;
    QString mantissa = roundedPrefix(digits, keep);
    if (mantissa.size() > keep) {
        // 9.99 rounded up to 10.0: one more digit before the point.
        mantissa.chop(1);
        ++exp;
    }
    // A short digit string is padded on the right: "5" with keep 3 gives "500" and exp 0.
    mantissa += QString(keep - mantissa.size(), QLatin1Char('0'));
    Digits d;
    d.integer = mantissa.left(intPlaces);
    d.fraction = mantissa.mid(intPlaces);
    d.exponent = exp;
    return d;
}

QString renderNumber(const NumberSection& s, quint64 magnitude, bool minus,
                     const LocaleProfile& locale) {
    const QString all = digitsOf(magnitude);
    // Percent raises the power of ten by 2, which multiplies by 100; each thousands scale step
    // lowers it by 3, which divides by 1000.
    int exponent = (s.percent ? 2 : 0) - 3 * s.scale;
    Digits d = s.scientific ? scientificDigits(all, exponent, s.intCount, s.fracCount)
                            : fixedDigits(all, exponent, s.fracCount);
    // Integer placeholders from the first "0" onward must show a digit. With "#,##0", intCount is
    // 4 and firstIntZero is 3, so one digit is required and zero shows "0"; with no "0"
    // placeholder, zero shows no integer digits.
    const int required = s.firstIntZero < 0 ? 0 : s.intCount - s.firstIntZero;
    if (d.integer.size() < required)
        d.integer.prepend(QString(required - d.integer.size(), QLatin1Char('0')));
    // Fraction places up to the last "0" always show; later "#" places show only up to the last
    // nonzero digit. With "0.0##", fraction "500" shows one place and "520" shows two.
    int shownFraction = s.lastFracZero + 1;
    for (int i = int(d.fraction.size()) - 1; i >= shownFraction; --i) {
        if (d.fraction.at(i) != QLatin1Char('0')) {
            shownFraction = i + 1;
            break;
        }
    }

    const int count = int(d.integer.size());
    const int groupSize = s.grouping ? locale.groupSize : 0;
    QString out;
    out.reserve(count * 2 + s.fracCount + 16);
    // The sign goes ahead of every item, including leading literals, and only when sectionFor left
    // minus set.
    if (minus)
        out += locale.negativeSign;
    // Clamps a negative start to 0 and places group separators by each digit's distance from the
    // right end of the whole integer part, so grouping stays correct across runs split by
    // literals.
    auto emitDigits = [&](int from, int to) { // inclusive
        for (int i = std::max(from, 0); i <= to; ++i) {
            out += d.integer.at(i);
            const int right = count - 1 - i;
            if (groupSize > 0 && right > 0 && right % groupSize == 0)
                out += locale.groupSeparator;
        }
    };
    for (const NumberItem& item : s.items) {
        switch (item.type) {
        case NumberItem::Literal:
            out += item.text;
            break;
        case NumberItem::IntDigit: {
            // Placeholders take digits from the right; the leftmost one
            // also takes every digit there is no placeholder for.
            const int position = count - s.intCount + item.index;
            emitDigits(item.index == 0 ? 0 : position, position + item.count - 1);
            break;
        }
        case NumberItem::Point:
            // With no integer placeholders, as in ".00", the integer digits would never appear
            // otherwise, so they are written before the separator.
            if (s.intCount == 0)
                emitDigits(0, count - 1);
            out += locale.decimalSeparator;
            break;
        case NumberItem::FracDigit:
            // Shows this run's places only up to shownFraction; the clamp gives an empty slice for
            // a run lying wholly past it.
            out += QStringView(d.fraction)
                       .sliced(item.index, std::clamp(shownFraction - item.index, 0, item.count));
            break;
        case NumberItem::Exponent:
            // item.text is the exponent mark as written. The sign comes from the locale, with the
            // positive sign shown only when the section asks for it, and the digits are
            // zero-padded to exponentZeros.
            out += item.text;
            if (d.exponent < 0)
                out += locale.negativeSign;
            else if (s.exponentPlus)
                out += locale.positiveSign;
            appendPadded(out, std::abs(d.exponent), s.exponentZeros);
            break;
        case NumberItem::ExpDigit:
            // The Exponent item writes every exponent digit, so these placeholders add nothing.
            break;
        }
    }
    return out;
}

// Windows' positive (0-3) and negative (0-15) currency layouts: $ is the
// symbol, n the amount, - the negative sign.
QString currencyLayout(bool negative, int mode) {
    static const char* const positive[] = {"$n", "n$", "$ n", "n $"};
    static const char* const negativeForms[] = {"($n)", "-$n",  "$-n",   "$n-",  "(n$)", "-n$",
                                                "n-$",  "n$-",  "-n $",  "-$ n", "n $-", "$ n-",
                                                "$ -n", "n- $", "($ n)", "(n $)"};
    // A mode outside the table falls back to form 0: "($n)" for negatives and "$n" otherwise.
    if (negative)
        return QLatin1String(negativeForms[mode >= 0 && mode < 16 ? mode : 0]);
    return QLatin1String(positive[mode >= 0 && mode < 4 ? mode : 0]);
}

QString renderCurrency(qint32 value, const LocaleProfile& locale) {
    // Widening to qint64 before abs keeps the smallest qint32 from overflowing.
    const quint64 magnitude = quint64(std::abs(qint64(value)));
    QString digits = digitsOf(magnitude);
    // digitsOf gives "" for zero, so the amount still shows "0".
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    QString amount = grouped(digits, locale.currencyGroupSeparator, locale.groupSize);
    // Values are whole numbers, so the currency fraction is always zeros. Example: -1234 with
    // groupSize 3, separator ",", two currency digits, symbol "$" and negative mode 1 gives
    // "-$1,234.00".
    if (locale.currencyDigits > 0)
        amount +=
            locale.currencyDecimalSeparator + QString(locale.currencyDigits, QLatin1Char('0'));
    const QString layout = currencyLayout(value < 0, value < 0 ? locale.currencyNegativeMode
                                                               : locale.currencyPositiveMode);
    QString out;
    // Each $, n and - in the layout becomes the symbol, the amount and the locale's negative sign;
    // spaces and parentheses are copied as they are.
    for (QChar c : layout) {
        if (c == QLatin1Char('$'))
            out += locale.currencySymbol;
        else if (c == QLatin1Char('n'))
            out += amount;
        else if (c == QLatin1Char('-'))
            out += locale.negativeSign;
        else
            out += c;
    }
    return out;
}

// ---- Dates --------------------------------------------------------------

struct DateParts {
    qint32 serial = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    int dayOfWeek = 0; // 0 Sunday
    int dayOfYear = 0;
};

DateParts partsOf(qint32 serial) {
    // Julian day 2415019 is 30 December 1899.
    const QDate date = QDate::fromJulianDay(qint64(serial) + 2415019);
    DateParts p;
    p.serial = serial;
    p.year = date.year();
    p.month = date.month();
    p.day = date.day();
    // QDate numbers Monday 1 to Sunday 7, so % 7 turns Sunday into 0.
    p.dayOfWeek = date.dayOfWeek() % 7;
    p.dayOfYear = date.dayOfYear();
    return p;
}

// Returns a reference, so an out-of-range index gets a static empty string that outlives the call.
const QString& pick(const QStringList& names, int index) {
    static const QString none;
    return index >= 0 && index < names.size() ? names.at(index) : none;
}

// Declared ahead because renderDateItem calls back into it for items that stand for locale
// patterns.
void renderDateItems(QString& out, const std::vector<DateItem>& items, const DateParts& p,
                     const CompiledFormat& f, const LocaleProfile& locale);

// d, dd, ddd, dddd, w and ww.
void renderDayField(QString& out, DateField field, const DateParts& p, const CompiledFormat& f,
                    const LocaleProfile& locale) {
    // Weekday and Week use the firstDay and firstWeek stored in the format at compile time.
    if (field == DateField::Day)
        appendPadded(out, p.day, 1);
    else if (field == DateField::Day2)
        appendPadded(out, p.day, 2);
    else if (field == DateField::DayAbbr)
        out += pick(locale.abbreviatedDayNames, p.dayOfWeek);
    else if (field == DateField::DayName)
        out += pick(locale.dayNames, p.dayOfWeek);
    else if (field == DateField::Weekday)
        appendPadded(out, weekdayNumber(p.dayOfWeek, f.firstDay), 1);
    else // Week
        appendPadded(out, weekOfYear(p.year, p.dayOfYear, p.dayOfWeek, f.firstDay, f.firstWeek), 1);
}

// The month's forms, the quarter, the day of the year and the year's.
void renderMonthOrYearField(QString& out, DateField field, const DateParts& p,
                            const LocaleProfile& locale) {
    // Month and MonthOrMinute both print the month number. YearShort is unpadded, so 2005 shows
    // "5" where Year2 shows "05"; Year4 pads to four digits.
    if (field == DateField::Month || field == DateField::MonthOrMinute)
        appendPadded(out, p.month, 1);
    else if (field == DateField::Month2 || field == DateField::MonthOrMinute2)
        appendPadded(out, p.month, 2);
    else if (field == DateField::MonthAbbr)
        out += pick(locale.abbreviatedMonthNames, p.month - 1);
    else if (field == DateField::MonthName)
        out += pick(locale.monthNames, p.month - 1);
    else if (field == DateField::MonthNameGenitive)
        out += pick(locale.monthNamesGenitive, p.month - 1);
    else if (field == DateField::Quarter)
        appendPadded(out, (p.month - 1) / 3 + 1, 1);
    else if (field == DateField::DayOfYear)
        appendPadded(out, p.dayOfYear, 1);
    else if (field == DateField::YearShort)
        appendPadded(out, p.year % 100, 1);
    else if (field == DateField::Year2)
        appendPadded(out, p.year % 100, 2);
    else // Year4
        appendPadded(out, p.year, 4);
}

// A whole number is a date at midnight: every time field shows midnight,
// and AM/PM the morning.
void renderMidnightField(QString& out, const DateItem& item, const LocaleProfile& locale) {
    // renderDateItem sends only its time fields here, so the last branch handles AmPmLocaleSpaced,
    // which adds a space only when the locale has an AM designator.
    const DateField field = item.field;
    if (field == DateField::Hour || field == DateField::Minute || field == DateField::Second)
        out += QLatin1Char('0');
    else if (field == DateField::Hour2 || field == DateField::Minute2 ||
             field == DateField::Second2)
        out += QLatin1String("00");
    else if (field == DateField::Hour12 || field == DateField::Hour12Pad)
        out += QLatin1String("12");
    else if (field == DateField::AmPm) // the morning text, before the slash
        out += QStringView(item.text).left(item.text.indexOf(QLatin1Char('/')));
    else if (field == DateField::AmPmLocale)
        out += locale.amDesignator;
    else if (field == DateField::AmPmLocaleFirst)
        out += locale.amDesignator.left(1);
    else if (!locale.amDesignator.isEmpty()) // AmPmLocaleSpaced
        out += QLatin1Char(' ') + locale.amDesignator;
}

// The locale's pattern that a General Date, short date, long date or long
// time item shows. Serial 0 has neither a date part nor a time part; like
// any pure time it shows General Date as the time.
const std::vector<DateItem>& localePatternOf(DateField field, const DateParts& p,
                                             const CompiledFormat& f) {
    // A nonzero serial shows the short date pattern for GeneralDate, while serial 0 shows the long
    // time pattern. LongTime reaches the last return.
    if (field == DateField::GeneralDate)
        return p.serial == 0 ? f.longTime : f.shortDate;
    if (field == DateField::ShortDate)
        return f.shortDate;
    if (field == DateField::LongDate)
        return f.longDate;
    return f.longTime;
}

void renderDateItem(QString& out, const DateItem& item, const DateParts& p, const CompiledFormat& f,
                    const LocaleProfile& locale) {
    switch (item.field) {
    case DateField::Literal:
        out += item.text;
        break;
    case DateField::DateSeparator:
        out += locale.dateSeparator;
        break;
    case DateField::TimeSeparator:
        out += locale.timeSeparator;
        break;
    case DateField::Day:
    case DateField::Day2:
    case DateField::DayAbbr:
    case DateField::DayName:
    case DateField::Weekday:
    case DateField::Week:
        renderDayField(out, item.field, p, f, locale);
        break;
    case DateField::Month:
    case DateField::MonthOrMinute:
    case DateField::Month2:
    case DateField::MonthOrMinute2:
    case DateField::MonthAbbr:
    case DateField::MonthName:
    case DateField::MonthNameGenitive:
    case DateField::Quarter:
    case DateField::DayOfYear:
    case DateField::YearShort:
    case DateField::Year2:
    case DateField::Year4:
        renderMonthOrYearField(out, item.field, p, locale);
        break;
    case DateField::Hour:
    case DateField::Minute:
    case DateField::Second:
    case DateField::Hour2:
    case DateField::Minute2:
    case DateField::Second2:
    case DateField::Hour12:
    case DateField::Hour12Pad:
    case DateField::AmPm:
    case DateField::AmPmLocale:
    case DateField::AmPmLocaleFirst:
    case DateField::AmPmLocaleSpaced:
        renderMidnightField(out, item, locale);
        break;
    case DateField::GeneralDate:
    case DateField::ShortDate:
    case DateField::LongDate:
    case DateField::LongTime:
        // The stored locale pattern is rendered with the same date parts and the same format
        // settings.
        renderDateItems(out, localePatternOf(item.field, p, f), p, f, locale);
        break;
    }
}

void renderDateItems(QString& out, const std::vector<DateItem>& items, const DateParts& p,
                     const CompiledFormat& f, const LocaleProfile& locale) {
    for (const DateItem& item : items) {
        const qsizetype start = out.size();
        renderDateItem(out, item, p, f, locale);
        // A count above one repeats whatever this item wrote: an item writing "-" with count 3
        // gives "---".
        if (item.count > 1) {
            const QString once = out.sliced(start);
            out.reserve(out.size() + once.size() * (item.count - 1));
            for (int k = 1; k < item.count; ++k)
                out += once;
        }
    }
}

// ---- Text ---------------------------------------------------------------

QString renderText(const TextSection& s, const QString& value) {
    QString text = value;
    // caseMode 1 lowers and 2 raises the whole value before it is placed.
    if (s.caseMode == 1)
        text = text.toLower();
    else if (s.caseMode == 2)
        text = text.toUpper();
    const int n = s.placeholders;
    const int length = int(text.size());
    // With fewer characters than placeholders the missing ones are the
    // first placeholders (right-aligned), or the last ones after "!".
    const int missing = std::max(0, n - length);
    const int firstFilled = s.leftToRight ? 0 : missing;
    QString out;
    int placeholder = 0;
    int next = 0;
    for (const TextItem& item : s.items) {
        if (!item.placeholder) {
            out += item.text;
            continue;
        }
        for (int k = 0; k < item.count; ++k) {
            // Exactly min(n, length) placeholders are filled, counted across all items. Example:
            // "@@@@" with "12" gives "  12", and with "!" it gives "12  "; "&" placeholders leave
            // unfilled places empty instead of blank.
            const bool filled =
                placeholder >= firstFilled && placeholder < firstFilled + n - missing;
            if (filled)
                out += text.at(next++);
            else if (item.blankPad)
                out += QLatin1Char(' ');
            ++placeholder;
        }
    }
    // Characters beyond the placeholders follow everything else.
    out += text.mid(next);
    return out;
}

// Which section a value uses, and whether it still needs a minus sign.
int sectionFor(const CompiledFormat& f, qint32 value, bool& minus) {
    // A nonempty second section takes negatives and drops the sign, so "0;(0)" with -5 gives
    // "(5)". A nonempty third section takes zero. Everything else, including negatives when the
    // second section is blank or absent, uses the first section with the sign kept.
    minus = value < 0;
    if (value < 0 && f.sectionCount >= 2 && !f.sectionEmpty[1]) {
        minus = false;
        return 1;
    }
    if (value == 0 && f.sectionCount >= 3 && !f.sectionEmpty[2])
        return 2;
    return 0;
}

} // namespace

int weekdayNumber(int dayOfWeekFromSunday, int firstDay) {
    // firstDay counts 1 for Sunday, as the result does: a Monday (1) with firstDay 2 gives 1, and
    // a Sunday (0) with firstDay 2 gives 7.
    return (dayOfWeekFromSunday + 1 - firstDay + 7) % 7 + 1;
}

int weekOfYear(int year, int dayOfYear, int dayOfWeekFromSunday, int firstDay, int firstWeek) {
    // Steps back dayOfYear - 1 days to get 1 January's weekday counted from Sunday; the extra + 7
    // and % 7 keep the remainder non-negative.
    const int jan1 = ((dayOfWeekFromSunday - (dayOfYear - 1)) % 7 + 7) % 7;
    const int before = weekdayNumber(jan1, firstDay) - 1; // days of 1 January's week in December
    int week1Start = -before;                             // in days from 1 January
    // firstWeek 2 moves week 1 on when 1 January's week has three or fewer days in the new year,
    // and firstWeek 3 moves it whenever that week starts in December; other values keep the week
    // holding 1 January as week 1. Example: firstDay 1, firstWeek 3 and 1 January a Wednesday give
    // before 3 and week1Start 4, so 1 January falls in the previous year's last week.
    if (firstWeek == 2 && before > 3)
        week1Start = 7 - before;
    else if (firstWeek == 3 && before > 0)
        week1Start = 7 - before;
    const int day = dayOfYear - 1;
    if (day < week1Start) {
        // Still in the last week of the year before.
        const int previous = year - 1;
        const bool leap = QDate::isLeapYear(previous);
        // Asks again for 31 December of the year before, whose weekday is one before 1 January's.
        // That day always lies on or after its own week 1, so the recursion stops after one step.
        return weekOfYear(previous, leap ? 366 : 365, (jan1 + 6) % 7, firstDay, firstWeek);
    }
    return (day - week1Start) / 7 + 1;
}

QString render(const CompiledFormat& f, qint32 value, const LocaleProfile& locale) {
    // Widened before abs so that the smallest qint32 still has a magnitude.
    const quint64 magnitude = quint64(std::abs(qint64(value)));
    bool minus = false;
    switch (f.kind) {
    case PatternKind::Plain:
        return plain(value);
    case PatternKind::Currency:
        return renderCurrency(value, locale);
    case PatternKind::TrueFalse:
        return value != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case PatternKind::YesNo:
        return value != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    case PatternKind::OnOff:
        return value != 0 ? QStringLiteral("On") : QStringLiteral("Off");
    case PatternKind::Number: {
        const int section = sectionFor(f, value, minus);
        if (f.sectionEmpty[size_t(section)])
            return plain(value);
        return renderNumber(f.number[size_t(section)], magnitude, minus, locale);
    }
    case PatternKind::Date: {
        // Out-of-range serials fall back to plain text before any calendar conversion.
        if (value < FirstDateSerial || value > LastDateSerial)
            return plain(value);
        // minus is not used for dates; a negative value only matters for choosing the second
        // section.
        const int section = sectionFor(f, value, minus);
        if (f.sectionEmpty[size_t(section)])
            return plain(value);
        QString out;
        out.reserve(32);
        renderDateItems(out, f.date[size_t(section)].items, partsOf(value), f, locale);
        return out;
    }
    case PatternKind::Text:
        // Text formats use only the first section, and the value goes in as its plain decimal
        // text, minus sign included.
        if (f.sectionEmpty[0])
            return plain(value);
        return renderText(f.text[0], plain(value));
    }
    // Reached only for a kind that none of the cases names.
    return plain(value);
}

} // namespace tally::vba::fmt
