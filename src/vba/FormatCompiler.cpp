#include "vba/FormatCompiler.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <optional>

namespace tally::vba::fmt {

namespace {

// One character of a section: either raw (it may mean something) or literal
// text (quoted or escaped), which never does. Eight bytes, since a pattern
// has one for each of its characters: literal text is kept aside, as views
// into the pattern, which outlives the compilation.
struct Unit {
    QChar c;
    bool raw = true;
    quint32 literal = 0; // literal units: the index of their text
};

class Units {
public:
    size_t size() const { return m_units.size(); }
    const Unit& operator[](size_t i) const { return m_units[i]; }
    auto begin() const { return m_units.begin(); }
    auto end() const { return m_units.end(); }
    QStringView literal(const Unit& u) const { return m_literals[u.literal]; }

    // A literal unit takes at least two characters (\\x, "").
    void reserve(size_t characters) {
        m_units.reserve(characters);
        m_literals.reserve(characters / 2);
    }
    void addRaw(QChar c) { m_units.push_back({c, true, 0}); }
    void addLiteral(QStringView text) {
        m_units.push_back({QChar(), false, quint32(m_literals.size())});
        m_literals.push_back(text);
    }

private:
    std::vector<Unit> m_units;
    std::vector<QStringView> m_literals;
};

constexpr size_t MaxSections = 4;

// A one-character text. Patterns put single separators between their fields
// again and again ("dd.mm.yyyy"), so those of ASCII are made once and shared
// rather than allocated for every item.
QString textOf(QChar c) {
    static const std::array<QString, 128> ascii = [] {
        std::array<QString, 128> texts;
        for (char16_t i = 0; i < 128; ++i)
            texts[i] = QString(QChar(i));
        return texts;
    }();
    return c.unicode() < 128 ? ascii[c.unicode()] : QString(c);
}

// Splits at every ';' that is neither quoted nor escaped, up to the fourth
// section. Each section is a
// stretch of the pattern, so the sections are views into it.
std::vector<QStringView> splitSections(QStringView pattern) {
    std::vector<QStringView> sections;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char(';')) {
            sections.push_back(pattern.sliced(start, i - start));
            start = i + 1;
            if (sections.size() == MaxSections)
                return sections; // any further sections are ignored
        }
    }
    sections.push_back(pattern.sliced(std::min(start, pattern.size())));
    return sections;
}

Units toUnits(QStringView section) {
    Units units;
    units.reserve(size_t(section.size()));
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('\\')) {
            // A backslash at the very end shows nothing.
            if (i + 1 < section.size()) {
                ++i;
                units.addLiteral(section.sliced(i, 1));
            }
        } else if (c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            units.addLiteral(section.sliced(i + 1, stop - i - 1));
            i = stop;
        } else {
            units.addRaw(c);
        }
    }
    return units;
}

// The raw unit's ASCII letter in lower case (other characters as they are),
// or 0 for literal text and anything beyond ASCII.
char lower(const Unit& u) {
    const char16_t c = u.c.unicode();
    if (!u.raw || c > 0x7f)
        return 0;
    return c >= u'A' && c <= u'Z' ? char(c + (u'a' - u'A')) : char(c);
}

// Whether the raw units from i spell `word` (ASCII, any case).
bool spells(const Units& units, size_t i, const char* word) {
    for (; *word; ++word, ++i) {
        if (i >= units.size() || lower(units[i]) != *word)
            return false;
    }
    return true;
}

// How many raw units from i repeat the letter there, counted no further than
// `cap`: a token takes at most a few letters, and looking past that would
// make a long run of one letter cost the square of its length.
size_t runLength(const Units& units, size_t i, size_t cap) {
    const char c = lower(units[i]);
    size_t n = 0;
    while (n < cap && i + n < units.size() && lower(units[i + n]) == c)
        ++n;
    return n;
}

bool isExponent(const Units& units, size_t i) {
    const char c = lower(units[i]);
    if (c != 'e' || i + 1 >= units.size() || !units[i + 1].raw)
        return false;
    const QChar sign = units[i + 1].c;
    return sign == QLatin1Char('+') || sign == QLatin1Char('-');
}

