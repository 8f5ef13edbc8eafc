/*
 * Turns a format expression into a CompiledFormat for one locale. A recognised name such as
 * "Standard" or "Short Date" is mapped directly, using the locale's digit count and its compiled
 * date and time patterns. Any other expression is split into sections and each section into units,
 * and classify picks one kind for all sections from the first recognised character. Each section
 * is then built by the number, date or text builder for that kind, and sectionEmpty records which
 * sections were blank. Date formats also carry copies of the locale's short date, long date and
 * long time patterns, which the renderer reads for items that stand for a whole locale pattern.
 */
#include "vba/FormatCompiler.h"

#include "vba/FormatCompileDate.h"
#include "vba/FormatCompileNumber.h"
#include "vba/FormatTokenizer.h"

#include <QStringView>

namespace tally::vba::fmt {

namespace {

// The first character that belongs to one family decides what the whole
// expression formats; characters of the other families are then literal.
PatternKind classify(const std::vector<Units>& sections) {
    // Sections are scanned in order, so a recognised character in the first section decides before
    // any character in later sections.
    for (const Units& units : sections) {
        for (size_t i = 0; i < units.size(); ++i) {
            const char c = lower(units[i]);
            switch (c) {
            case '0':
            case '#':
            case '%':
            case '.':
            case ',':
                return PatternKind::Number;
            // 'e' counts only where isExponent accepts the units at i, 'a' only where amPmLength
            // is positive, and 't' only where runLength finds five units; otherwise these letters
            // fall through and the scan goes on.
            case 'e':
                if (isExponent(units, i))
                    return PatternKind::Number;
                break;
            case 'd':
            case 'm':
            case 'y':
            case 'h':
            case 'n':
            case 's':
            case 'w':
            case 'q':
            case 'c':
                return PatternKind::Date;
            case 'a':
                if (amPmLength(units, i) > 0)
                    return PatternKind::Date;
                break;
            case 't':
                if (runLength(units, i, 5) == 5)
                    return PatternKind::Date;
                break;
            case '@':
            case '&':
            case '<':
            case '>':
            case '!':
                return PatternKind::Text;
            default:
                break;
            }
        }
    }
    // No recognised character in any section, as in a pattern made only of quoted literals, gives
    // Number.
    return PatternKind::Number;
}

// ---- Text sections ------------------------------------------------------

TextSection buildText(const Units& units) {
    TextSection s;
    s.items.reserve(units.size()); // never more items than units
    // Consecutive literal pieces are joined into one item, so a raw "-" followed by a quoted " x"
    // becomes the single text item "- x"; a new text item starts only after a placeholder.
    auto addText = [&s](QStringView text) {
        if (!s.items.empty() && !s.items.back().placeholder)
            s.items.back().text += text;
        else
            s.items.push_back({false, false, 1, text.toString()});
    };
    for (const Unit& u : units) {
        if (u.raw && (u.c == QLatin1Char('@') || u.c == QLatin1Char('&'))) {
            const bool blankPad = u.c == QLatin1Char('@');
            // Adjacent placeholders of the same kind grow one item's count: "@@&" gives a
            // blank-padding item with count 2 and a non-padding item with count 1, and
            // placeholders becomes 3.
            if (!s.items.empty() && s.items.back().placeholder &&
                s.items.back().blankPad == blankPad)
                ++s.items.back().count;
            else
                s.items.push_back({true, blankPad, 1, {}});
            ++s.placeholders;
        } else if (u.raw && u.c == QLatin1Char('<')) {
            // Only the first "<" or ">" takes effect: caseMode 1 lowers and 2 raises the text in
            // renderText, and later case markers are ignored.
            if (s.caseMode == 0)
                s.caseMode = 1;
        } else if (u.raw && u.c == QLatin1Char('>')) {
            if (s.caseMode == 0)
                s.caseMode = 2;
        } else if (u.raw && u.c == QLatin1Char('!')) {
            // A "!" anywhere in the section makes the missing characters fall on the last
            // placeholders instead of the first.
            s.leftToRight = true;
        } else if (u.raw) {
            addText(QStringView(&u.c, 1));
        } else {
            // Non-raw units are escaped or quoted text, and their characters come from the Units
            // object.
            addText(units.literal(u));
        }
    }
    // Releases the reserved space only when merging left less than half of it in use.
    if (s.items.capacity() > 2 * s.items.size())
        s.items.shrink_to_fit();
    return s;
}

// ---- Named formats ------------------------------------------------------

CompiledFormat single(PatternKind kind) {
    CompiledFormat f;
    f.kind = kind;
    return f;
}

CompiledFormat namedDate(std::vector<DateItem> items) {
    CompiledFormat f = single(PatternKind::Date);
    f.date.push_back({std::move(items)});
    return f;
}

bool namedFormat(const QString& pattern, const LocaleProfile& locale,
                 const LocalePatterns& patterns, CompiledFormat& out) {
    // Names match case-insensitively. out is written only when a name matches; false sends the
    // caller on to section parsing.
    const QString name = pattern.toLower();
    auto userNumber = [&](const QString& p) {
        out = single(PatternKind::Number);
        out.number.push_back(compileNumberSection(toUnits(p)));
    };
    // With locale.numberDigits 2 this is ".00", so Fixed compiles "0.00" and Standard "#,##0.00";
    // with 0 digits there is no decimal part. Percent and Scientific always keep two places.
    const QString decimals =
        locale.numberDigits > 0
            ? QStringLiteral(".") + QString(locale.numberDigits, QLatin1Char('0'))
            : QString();
    // General Number, Currency and the three boolean names become kinds that the renderer handles
    // without sections. Medium Date and Short Time are compiled from fixed expressions, while Long
    // Date, Short Date and Long Time reuse the locale's compiled items.
    if (name == QLatin1String("general number"))
        out = single(PatternKind::Plain);
    else if (name == QLatin1String("currency"))
        out = single(PatternKind::Currency);
    else if (name == QLatin1String("fixed"))
        userNumber(QStringLiteral("0") + decimals);
    else if (name == QLatin1String("standard"))
        userNumber(QStringLiteral("#,##0") + decimals);
    else if (name == QLatin1String("percent"))
        userNumber(QStringLiteral("0.00%"));
    else if (name == QLatin1String("scientific"))
        userNumber(QStringLiteral("0.00E+00"));
    else if (name == QLatin1String("yes/no"))
        out = single(PatternKind::YesNo);
    else if (name == QLatin1String("true/false"))
        out = single(PatternKind::TrueFalse);
    else if (name == QLatin1String("on/off"))
        out = single(PatternKind::OnOff);
    else if (name == QLatin1String("general date"))
        out = namedDate({{DateField::GeneralDate}});
    else if (name == QLatin1String("long date"))
        out = namedDate(patterns.longDate);
    else if (name == QLatin1String("medium date"))
        out = namedDate(compileDateSection(toUnits(QStringLiteral("dd-mmm-yy")), patterns).items);
    else if (name == QLatin1String("short date"))
        out = namedDate(patterns.shortDate);
    else if (name == QLatin1String("long time"))
        out = namedDate(patterns.longTime);
    else if (name == QLatin1String("medium time"))
        out = namedDate({{DateField::Hour12Pad},
                         {DateField::TimeSeparator},
                         {DateField::Minute2},
                         {DateField::AmPmLocaleSpaced}});
    else if (name == QLatin1String("short time"))
        out = namedDate(compileDateSection(toUnits(QStringLiteral("hh:nn")), patterns).items);
    else
        return false;
    return true;
}

} // namespace

CompiledFormat compile(const QString& pattern, const LocaleProfile& locale, int firstDay,
                       int firstWeek) {
    CompiledFormat f;
    const LocalePatterns patterns(locale);
    // An empty pattern skips parsing and keeps a default CompiledFormat; a named format skips it
    // as well.
    if (!pattern.isEmpty() && !namedFormat(pattern, locale, patterns, f)) {
        // splitSections returns at most four sections, so i stays below four.
        const std::vector<QStringView> texts = splitSections(pattern);
        std::vector<Units> sections;
        for (QStringView text : texts)
            sections.push_back(toUnits(text));
        f.kind = classify(sections);
        f.sectionCount = int(sections.size());
        for (size_t i = 0; i < sections.size(); ++i) {
            // A blank section is remembered so that render shows values falling into it as plain
            // numbers.
            f.sectionEmpty[i] = texts[i].isEmpty();
            // classify only yields Number, Date or Text here; the other kinds share the text
            // builder so that the switch names every kind.
            switch (f.kind) {
            case PatternKind::Number:
                f.number.push_back(compileNumberSection(sections[i]));
                break;
            case PatternKind::Date:
                f.date.push_back(compileDateSection(sections[i], patterns));
                break;
            case PatternKind::Text:
            case PatternKind::Plain:
            case PatternKind::Currency:
            case PatternKind::TrueFalse:
            case PatternKind::YesNo:
            case PatternKind::OnOff:
                f.text.push_back(buildText(sections[i]));
                break;
            }
        }
    }
    // Runs for both parsed and named date formats. The locale patterns are copied so that
    // GeneralDate, ShortDate, LongDate and LongTime items can be rendered from the CompiledFormat
    // alone, and useGenitiveAfterDay is applied to those copies as well as to every section.
    if (f.kind == PatternKind::Date) {
        f.shortDate = patterns.shortDate;
        f.longDate = patterns.longDate;
        f.longTime = patterns.longTime;
        for (DateSection& section : f.date)
            useGenitiveAfterDay(section.items, patterns);
        useGenitiveAfterDay(f.shortDate, patterns);
        useGenitiveAfterDay(f.longDate, patterns);
        useGenitiveAfterDay(f.longTime, patterns);
    }
    // Stored for every kind, though only the weekday and week fields of dates read them.
    f.firstDay = firstDay;
    f.firstWeek = firstWeek;
    return f;
}

} // namespace tally::vba::fmt
