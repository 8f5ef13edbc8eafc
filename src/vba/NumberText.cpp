#include "vba/NumberText.h"

#include <QStringView>
#include <algorithm>

namespace tally::vba {

namespace {

// Far beyond any exponent that could still matter for a 32-bit or even a
// 128-bit result, and far from the limits of a 64-bit sum.
constexpr std::int64_t ExponentCap = 1'000'000'000'000LL;

bool isBlank(QChar c) {
    switch (c.unicode()) {
    case 0x0009: // tab
    case 0x000A: // line feed
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // carriage return
    case 0x0020: // space
    case 0x00A0: // no-break space
        return true;
    default:
        return false;
    }
}

int digitValue(QChar c, int radix) {
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'a' && u <= u'f')
        v = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    return v >= 0 && v < radix ? v : -1;
}

class Scanner {
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }
    void skip() { ++m_pos; }
    qsizetype pos() const { return m_pos; }
    void rewind(qsizetype pos) { m_pos = pos; }

    // Consumes the token when the text continues with it; an empty token
    // (a locale without that symbol) never matches.
    bool take(QStringView token) {
        if (token.isEmpty() || !m_text.mid(m_pos).startsWith(token))
            return false;
        m_pos += token.size();
        return true;
    }

    bool takeChar(char16_t c) {
        if (atEnd() || m_text[m_pos].unicode() != c)
            return false;
        ++m_pos;
        return true;
    }