// The AM/PM forms: length of the one that starts at i, or 0.
size_t amPmLength(const Units& units, size_t i) {
    if (spells(units, i, "am/pm"))
        return 5;
    if (spells(units, i, "ampm"))
        return 4;
    if (spells(units, i, "a/p"))
        return 3;
    return 0;
}

// The first character that belongs to one family decides what the whole
// expression formats; characters of the other families are then literal.
PatternKind classify(const std::vector<Units>& sections) {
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
    return PatternKind::Number;
}

// ---- Number sections ----------------------------------------------------

class NumberBuilder {
public:
    NumberSection build(const Units& units) {
        m_s.items.reserve(units.size()); // never more items than units
        for (size_t i = 0; i < units.size(); ++i) {
            const Unit& u = units[i];
            if (!u.raw) {
                literal(units.literal(u));
                continue;
            }
            const QChar c = u.c;
            if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                placeholder(c == QLatin1Char('0'));
            } else if (c == QLatin1Char('.') && !m_afterPoint && !m_inExponent) {
                push(NumberItem::Point, 0);
                m_s.hasPoint = true;
                m_afterPoint = true;
            } else if (c == QLatin1Char(',')) {
                m_commas.push_back(
                    {m_s.items.size(), m_s.intCount, m_s.fracCount, m_afterPoint, m_inExponent});
                push(NumberItem::Literal, 0); // filled in once the comma's role is known
                m_mergeable = false;
            } else if (c == QLatin1Char('%')) {
                m_s.percent = true;
                literal(c);
            } else if (!m_inExponent && isExponent(units, i)) {
                const QChar sign = units[i + 1].c;
                m_s.scientific = true;
                m_s.exponentPlus = sign == QLatin1Char('+');
                m_inExponent = true;
                push(NumberItem::Exponent, 0);
                m_s.items.back().text = QString(c);
                ++i;
            } else {
                literal(c);
            }
        }
        resolveCommas();
        if (m_s.items.capacity() > 2 * m_s.items.size())
            m_s.items.shrink_to_fit();
        return std::move(m_s);
    }

private:
    struct Comma {
        size_t item;
        int intBefore;
        int fracBefore;
        bool afterPoint;
        bool inExponent;
    };

    void push(NumberItem::Type type, int index) {
        m_s.items.push_back({type, index, {}, 1});
        m_mergeable = false;
    }

    void literal(QChar c) {
        if (m_mergeable) {
            m_s.items.back().text += c;
            return;
        }
        m_s.items.push_back({NumberItem::Literal, 0, textOf(c), 1});
        m_mergeable = true;
    }
    void literal(QStringView text) {
        if (text.isEmpty())
            return;
        if (m_mergeable) {
            m_s.items.back().text += text;
            return;
        }
        m_s.items.push_back({NumberItem::Literal, 0, text.toString(), 1});
        m_mergeable = true;
    }

    void placeholder(bool zero) {
        if (m_inExponent) {
            if (zero)
                ++m_s.exponentZeros;
            pushPlaceholder(NumberItem::ExpDigit, 0);
        } else if (m_afterPoint) {
            if (zero)
                m_s.lastFracZero = m_s.fracCount;
            pushPlaceholder(NumberItem::FracDigit, m_s.fracCount++);
        } else {
            if (zero && m_s.firstIntZero < 0)
                m_s.firstIntZero = m_s.intCount;
            pushPlaceholder(NumberItem::IntDigit, m_s.intCount++);
        }
    }

    // Placeholders of one type in a row make one item: a long run of them
    // costs one item, not one each.
    void pushPlaceholder(NumberItem::Type type, int index) {
        if (!m_s.items.empty() && m_s.items.back().type == type) {
            ++m_s.items.back().count;
            m_mergeable = false;
            return;
        }
        push(type, index);
    }

    // A comma between integer placeholders asks for grouping; commas after
    // the last placeholder of the integer part (just left of the decimal
    // point) or after the last placeholder of all divide by a thousand each;
    // a comma before any placeholder is shown as it stands; others vanish.
    void resolveCommas() {
        for (const Comma& comma : m_commas) {
            NumberItem& item = m_s.items[comma.item];
            if (comma.inExponent)
                continue;
            if (comma.afterPoint) {
                if (comma.fracBefore == m_s.fracCount)
                    ++m_s.scale;
            } else if (comma.intBefore == 0) {
                item.text = QStringLiteral(",");
            } else if (comma.intBefore < m_s.intCount) {
                m_s.grouping = true;
            } else {
                ++m_s.scale;
            }
        }
        std::erase_if(m_s.items, [](const NumberItem& item) {
            return item.type == NumberItem::Literal && item.text.isEmpty();
        });
    }

    NumberSection m_s;
    std::vector<Comma> m_commas;
    bool m_afterPoint = false;
    bool m_inExponent = false;
    bool m_mergeable = false;
};

