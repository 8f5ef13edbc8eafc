/*
 * Turns a number section's units into a NumberSection in one left-to-right pass. Items are
 * appended as the units come, with runs of literal characters and runs of one placeholder type
 * merged into single items, while flags record whether the pass is past the decimal point or
 * inside the exponent. Each comma leaves an empty literal slot and a record of the placeholder
 * counts at that point. After the pass, once the totals are known, resolveCommas() decides each
 * comma's role and erases the slots that show nothing.
 */
#include "vba/FormatCompileNumber.h"

namespace tally::vba::fmt {

namespace {

class NumberBuilder {
public:
    NumberSection build(const Units& units) {
        m_s.items.reserve(units.size()); // never more items than units
        for (size_t i = 0; i < units.size(); ++i) {
            const Unit& u = units[i];
            // Quoted or escaped units are literal text whatever character they hold.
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
                // The flag is set once however many % there are, and each % still shows as text.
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
        // Shrinks only when more than half the reserved room is unused, for example 40 units
        // reserved and 12 items kept.
        if (m_s.items.capacity() > 2 * m_s.items.size())
            m_s.items.shrink_to_fit();
        return std::move(m_s);
    }

private:
    // A comma's item slot and the integer and fraction placeholder counts before it.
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

    // Extends the last item only while it is a literal, so literals on either side of a
    // placeholder or comma stay separate items.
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
        // Exponent 0s only raise the exponent's minimum digits, and every exponent run has index
        // 0.
        if (m_inExponent) {
            if (zero)
                ++m_s.exponentZeros;
            pushPlaceholder(NumberItem::ExpDigit, 0);
        } else if (m_afterPoint) {
            // Keeps the highest index of a 0; "#.0#0#" sets it to 2.
            if (zero)
                m_s.lastFracZero = m_s.fracCount;
            pushPlaceholder(NumberItem::FracDigit, m_s.fracCount++);
        } else {
            // Keeps only the first 0; "##00" sets it to 2.
            if (zero && m_s.firstIntZero < 0)
                m_s.firstIntZero = m_s.intCount;
            pushPlaceholder(NumberItem::IntDigit, m_s.intCount++);
        }
    }

    // Placeholders of one type in a row make one item: a long run of them
    // costs one item, not one each.
    void pushPlaceholder(NumberItem::Type type, int index) {
        // Clearing m_mergeable makes a literal after the run start a new item.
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
        // In "#,##0,," the first comma has 1 of 4 integer placeholders before it, so it asks for
        // grouping, and both trailing commas have all 4 before them, so scale becomes 2. In
        // "0.0,0" the comma has 1 of 2 fraction placeholders before it, so it vanishes. Commas in
        // the exponent keep empty text and are erased.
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
        // Only comma slots can be empty literals here, so this drops every comma that is not
        // shown.
        std::erase_if(m_s.items, [](const NumberItem& item) {
            return item.type == NumberItem::Literal && item.text.isEmpty();
        });
    }

    NumberSection m_s;
    std::vector<Comma> m_commas;
    bool m_afterPoint = false;
    bool m_inExponent = false;
    // True only while the last item is a literal that the next text may extend.
    bool m_mergeable = false;
};

} // namespace

// A fresh builder for each section, since build() moves its section out.
NumberSection compileNumberSection(const Units& units) {
    return NumberBuilder().build(units);
}

} // namespace tally::vba::fmt
