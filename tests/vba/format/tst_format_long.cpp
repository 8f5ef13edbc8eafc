// Patterns of a hundred thousand characters, one character class at a time,
// and a few of a million: each compiles and renders to exactly the text its
// short form repeats, with no error. A look-ahead that grows with a run's
// length would take minutes here; how fast they compile is measured in
// bench/format, not here.
#include "FormatRows.h"

using formatrows::row;

// Turns a UTF-8 literal, Cyrillic letters included, into a QString for the pattern and
// expected-text columns.
#define S(text) QString::fromUtf8(text)

namespace {

constexpr int Dec15_2026 = 46371; // a Tuesday, week 51 of 2026
// Run length for the million_data patterns, about ten times Long.
constexpr qsizetype Million = 1'000'000;
// Divisible by 2, 3, 4 and 6, so every repeated token fits it exactly.
constexpr qsizetype Long = 99'996;

// Returns piece repeated count times; a count of 0 gives an empty string.
QString times(const char* piece, qsizetype count) {
    return S(piece).repeated(count);
}

// Digits padded with zeros to `width`, grouped by three with `separator`.
QString groupedZeros(const QString& last, qsizetype width, const QString& separator) {
    // Pads on the left: for last "1234" and width 6 the digits are "001234", so width must be at
    // least last.size().
    const QString digits = QString(width - last.size(), QLatin1Char('0')) + last;
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        out += digits.at(i);
        // right counts the digits still to come; a separator follows each digit that leaves a
        // multiple of three after it, so "001234" becomes "001,234" and no separator ends the
        // string.
        const qsizetype right = digits.size() - 1 - i;
        if (right > 0 && right % 3 == 0)
            out += separator;
    }
    return out;
}

} // namespace

// Each *_data slot fills rows of name, locale, value, pattern and expected text, and QtTest then
// runs the matching slot once per row, which hands it to formatrows::check.
class TestFormatLong : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void literals_data();
    void literals() { formatrows::check(); }
    void dateTokens_data();
    void dateTokens() { formatrows::check(); }
    void numberPlaceholders_data();
    void numberPlaceholders() { formatrows::check(); }
    void textPlaceholders_data();
    void textPlaceholders() { formatrows::check(); }
    void million_data();
    void million() { formatrows::check(); }
};

void TestFormatLong::literals_data() {
    formatrows::columns();
    // Long-character runs of one ASCII and one Cyrillic letter, reused as literal heads or tails
    // below.
    const QString x = times("x", Long);
    const QString zhe = times("ж", Long);
    row("letters after a digit placeholder", "en_US", 7, S("0") + x, S("7") + x);
    row("letters after a day", "en_US", Dec15_2026, S("d") + x, S("15") + x);
    row("non-ASCII letters after a day", "ru_RU", Dec15_2026, S("d") + zhe, S("15") + zhe);
    row("non-ASCII letters before a placeholder", "en_US", 7, zhe + S("0"), zhe + S("7"));
    // With no placeholder anywhere, the whole run is literal and prints unchanged.
    row("non-ASCII letters alone", "ru_RU", 7, zhe, zhe);
    row("letters that are no token after a day", "en_US", Dec15_2026, S("d") + times("a", Long),
        S("15") + times("a", Long));
    // The quotes drop out and each "ab" inside them is literal, so the expected text has no quote
    // marks.
    row("quoted text in a number", "en_US", 7, S("0\"") + times("ab", Long / 2) + S("\""),
        S("7") + times("ab", Long / 2));
    row("quoted text in a date", "en_US", Dec15_2026, S("d\"") + times("q", Long) + S("\""),
        S("15") + times("q", Long));
    // Long / 3 separate three-character quoted pieces: each one opens and closes its own quote and
    // leaves a single q.
    row("many short quotes", "en_US", 7, S("0") + times("\"q\"", Long / 3),
        S("7") + times("q", Long / 3));
    // A quote that is never closed still yields its text up to the end of the pattern.
    row("unclosed quote", "en_US", 7, S("0\"") + x, S("7") + x);
    row("escaped letters", "en_US", Dec15_2026, S("d") + times("\\q", Long / 2),
        S("15") + times("q", Long / 2));
    // In ru_RU each / becomes the locale's date separator, a dot.
    row("date separators", "ru_RU", Dec15_2026, S("d") + times("/", Long),
        S("15") + times(".", Long));
    // h of a whole-number date is hour 0 with no padding, and colons stay colons in en_US.
    row("time separators", "en_US", Dec15_2026, S("h") + times(":", Long),
        S("0") + times(":", Long));
    // Every section is empty, so the value falls back to its plain digits.
    row("section separators only", "en_US", 7, times(";", Long), S("7"));
    // Only four sections count: -7 takes the second, (0), and the Long / 2 extra sections after
    // the fourth change nothing.
    row("sections past the fourth", "en_US", -7, S("0;(0);\"zero\";x;") + times("0;", Long / 2),
        S("(7)"));
}

