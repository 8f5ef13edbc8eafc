/*
 * Tests CLng, which turns text into a 32-bit integer under a LocaleProfile, expecting either a
 * value or error number 13 or 6. Each _data slot feeds Row values through addRows into three
 * columns, and the matching slot passes its profile to check, which compares the result against
 * the row. The currency table is written with placeholders and expanded once per locale,
 * otherSigns swaps the negative sign on a copied profile, and errorTexts pins the exact error
 * number and text pairs.
 */
#include "vba/CLng.h"

#include <QTest>

using tally::vba::CLng;
using tally::vba::LocaleProfile;

namespace {

// The two error numbers rows expect; errorTexts shows that 13 comes with "Type mismatch" and 6
// with "Overflow".
constexpr int Mismatch = 13;
constexpr int Overflow = 6;

// One row: the text and either the value or the error number (value unused).
struct Row {
    const char* name;
    const char* text; // UTF-8
    // Read only when error is 0; failing rows leave it at 0.
    qint32 value;
    // Zero means the row must succeed; otherwise the error number CLng must report.
    int error;
};

Row ok(const char* name, const char* text, qint32 value) {
    return {name, text, value, 0};
}
Row fails(const char* name, const char* text, int error) {
    return {name, text, 0, error};
}

// Each call declares the three columns, so it can be called only once per _data slot.
void addRows(std::initializer_list<Row> rows) {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("value");
    QTest::addColumn<int>("error");
    for (const Row& row : rows)
        QTest::newRow(row.name) << QString::fromUtf8(row.text) << row.value << row.error;
}

// Reads the current row's columns and checks CLng's result against either the expected value or
// the expected error number.
void check(const LocaleProfile& locale) {
    QFETCH(QString, text);
    QFETCH(qint32, value);
    QFETCH(int, error);
    const tally::Result<qint32> result = CLng(text, locale);
    if (error == 0) {
        // The ternary keeps error() from being called on a result that holds a value; on failure,
        // the message shows the error text.
        QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error().description));
        QCOMPARE(result.value(), value);
    } else {
        // valueOr(0) lets the failure message print whatever value a wrongly successful parse
        // produced.
        QVERIFY2(!result.ok(), qPrintable(QString::number(result.valueOr(0))));
        QCOMPARE(result.error().number, error);
    }
}

// A currency row: S stands for the locale's own symbol, X for the other
// locale's, so one table serves both locales.
struct CurrencyRow {
    const char* text;
    qint32 value;
    int error;
};

// The profiles are built once and reused across rows; any name other than "en_US" returns the
// ru_RU profile.
const LocaleProfile& profileNamed(const QString& name) {
    static const LocaleProfile enUS = LocaleProfile::enUS();
    static const LocaleProfile ruRU = LocaleProfile::ruRU();
    return name == QLatin1String("en_US") ? enUS : ruRU;
}

} // namespace