// ---- Date sections ------------------------------------------------------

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

// The locale's short date, long date and long time, which a section shows
// through one item each (ddddd, dddddd, ttttt) and General Date falls back
// on. Compiled once per expression.
struct LocalePatterns {
    explicit LocalePatterns(const LocaleProfile& locale)
        : shortDate(compileLocalePattern(locale.shortDatePattern)),
          longDate(compileLocalePattern(locale.longDatePattern)),
          longTime(compileLocalePattern(locale.longTimePattern)) {}

    const std::vector<DateItem>& of(DateField f) const {
        return f == DateField::ShortDate  ? shortDate
               : f == DateField::LongDate ? longDate
                                          : longTime;
    }

    std::vector<DateItem> shortDate;
    std::vector<DateItem> longDate;
    std::vector<DateItem> longTime;
};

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

// A full month name in the same list as a day number takes the form used
// after a day ("15 декабря"). The one place that decides it, for every
// finished list: the sections and the locale's own patterns alike.
void useGenitiveAfterDay(std::vector<DateItem>& items, const LocalePatterns& patterns) {
    if (!showsDayNumber(items, patterns))
        return;
    for (DateItem& item : items) {
        if (item.field == DateField::MonthName)
            item.field = DateField::MonthNameGenitive;
    }
}

DateSection buildDate(const Units& units, const LocalePatterns& patterns) {
    DateSection s;
    auto& items = s.items;
    // Never more items than units: room for all of them at once spares a
    // long pattern the copies of a growing list.
    items.reserve(units.size());
    for (size_t i = 0; i < units.size();) {
        const Unit& u = units[i];
        if (!u.raw) {
            addLiteral(items, units.literal(u));
            ++i;
            continue;
        }
        const char c = lower(u);
        size_t used = 1;
        switch (c) {
        case 'd':
            used = runLength(units, i, 6);
            if (used == 5)
                addField(items, DateField::ShortDate);
            else if (used == 6)
                addField(items, DateField::LongDate);
            else
                addField(items, std::array{DateField::Day, DateField::Day2, DateField::DayAbbr,
                                           DateField::DayName}[used - 1]);
            break;
        case 'w':
            used = runLength(units, i, 2);
            addField(items, used == 1 ? DateField::Weekday : DateField::Week);
            break;
        case 'm':
            used = runLength(units, i, 4);
            addField(items, std::array{DateField::MonthOrMinute, DateField::MonthOrMinute2,
                                       DateField::MonthAbbr, DateField::MonthName}[used - 1]);
            break;
        case 'q':
            addField(items, DateField::Quarter);
            break;
        case 'y': {
            const size_t run = runLength(units, i, 4);
            used = run == 4 ? 4 : run >= 2 ? 2 : 1;
            addField(items, used == 4   ? DateField::Year4
                            : used == 2 ? DateField::Year2
                                        : DateField::DayOfYear);
            break;
        }
        case 'h':
            used = runLength(units, i, 2);
            addField(items, used == 1 ? DateField::Hour : DateField::Hour2);
            break;
        case 'n':
            used = runLength(units, i, 2);
            addField(items, used == 1 ? DateField::Minute : DateField::Minute2);
            break;
        case 's':
            used = runLength(units, i, 2);
            addField(items, used == 1 ? DateField::Second : DateField::Second2);
            break;
        case 'c':
            addField(items, DateField::GeneralDate);
            break;
        case 't':
            if (runLength(units, i, 5) == 5) {
                used = 5;
                addField(items, DateField::LongTime);
            } else {
                addLiteral(items, u.c);
            }
            break;
        case 'a':
            used = amPmLength(units, i);
            if (used == 4) {
                addField(items, DateField::AmPmLocale);
            } else if (used > 0) {
                QString typed;
                for (size_t k = 0; k < used; ++k)
                    typed += units[i + k].c;
                items.push_back({DateField::AmPm, typed});
            } else {
                used = 1;
                addLiteral(items, u.c);
            }
            break;
        default:
            if (u.c == QLatin1Char('/'))
                addField(items, DateField::DateSeparator);
            else if (u.c == QLatin1Char(':'))
                addField(items, DateField::TimeSeparator);
            else
                addLiteral(items, u.c);
            break;
        }
        i += used;
    }

    // m and mm mean the minute right after an hour, the month anywhere else.
    DateField previous = DateField::Literal;
    bool twelveHour = false;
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
        if (item.field == DateField::AmPm || item.field == DateField::AmPmLocale ||
            (isLocalePattern(item.field) &&
             hasField(patterns.of(item.field), {DateField::AmPm, DateField::AmPmLocale})))
            twelveHour = true;
    }
    // Any AM/PM form puts the section's hours on the 12-hour clock.
    if (twelveHour) {
        for (DateItem& item : items) {
            if (item.field == DateField::Hour)
                item.field = DateField::Hour12;
            else if (item.field == DateField::Hour2)
                item.field = DateField::Hour12Pad;
        }
    }
    if (items.capacity() > 2 * items.size())
        items.shrink_to_fit();
    return s;
}

