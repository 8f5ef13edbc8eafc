// The value rule on any text never gives a negative value. On texts made of
// decimal digits, with blanks around them and at most one sign in front, it
// agrees with a slow model of the rule built on arbitrary-length digit strings.
//
// The first byte chooses the mode: odd builds such a digits-only text from
// the rest of the input, even takes the rest as UTF-8 text.

#include "FuzzCheck.h"
#include "store/ValueRule.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace tally;

namespace {

struct Expected {
    bool ok = false;
    qint32 value = 0;
    qint32 errorNumber = 0;
};

// Compares decimal digit strings without leading zeros by magnitude.
bool notGreater(const std::string& digits, const std::string& bound) {
    if (digits.size() != bound.size())
        return digits.size() < bound.size();
    return digits <= bound;
}

Expected model(char sign, const std::string& rawDigits) {
    std::string digits =
        rawDigits.substr(std::min(rawDigits.find_first_not_of('0'), rawDigits.size()));
    if (digits.empty())
        return {true, 0, 0}; // "-0" is zero, not a negative number
    if (sign == '-') {
        if (notGreater(digits, "2147483648"))
            return {false, 0, err::NegativeValue};
        return {false, 0, err::Overflow};
    }
    if (!notGreater(digits, "2147483647"))
        return {false, 0, err::Overflow};
    return {true, static_cast<qint32>(std::stoll(digits)), 0};
}

void checkNeverNegative(const QString& text, const vba::LocaleProfile& locale) {
    const Result<qint32> r = parseItemValue(text, locale);
    if (r)
        FUZZ_CHECK(r.value() >= 0, "\"%s\" (%s) gave %d", qPrintable(text), qPrintable(locale.name),
                   r.value());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const vba::LocaleProfile enUS = vba::LocaleProfile::enUS();
    static const vba::LocaleProfile ruRU = vba::LocaleProfile::ruRU();
    if (size < 2)
        return 0;

    if ((data[0] & 1) == 0) {
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                               static_cast<qsizetype>(size - 1));
        checkNeverNegative(text, enUS);
        checkNeverNegative(text, ruRU);
        return 0;
    }

    // Digits-only form: data[1] gives the blanks and the sign, each further
    // byte one digit.
    if (size < 3)
        return 0;
    const int leading = data[1] & 3;
    const int signCode = (data[1] >> 2) & 3;
    const int trailing = (data[1] >> 4) & 3;
    const char sign = signCode == 1 ? '+' : signCode == 2 ? '-' : '\0';
    std::string digits;
    for (std::size_t i = 2; i < size; ++i)
        digits += static_cast<char>('0' + data[i] % 10);

    std::string text(static_cast<std::size_t>(leading), ' ');
    if (sign)
        text += sign;
    text += digits;
    text.append(static_cast<std::size_t>(trailing), ' ');
    const QString qtext = QString::fromStdString(text);

    const Expected expected = model(sign, digits);
    for (const vba::LocaleProfile* locale : {&enUS, &ruRU}) {
        const Result<qint32> r = parseItemValue(qtext, *locale);
        FUZZ_CHECK(r.ok() == expected.ok, "\"%s\" (%s): %s, expected %s", text.c_str(),
                   qPrintable(locale->name), r ? "accepted" : "refused",
                   expected.ok ? "a value" : "a refusal");
        if (expected.ok) {
            FUZZ_CHECK(r.value() == expected.value, "\"%s\" (%s) gave %d, expected %d",
                       text.c_str(), qPrintable(locale->name), r.value(), expected.value);
        } else {
            FUZZ_CHECK(r.error().number == expected.errorNumber,
                       "\"%s\" (%s) failed with %d, expected %d", text.c_str(),
                       qPrintable(locale->name), r.error().number, expected.errorNumber);
        }
    }
    return 0;
}