class TestCLng : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enUS_data() {
        // Rounding is half to even on the full decimal, so "2147483646.5" gives 2147483646 but
        // "2147483647.5" rounds to 2147483648 and overflows. Hex and octal are 32-bit patterns, so
        // "&HFFFFFFFF" is -1 and "-&H80000000" overflows because 2147483648 cannot be negated back
        // into range. "99999999999x" is a mismatch, not an overflow, because the bad character
        // decides the error.
        addRows({
            // plain numbers and the range
            ok("zero", "0", 0),
            ok("digits", "42", 42),
            ok("leading zeros", "000000000000000000000000000042", 42),
            ok("max", "2147483647", 2147483647),
            ok("min", "-2147483648", -2147483647 - 1),
            fails("max + 1", "2147483648", Overflow),
            fails("min - 1", "-2147483649", Overflow),
            fails("many digits", "99999999999999999999999999999999", Overflow),
            ok("negative zero", "-0", 0),
            // half to even, decided on the exact decimal
            ok("0.5 to even 0", "0.5", 0),
            ok("1.5 to even 2", "1.5", 2),
            ok("2.5 to even 2", "2.5", 2),
            ok("3.5 to even 4", "3.5", 4),
            ok("-2.5 to even -2", "-2.5", -2),
            ok("-3.5 to even -4", "-3.5", -4),
            ok("just above half", "2.50000000000000000000000000001", 3),
            ok("just below half", "2.49999999999999999999999999999", 2),
            ok("0.49", "0.49", 0),
            ok("0.51", "0.51", 1),
            ok("0.05", "0.05", 0),
            ok("trailing zeros of a fraction", "2.5000000000000000000000000", 2),
            ok("max - 0.5 rounds to even", "2147483646.5", 2147483646),
            fails("max + 0.5 rounds beyond", "2147483647.5", Overflow),
            ok("max + 0.4999", "2147483647.4999999999999999999999", 2147483647),
            ok("min - 0.5 rounds to even", "-2147483648.5", -2147483647 - 1),
            fails("min - 0.5000001", "-2147483648.5000000000000000000001", Overflow),
            fails("30 digits and a fraction", "123456789012345678901234567890.5", Overflow),
            ok("30 digit fraction", "0.500000000000000000000000000001", 1),
            ok("leading decimal point", ".5", 0),
            ok("leading decimal point, odd", ".51", 1),
            ok("trailing decimal point", "5.", 5),
            fails("decimal point alone", ".", Mismatch),
            fails("two decimal points", "1.2.3", Mismatch),
            // exponents
            ok("e", "1e3", 1000),
            ok("E plus", "1E+3", 1000),
            ok("negative exponent, half to even", "15e-1", 2),
            ok("25e-1 to even", "25e-1", 2),
            ok("fraction and exponent", "2.147483647e9", 2147483647),
            fails("exponent overflow", "2.147483648E9", Overflow),
            ok("tiny", "1e-400", 0),
            ok("zero to a huge power", "0e999999999999999999", 0),
            fails("huge power", "1e999999999999999999", Overflow),
            ok("exponent with leading zeros", "5e0000000000000000000001", 50),
            fails("e without digits", "1e", Mismatch),
            fails("e with sign only", "1e+", Mismatch),
            fails("space inside exponent", "1 e3", Mismatch),
            fails("exponent without mantissa", "e3", Mismatch),
            fails("fractional exponent", "1e1.5", Mismatch),
            // white space
            ok("spaces", "  7  ", 7),
            ok("tab and line breaks", "\t\r\n7\r\n", 7),
            ok("no-break spaces", "\u00A07\u00A0", 7),
            fails("empty", "", Mismatch),
            fails("blanks only", " \t\u00A0 ", Mismatch),
            fails("space between digits", "1 000", Mismatch),
            // signs and parentheses
            ok("plus", "+7", 7),
            ok("trailing minus", "5-", -5),
            ok("trailing plus", "5+", 5),
            ok("sign then blanks", "- 5", -5),
            ok("parentheses", "(5)", -5),
            ok("parentheses and blanks", " ( 5 ) ", -5),
            fails("lone sign", "-", Mismatch),
            fails("two signs", "--5", Mismatch),
            fails("leading and trailing sign", "-5-", Mismatch),
            fails("sign inside parentheses", "(-5)", Mismatch),
            fails("sign after parentheses", "(5)-", Mismatch),
            fails("unclosed parenthesis", "(5", Mismatch),
            fails("unopened parenthesis", "5)", Mismatch),
            fails("empty parentheses", "()", Mismatch),
            // currency
            ok("currency before", "$5", 5),
            ok("currency after", "5$", 5),
            ok("currency, sign, parentheses", "($1,234.50)", -1234),
            ok("sign before currency", "-$5", -5),
            ok("sign after currency", "$-5", -5),
            fails("currency alone", "$", Mismatch),
            ok("currency before and after", "$5$", 5),
            fails("other locale's currency", "5₽", Mismatch),
            // group separators: anywhere after the first digit, never counted
            ok("grouped", "1,234,567", 1234567),
            ok("group of one", "1,5", 15),
            ok("adjacent groups", "1,,5", 15),
            ok("trailing group", "1,", 1),
            ok("group before the point", "1,.5", 2),
            fails("group first", ",5", Mismatch),
            fails("group after sign", "-,5", Mismatch),
            fails("group after the point", "1.5,0", Mismatch),
            // hex and octal bit patterns
            ok("hex", "&H1F", 31),
            ok("hex lower case", "&hff", 255),
            ok("hex is not sign-extended", "&HFFFF", 65535),
            ok("hex sign bit", "&HFFFFFFFF", -1),
            ok("hex min", "&H80000000", -2147483647 - 1),
            ok("hex max", "&H7FFFFFFF", 2147483647),
            ok("hex leading zeros", "&H000000000FFFFFFFF", -1),
            fails("nine hex digits", "&H100000000", Overflow),
            ok("negated hex", "-&HFF", -255),
            fails("negated hex min", "-&H80000000", Overflow),
            ok("hex in blanks", " &H10 ", 16),
            ok("hex E is a digit", "&H1E3", 0x1E3),
            fails("hex without digits", "&H", Mismatch),
            fails("hex bad digit", "&HG", Mismatch),
            fails("hex with point", "&H1.5", Mismatch),
            fails("hex then junk", "&H1FZ", Mismatch),
            ok("octal", "&O17", 15),
            ok("octal sign bit", "&O37777777777", -1),
            ok("octal min", "&O20000000000", -2147483647 - 1),
            fails("octal beyond 32 bits", "&O40000000000", Overflow),
            fails("octal bad digit", "&O8", Mismatch),
            fails("octal then 8", "&O78", Mismatch),
            fails("ampersand alone", "&", Mismatch),
            fails("ampersand and digits", "&17", Mismatch),
            // the rest
            fails("letters", "abc", Mismatch),
            fails("digits then letters", "12abc", Mismatch),
            fails("overflowing digits then letters", "99999999999x", Mismatch),
            fails("fullwidth digit", "５", Mismatch),
        });
    }
    // Runs the table above with the en_US profile: period as decimal point, comma as group
    // separator and "$" as currency.
    void enUS() { check(LocaleProfile::enUS()); }

    void ruRU_data() {
        // Here the comma is the decimal separator and the no-break space groups digits; a plain
        // space is also taken as a group, so ",5" is 0.5 and rounds to 0, while "1,5 0" fails
        // because no group may follow the decimal separator.
        addRows({
            ok("decimal comma", "2,5", 2),
            ok("decimal comma odd", "3,5", 4),
            fails("decimal point is foreign", "2.5", Mismatch),
            ok("no-break space group", "1\u00A0000", 1000),
            ok("plain space for no-break group", "1 000", 1000),
            ok("groups never counted", "1 0 0 0", 1000),
            ok("group then decimal comma", "1 000 000,5", 1000000),
            ok("grouped max", "2 147 483 647", 2147483647),
            fails("grouped max + 1", "2 147 483 648", Overflow),
            ok("currency after", "5 ₽", 5),
            ok("currency after, no space", "1 000₽", 1000),
            ok("currency before", "₽5", 5),
            ok("negative currency", "-1 000,49 ₽", -1000),
            fails("dollar is foreign", "$5", Mismatch),
            ok("leading decimal comma", ",5", 0),
            ok("leading no-break space is a blank", "\u00A05", 5),
            fails("space group after the comma", "1,5 0", Mismatch),
            ok("trailing minus after group", "5 -", -5),
            ok("exponent", "15e-1", 2),
            ok("exponent with fraction", "1,5E+1", 15),
            ok("hex unaffected", "&HFFFF", 65535),
            fails("empty", "", Mismatch),
        });
    }
    // Runs the ru_RU table with the ru_RU profile.
    void ruRU() { check(LocaleProfile::ruRU()); }

    // The currency symbol: once before the digits, any number of times after
    // them, never with a hex or octal body; the other locale's symbol is
    // never one.
    void currency_data() {
        // The locale column lets one slot run rows for both profiles through profileNamed.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("value");
        QTest::addColumn<int>("error");
        // S and X are placeholders: with en_US, "7S-" becomes "7$-" and gives -7, while "SS7"
        // fails because only one symbol may stand before the digits.
        const CurrencyRow rows[] = {
            {"S7", 7, 0},
            {"-S7", -7, 0},
            {"S-7", -7, 0},
            {"+S7", 7, 0},
            {"7S", 7, 0},
            {"7SSS", 7, 0},
            {"7 S S", 7, 0},
            {"S7S", 7, 0},
            {"S7SS", 7, 0},
            {"7S-", -7, 0},
            {"7-S", -7, 0},
            {"-7S", -7, 0},
            {"S 7", 7, 0},
            {"7 S", 7, 0},
            {" S - 7 ", -7, 0},
            {"\tS7\t", 7, 0},
            {"(S7)", -7, 0},
            {"S(7)", -7, 0},
            {"(7S)", -7, 0},
            {"(7)S", -7, 0},
            {"(7)SS", -7, 0},
            {"SS7", 0, Mismatch},
            {"S S7", 0, Mismatch},
            {"-SS7", 0, Mismatch},
            {"S-S7", 0, Mismatch},
            {"(SS7)", 0, Mismatch},
            {"7S8", 0, Mismatch},
            {"S", 0, Mismatch},
            {"SS", 0, Mismatch},
            {"-S", 0, Mismatch},
            {"S()", 0, Mismatch},
            {"&H10", 16, 0},
            {"S&H10", 0, Mismatch},
            {"&H10S", 0, Mismatch},
            {"&H10 S", 0, Mismatch},
            {"-S&H10", 0, Mismatch},
            {"S-&H10", 0, Mismatch},
            {"&HS10", 0, Mismatch},
            {"&O7S", 0, Mismatch},
            {"S&O7", 0, Mismatch},
            {"(&H10)S", 0, Mismatch},
            {"X7", 0, Mismatch},
            {"7X", 0, Mismatch},
            {"S7X", 0, Mismatch},
            {"XS7", 0, Mismatch},
            {"7SX", 0, Mismatch},
            {"S2147483647SS", 2147483647, 0},
            {"S2147483648", 0, Overflow},
            {"-S2147483648S", -2147483647 - 1, 0},
        };
        // Index 0 is "$" for en_US and index 1 is U+20BD for ru_RU; symbols and names are parallel
        // arrays indexed by own.
        const QString symbols[] = {QStringLiteral("$"), QString(QChar(0x20BD))};
        const QString names[] = {QStringLiteral("en_US"), QStringLiteral("ru_RU")};
        for (int own = 0; own < 2; ++own) {
            for (const CurrencyRow& row : rows) {
                QString text = QString::fromUtf8(row.text);
                // S is replaced before X; since neither symbol contains 'X', the second replace
                // touches only the placeholders.
                text.replace(QLatin1Char('S'), symbols[own]);
                // 1 - own picks the other locale's symbol, which must always be rejected.
                text.replace(QLatin1Char('X'), symbols[1 - own]);
                // Each row's name shows the locale and the final substituted text, so a failing
                // row reads as the exact input.
                QTest::addRow("%s: %s", qPrintable(names[own]), qPrintable(text))
                    << names[own] << text << row.value << row.error;
            }
        }
    }
    void currency() {
        QFETCH(QString, locale);
        // profileNamed hands back the shared static profile, not a fresh one per row.
        check(profileNamed(locale));
    }

    // A profile from QLocale may carry U+2212 as its minus sign.
    void otherSigns_data() {
        // U+2212 must work wherever the ASCII minus does, before or after the digits.
        addRows({
            ok("locale minus", "\u22125", -5),
            ok("locale minus trailing", "5\u2212", -5),
            ok("ASCII minus still", "-5", -5),
            fails("both", "-\u22125", Mismatch),
        });
    }
    void otherSigns() {
        // A copy of en_US with only negativeSign changed; the "-5" row shows the ASCII minus is
        // still accepted alongside U+2212.
        LocaleProfile locale = LocaleProfile::enUS();
        locale.negativeSign = QString(QChar(0x2212));
        check(locale);
    }

    void errorTexts() {
        // The whole Error is compared, so both the number and the exact text must match.
        QCOMPARE(CLng(QStringLiteral("x"), LocaleProfile::enUS()).error(),
                 (tally::Error{13, QStringLiteral("Type mismatch")}));
        QCOMPARE(CLng(QStringLiteral("2147483648"), LocaleProfile::enUS()).error(),
                 (tally::Error{6, QStringLiteral("Overflow")}));
    }
};

QTEST_APPLESS_MAIN(TestCLng)
#include "tst_clng.moc"