// ---- Text sections ------------------------------------------------------

TextSection buildText(const Units& units) {
    TextSection s;
    s.items.reserve(units.size()); // never more items than units
    auto addText = [&s](QStringView text) {
        if (!s.items.empty() && !s.items.back().placeholder)
            s.items.back().text += text;
        else
            s.items.push_back({false, false, 1, text.toString()});
    };
    for (const Unit& u : units) {
        if (u.raw && (u.c == QLatin1Char('@') || u.c == QLatin1Char('&'))) {
            const bool blankPad = u.c == QLatin1Char('@');
            if (!s.items.empty() && s.items.back().placeholder &&
                s.items.back().blankPad == blankPad)
                ++s.items.back().count;
            else
                s.items.push_back({true, blankPad, 1, {}});
            ++s.placeholders;
        } else if (u.raw && u.c == QLatin1Char('<')) {
            if (s.caseMode == 0)
                s.caseMode = 1;
        } else if (u.raw && u.c == QLatin1Char('>')) {
            if (s.caseMode == 0)
                s.caseMode = 2;
        } else if (u.raw && u.c == QLatin1Char('!')) {
            s.leftToRight = true;
        } else if (u.raw) {
            addText(QStringView(&u.c, 1));
        } else {
            addText(units.literal(u));
        }
    }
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
    const QString name = pattern.toLower();
    auto userNumber = [&](const QString& p) {
        out = single(PatternKind::Number);
        out.number.push_back(NumberBuilder().build(toUnits(p)));
    };
    const QString decimals =
        locale.numberDigits > 0
            ? QStringLiteral(".") + QString(locale.numberDigits, QLatin1Char('0'))
            : QString();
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
        out = namedDate(buildDate(toUnits(QStringLiteral("dd-mmm-yy")), patterns).items);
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
        out = namedDate(buildDate(toUnits(QStringLiteral("hh:nn")), patterns).items);
    else
        return false;
    return true;
}

} // namespace

CompiledFormat compile(const QString& pattern, const LocaleProfile& locale, int firstDay,
                       int firstWeek) {
    CompiledFormat f;
    const LocalePatterns patterns(locale);
    if (!pattern.isEmpty() && !namedFormat(pattern, locale, patterns, f)) {
        const std::vector<QStringView> texts = splitSections(pattern);
        std::vector<Units> sections;
        for (QStringView text : texts)
            sections.push_back(toUnits(text));
        f.kind = classify(sections);
        f.sectionCount = int(sections.size());
        for (size_t i = 0; i < sections.size(); ++i) {
            f.sectionEmpty[i] = texts[i].isEmpty();
            switch (f.kind) {
            case PatternKind::Number:
                f.number.push_back(NumberBuilder().build(sections[i]));
                break;
            case PatternKind::Date:
                f.date.push_back(buildDate(sections[i], patterns));
                break;
            default:
                f.text.push_back(buildText(sections[i]));
                break;
            }
        }
    }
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
    f.firstDay = firstDay;
    f.firstWeek = firstWeek;
    return f;
}

} // namespace tally::vba::fmt
