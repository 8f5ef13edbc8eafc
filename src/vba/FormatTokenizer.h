#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// The shared first step of compiling a format expression: its sections, and
// each section as units that are either raw characters or literal text.
namespace tally::vba::fmt {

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

// Splits at every ';' that is neither quoted nor escaped, up to the fourth
// section. Each section is a stretch of the pattern, so the sections are
// views into it.
std::vector<QStringView> splitSections(QStringView pattern);

// The section's raw characters and literal texts ("..." and \x).
Units toUnits(QStringView section);

// A one-character text. Patterns put single separators between their fields
// again and again ("dd.mm.yyyy"), so those of ASCII are made once and shared
// rather than allocated for every item.
QString textOf(QChar c);

// The raw unit's ASCII letter in lower case (other characters as they are),
// or 0 for literal text and anything beyond ASCII.
inline char lower(const Unit& u) {
    const char16_t c = u.c.unicode();
    if (!u.raw || c > 0x7f)
        return 0;
    return c >= u'A' && c <= u'Z' ? char(c + (u'a' - u'A')) : char(c);
}

// Whether the raw units from i spell `word` (ASCII, any case).
inline bool spells(const Units& units, size_t i, const char* word) {
    for (; *word; ++word, ++i) {
        if (i >= units.size() || lower(units[i]) != *word)
            return false;
    }
    return true;
}

// How many raw units from i repeat the letter there, counted no further than
// `cap`: a token takes at most a few letters, and looking past that would
// make a long run of one letter cost the square of its length.
inline size_t runLength(const Units& units, size_t i, size_t cap) {
    const char c = lower(units[i]);
    size_t n = 0;
    while (n < cap && i + n < units.size() && lower(units[i + n]) == c)
        ++n;
    return n;
}

// "E+" or "E-" (any case) at i.
inline bool isExponent(const Units& units, size_t i) {
    const char c = lower(units[i]);
    if (c != 'e' || i + 1 >= units.size() || !units[i + 1].raw)
        return false;
    const QChar sign = units[i + 1].c;
    return sign == QLatin1Char('+') || sign == QLatin1Char('-');
}

// The AM/PM forms: length of the one that starts at i, or 0.
inline size_t amPmLength(const Units& units, size_t i) {
    if (spells(units, i, "am/pm"))
        return 5;
    if (spells(units, i, "ampm"))
        return 4;
    if (spells(units, i, "a/p"))
        return 3;
    return 0;
}

} // namespace tally::vba::fmt