    bool takeCharNoCase(char16_t upper) {
        if (atEnd() || m_text[m_pos].toUpper().unicode() != upper)
            return false;
        ++m_pos;
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// Signs, currency symbols, an opening or closing parenthesis and blanks, in
// any order, around the digits. A number carries at most one sign, and a sign
// and parentheses exclude each other. The currency symbol may stand once
// before the digits and any number of times after them.
struct Frame {
    bool sign = false;
    bool negative = false;
    bool leadingCurrency = false;
    bool trailingCurrency = false;
    bool openParen = false;
    bool closeParen = false;
};

bool takeSign(Scanner& in, const LocaleProfile& locale, Frame& frame) {
    if (frame.sign || frame.openParen)
        return false;
    // Profiles taken from QLocale may name U+2212 as the minus sign, yet
    // everybody types the ASCII one, so that is always a sign too.
    if (in.take(locale.negativeSign) || in.takeChar(u'-')) {
        frame.sign = true;
        frame.negative = true;
        return true;
    }
    if (in.take(locale.positiveSign) || in.takeChar(u'+')) {
        frame.sign = true;
        return true;
    }
    return false;
}

void readLeading(Scanner& in, const LocaleProfile& locale, Frame& frame) {
    for (;;) {
        if (isBlank(in.peek())) {
            in.skip();
        } else if (takeSign(in, locale, frame)) {
        } else if (!frame.leadingCurrency && in.take(locale.currencySymbol)) {
            frame.leadingCurrency = true;
        } else if (!frame.sign && !frame.openParen && in.takeChar(u'(')) {
            frame.openParen = true;
        } else {
            return;
        }
    }
}

void readTrailing(Scanner& in, const LocaleProfile& locale, Frame& frame) {
    for (;;) {
        if (isBlank(in.peek())) {
            in.skip();
        } else if (takeSign(in, locale, frame)) {
        } else if (in.take(locale.currencySymbol)) {
            frame.trailingCurrency = true;
        } else if (frame.openParen && !frame.closeParen && in.takeChar(u')')) {
            frame.closeParen = true;
        } else {
            return;
        }
    }
}

void stripLeadingZeros(std::string& digits) {
    const auto first = std::find_if(digits.begin(), digits.end(), [](char d) { return d != 0; });
    digits.erase(digits.begin(), first);
}

// After &H or &O: at least one digit of that base.
bool readRadixDigits(Scanner& in, int radix, NumberText& number) {
    number.base = radix == 16 ? NumberText::Base::Hex : NumberText::Base::Octal;
    bool any = false;
    for (int d; (d = digitValue(in.peek(), radix)) >= 0; in.skip()) {
        number.digits.push_back(static_cast<char>(d));
        any = true;
    }
    stripLeadingZeros(number.digits);
    return any;
}

// 16 after &H, 8 after &O, 0 (and nothing read) otherwise.
int takeRadixPrefix(Scanner& in) {
    const qsizetype start = in.pos();
    if (in.takeChar(u'&')) {
        if (in.takeCharNoCase(u'H'))
            return 16;
        if (in.takeCharNoCase(u'O'))
            return 8;
    }
    in.rewind(start);
    return 0;
}

bool takeGroupSeparator(Scanner& in, const LocaleProfile& locale) {
    if (in.take(locale.groupSeparator))
        return true;
    // Nobody types a no-break space: where the locale groups with one, a
    // plain space stands in for it.
    const QString& group = locale.groupSeparator;
    const bool noBreakGroup =
        group.size() == 1 && (group[0].unicode() == 0x00A0 || group[0].unicode() == 0x202F);
    return noBreakGroup && in.takeChar(u' ');
}

// An exponent is taken only when complete ("e", "e+" alone stay unread and
// so make the text a mismatch).
std::int64_t readExponent(Scanner& in) {
    const qsizetype start = in.pos();
    if (!in.takeCharNoCase(u'E'))
        return 0;
    bool negative = false;
    if (in.takeChar(u'-'))
        negative = true;
    else
        (void)in.takeChar(u'+');
    if (digitValue(in.peek(), 10) < 0) {
        in.rewind(start);
        return 0;
    }
    std::int64_t value = 0;
    for (int d; (d = digitValue(in.peek(), 10)) >= 0; in.skip())
        value = std::min(value * 10 + d, ExponentCap);
    return negative ? -value : value;
}

// Digits with group separators anywhere after the first digit (never checked
// for groups of three), then a decimal separator and more digits (no group
// separators there), then an exponent. At least one digit in all.
bool readDecimalBody(Scanner& in, const LocaleProfile& locale, NumberText& number) {
    std::int64_t fractionDigits = 0;
    bool any = false;
    for (;;) {
        const int d = digitValue(in.peek(), 10);
        if (d >= 0) {
            number.digits.push_back(static_cast<char>(d));
            any = true;
            in.skip();
        } else if (in.take(locale.decimalSeparator)) {
            for (int f; (f = digitValue(in.peek(), 10)) >= 0; in.skip()) {
                number.digits.push_back(static_cast<char>(f));
                ++fractionDigits;
                any = true;
            }
            break;
        } else if (!any || !takeGroupSeparator(in, locale)) {
            break;
        }
    }
    if (!any)
        return false;
    number.exponent = readExponent(in) - fractionDigits;

    stripLeadingZeros(number.digits);
    const auto lastNonZero =
        std::find_if(number.digits.rbegin(), number.digits.rend(), [](char x) { return x != 0; });
    number.exponent += lastNonZero - number.digits.rbegin();
    number.digits.erase(lastNonZero.base(), number.digits.end());
    if (number.digits.empty())
        number.exponent = 0;
    return true;
}

} // namespace

std::optional<NumberText> parseNumberText(const QString& text, const LocaleProfile& locale) {
    Scanner in(text);
    Frame frame;
    NumberText number;

    readLeading(in, locale, frame);
    const int radix = takeRadixPrefix(in);
    const bool body =
        radix != 0 ? readRadixDigits(in, radix, number) : readDecimalBody(in, locale, number);
    if (!body)
        return std::nullopt;
    readTrailing(in, locale, frame);

    if (!in.atEnd() || frame.openParen != frame.closeParen)
        return std::nullopt;
    // An amount of money is a decimal: a bit pattern never carries a symbol.
    if (radix != 0 && (frame.leadingCurrency || frame.trailingCurrency))
        return std::nullopt;
    number.negative = frame.negative || frame.openParen;
    return number;
}

} // namespace tally::vba