void TestFormatLong::dateTokens_data() {
    formatrows::columns();
    const int v = Dec15_2026;
    // q is the quarter, 4 for December, and every single q is its own token.
    row("q", "en_US", v, times("q", Long), times("4", Long));
    row("c", "en_US", v, times("c", Long), times("12/15/2026", Long));
    row("c ru", "ru_RU", v, times("c", Long), times("15.12.2026", Long));
    // Six d's make the long date, so Long d's give Long / 6 long dates in a row.
    row("dddddd", "en_US", v, times("d", Long), times("Tuesday, December 15, 2026", Long / 6));
    row("dddddd ru", "ru_RU", v, times("d", Long), times("15 декабря 2026 г.", Long / 6));
    // Long - 1 = 99,995 d's split into 16,665 long dates followed by a last run of five, the short
    // date.
    row("dddddd, then ddddd", "en_US", v, times("d", Long - 1),
        times("Tuesday, December 15, 2026", Long / 6 - 1) + S("12/15/2026"));
    row("mmmm", "en_US", v, times("m", Long), times("December", Long / 4));
    row("mmmm ru, no day", "ru_RU", v, times("m", Long), times("Декабрь", Long / 4));
    // After a day token the ru_RU month name takes its genitive form, once for each of the Long /
    // 4 mmmm tokens.
    row("mmmm ru after a day", "ru_RU", v, S("d") + times("m", Long),
        S("15") + times("декабря", Long / 4));
    row("yyyy", "en_US", v, times("y", Long), times("2026", Long / 4));
    // Three y's split into yy, the two-digit year 26, and y, the day of the year 349 (334 days
    // before December plus 15).
    row("yyy is yy and y", "en_US", v, times("y", 3), S("26349"));
    // The value is a whole day, so hours, minutes and seconds are all 00.
    row("hh", "en_US", v, times("h", Long), times("00", Long / 2));
    row("nn", "en_US", v, times("n", Long), times("00", Long / 2));
    row("ss", "en_US", v, times("s", Long), times("00", Long / 2));
    row("ww", "en_US", v, times("w", Long), times("51", Long / 2));
    // Five t's make one time token, so 100,000 t's give 20,000 times; 100,000 is used because Long
    // is not a multiple of five.
    row("ttttt", "en_US", v, times("t", 100'000), times("12:00:00 AM", 20'000));
    row("ttttt ru", "ru_RU", v, times("t", 100'000), times("0:00:00", 20'000));
    // The one t left over is a letter, not a token.
    row("ttttt and a lone t", "en_US", v, times("t", 100'001),
        times("12:00:00 AM", 20'000) + S("t"));
    // am/pm prints the lowercase am of hour 0.
    row("am/pm", "en_US", v, times("am/pm", 20'000), times("am", 20'000));
    // The 17-character group repeats 5,555 times, close to Long.
    row("mixed tokens", "ru_RU", v, times("dd.mm.yyyy hh:nn ", 5'555),
        times("15.12.2026 00:00 ", 5'555));
}

void TestFormatLong::numberPlaceholders_data() {
    formatrows::columns();
    // Zeros pad to the pattern's full width, giving Long - 1 zeros and then the digit.
    row("zeros", "en_US", 7, times("0", Long), times("0", Long - 1) + S("7"));
    // The minus comes before the padding.
    row("zeros, negative", "en_US", -7, times("0", Long), S("-") + times("0", Long - 1) + S("7"));
    // # adds no padding, so only the value's own digits print.
    row("hashes", "en_US", 2147483647, times("#", Long), S("2147483647"));
    // The single 0 after the hashes keeps zero from printing as nothing.
    row("hashes and a zero", "en_US", 0, times("#", Long) + S("0"), S("0"));
    row("fraction zeros", "en_US", 7, S("0.") + times("0", Long), S("7.") + times("0", Long));
    // Fraction hashes of a whole number leave the point with nothing after it.
    row("fraction hashes", "en_US", 7, S("0.") + times("#", Long), S("7."));
    // 99,999 zeros after "#," are a multiple of three, so the grouped text starts with a full
    // group and ends in ...,001,234.
    row("grouped zeros", "en_US", 1234, S("#,") + times("0", 99'999),
        groupedZeros(S("1234"), 99'999, S(",")));
    // ru_RU groups with a no-break space, U+00A0.
    row("grouped zeros ru", "ru_RU", 1234, S("#,") + times("0", 99'999),
        groupedZeros(S("1234"), 99'999, QString(QChar(0x00A0))));
    row("exponent digits", "en_US", 7, S("0E+") + times("0", Long), S("7E+") + times("0", Long));
    // The mantissa fills every integer placeholder, so 7 becomes 7 and Long - 1 zeros with a
    // negative exponent; with three zeros it would read 700E-2.
    row("mantissa digits", "en_US", 7, times("0", Long) + S("E+0"),
        S("7") + times("0", Long - 1) + S("E-") + QString::number(Long - 1));
    // The value is multiplied by 100 once, however many percent signs follow.
    row("percent signs", "en_US", 7, S("0") + times("%", Long), S("700") + times("%", Long));
    // Each trailing comma divides by 1000, so the value scales down to 0.
    row("thousands scaling commas", "en_US", 2147483647, S("0") + times(",", Long), S("0"));
    // Commas before any digit placeholder are literals.
    row("commas before any digit", "en_US", 7, times(",", Long) + S("0"),
        times(",", Long) + S("7"));
    // Only the first point is the decimal point; the rest print as they stand.
    row("decimal points", "en_US", 7, S("0") + times(".", Long), S("7") + times(".", Long));
}

void TestFormatLong::textPlaceholders_data() {
    formatrows::columns();
    // @ pads on the left with blanks up to the placeholder count.
    row("@", "en_US", 7, times("@", Long), times(" ", Long - 1) + S("7"));
    row("&", "en_US", 7, times("&", Long), S("7"));
    // ! fills from the left, so the blanks move to the end.
    row("! and @", "en_US", 7, S("!") + times("@", Long), S("7") + times(" ", Long - 1));
    row("case marks", "en_US", 7, times("<", Long) + S("@"), S("7"));
    // Value 12 in ru_RU: placeholders fill from the right, so the last two @ take 1 and 2 and each
    // earlier one gives a blank before its ж.
    row("@ and literals", "ru_RU", 12, times("@ж", Long / 2),
        times(" ж", Long / 2 - 2) + S("1ж2ж"));
}

// One pattern of a million characters for each kind of expression.
void TestFormatLong::million_data() {
    formatrows::columns();
    row("q", "en_US", Dec15_2026, times("q", Million), times("4", Million));
    // The leading d makes this a date pattern, so every ж after it is literal.
    row("non-ASCII letters in a date", "ru_RU", Dec15_2026, S("d") + times("ж", Million - 1),
        S("15") + times("ж", Million - 1));
    row("zeros", "en_US", 7, times("0", Million), times("0", Million - 1) + S("7"));
    row("quoted text", "en_US", 7, S("0\"") + times("x", Million - 2) + S("\""),
        S("7") + times("x", Million - 2));
    row("@", "en_US", 7, times("@", Million), times(" ", Million - 1) + S("7"));
}

QTEST_GUILESS_MAIN(TestFormatLong)
#include "tst_format_long.moc"
