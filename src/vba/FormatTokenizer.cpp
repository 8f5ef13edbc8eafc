/*
 * Splits a format expression into at most four sections at semicolons that are neither quoted nor
 * escaped, and turns each section into units that separate raw format characters from literal
 * text. Quotes and backslashes are treated alike in both steps, so a semicolon inside quotes or
 * after a backslash stays in its section and becomes literal in toUnits. textOf gives
 * one-character strings, serving ASCII from a table built once.
 */
#include "vba/FormatTokenizer.h"

#include <algorithm>
#include <array>

namespace tally::vba::fmt {

namespace {
constexpr size_t MaxSections = 4;
} // namespace

QString textOf(QChar c) {
    // The table is built on first use; characters outside ASCII get a new string on each call.
    static const std::array<QString, 128> ascii = [] {
        std::array<QString, 128> texts;
        for (char16_t i = 0; i < 128; ++i)
            texts[i] = QString(QChar(i));
        return texts;
    }();
    return c.unicode() < 128 ? ascii[c.unicode()] : QString(c);
}

std::vector<QStringView> splitSections(QStringView pattern) {
    std::vector<QStringView> sections;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // Inside quotes only the closing quote matters; outside them a backslash skips the next
        // character, so an escaped quote or semicolon does not count.
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char(';')) {
            sections.push_back(pattern.sliced(start, i - start));
            start = i + 1;
            // Example: "a;b;c;d;e" yields a, b, c and d.
            if (sections.size() == MaxSections)
                return sections; // any further sections are ignored
        }
    }
    // The remainder is the last section. It is empty after a trailing semicolon, so "0;" yields
    // "0" and "", and an empty pattern yields one empty section.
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
            // An unterminated quote runs to the end of the section. The quotes themselves are not
            // kept, and a pair of adjacent quotes adds an empty literal.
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

} // namespace tally::vba::fmt
