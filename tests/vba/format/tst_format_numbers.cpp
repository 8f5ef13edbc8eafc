/*
 * Table-driven tests of number formatting under en_US and ru_RU, covering digit placeholders,
 * grouping, scaling by commas, scientific notation, choosing a section by sign, literals and named
 * formats. Each *_data slot fills a table through formatrows::columns and row, one row per case
 * giving a name, locale, int value, pattern and expected text. QtTest then runs the matching slot
 * once per row, and that slot hands the row to formatrows::check. badWeekSettings instead reads
 * its own two columns and calls tally::vba::Format directly, expecting out-of-range week settings
 * to be refused.
 */
#include "FormatRows.h"
#include "helpers/TextLiterals.h"

using formatrows::nb;
using formatrows::row;
using tally::vba::FirstDayOfWeek;
using tally::vba::FirstWeekOfYear;
using tally::vba::LocaleProfile;

class TestFormatNumbers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placeholders_data();
    void placeholders() { formatrows::check(); }
    void grouping_data();
    void grouping() { formatrows::check(); }
    void scaling_data();
    void scaling() { formatrows::check(); }
    void scientific_data();
    void scientific() { formatrows::check(); }
    void sections_data();
    void sections() { formatrows::check(); }
    void literals_data();
    void literals() { formatrows::check(); }
    void namedFormats_data();
    void namedFormats() { formatrows::check(); }
    void badWeekSettings_data();
    void badWeekSettings();
};

void TestFormatNumbers::placeholders_data() {
    formatrows::columns();
    // An empty pattern prints the plain decimal digits, with a minus when the value is negative.
    row("empty pattern", "en_US", 123, S(""), S("123"));
    row("empty pattern negative", "en_US", -5, S(""), S("-5"));
    // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int; its full magnitude must still print.
    row("empty pattern min", "ru_RU", -2147483647 - 1, S(""), S("-2147483648"));
    row("0 of 0", "en_US", 0, S("0"), S("0"));
    row("0 of max", "en_US", 2147483647, S("0"), S("2147483647"));
    row("0 of min", "en_US", -2147483647 - 1, S("0"), S("-2147483648"));
    row("zero padding", "en_US", 123, S("000000"), S("000123"));
    row("more digits than zeros", "en_US", 2147483647, S("000000"), S("2147483647"));
    // # never forces a digit, so zero under a lone # prints nothing, and under #.# only the point
    // is left.
    row("# of zero shows nothing", "en_US", 0, S("#"), S(""));
    row("#.# of zero", "en_US", 0, S("#.#"), S("."));
    row("#.# of one", "en_US", 1, S("#.#"), S("1."));
    row("0.0 of one", "en_US", 1, S("0.0"), S("1.0"));
    row("ru decimal comma", "ru_RU", 5, S("0.00"), S("5,00"));
    // Padding starts at the first 0: from there eight placeholders remain, so 1 prints as
    // 00000001.
    row("zeros from the first 0", "en_US", 1, S("#00##00#0"), S("00000001"));
    row("zeros then #", "en_US", 1, S("000###"), S("000001"));
    // The # before the zeros adds nothing for a two-digit value: 17 under #000 is 017.
    row("# then zeros", "en_US", 17, S("#000"), S("017"));
    row("fraction after #", "en_US", 17, S("#.00"), S("17.00"));
    // Digits outside placeholders are literals: the 3 after # and the 33 after the point print as
    // written.
    row("literal digits stay", "en_US", 17, S("#3.33"), S("173.33"));
    // The leading 1 is a literal, and padding starts at the first of four zeros, so 1 prints as 1
    // followed by 0001.
    row("literal 1 in front", "en_US", 1, S("1#####0000"), S("10001"));
    // Digits beyond the placeholders all go to the leftmost one: 123456 puts 1234 there and 56 in
    // the last two.
    row("extra digits to the leftmost placeholder", "en_US", 123456, S("00-00"), S("1234-56"));
    row("extra digits after a literal prefix", "ru_RU", 2147483647, S("№ 0-00"),
        S("№ 21474836-47"));
    row("percent", "en_US", 5, S("0%"), S("500%"));
    row("percent decimals", "ru_RU", 5, S("0.00%"), S("500,00%"));
    row("percent negative", "en_US", -5, S("0%"), S("-500%"));
    // Multiplying by 100 goes past the int range, and the expected 214748364700 shows the result
    // does not wrap.
    row("percent of max", "en_US", 2147483647, S("0%"), S("214748364700%"));
}

void TestFormatNumbers::grouping_data() {
    formatrows::columns();
    // Seven values matched by index with their en_US and ru_RU texts; the ru texts go through nb
    // like the other ru rows.
    const int values[] = {0, 1, 999, 1000, 999999, 1000000, 2147483647};
    const char* en[] = {"0", "1", "999", "1,000", "999,999", "1,000,000", "2,147,483,647"};
    const char* ru[] = {"0", "1", "999", "1_000", "999_999", "1_000_000", "2_147_483_647"};
    for (int i = 0; i < 7; ++i) {
        const QByteArray v = QByteArray::number(values[i]);
        // Row names are built from the value's digits, so each locale gets one uniquely named row
        // per value.
        QTest::addRow("en %s", v.constData()) << S("en_US") << values[i] << S("#,##0") << S(en[i]);
        QTest::addRow("ru %s", v.constData()) << S("ru_RU") << values[i] << S("#,##0") << nb(ru[i]);
    }
    row("min", "en_US", -2147483647 - 1, S("#,##0"), S("-2,147,483,648"));
    row("with decimals", "ru_RU", 1234, S("#,##0.00"), nb("1_234,00"));
    // A comma between zeros turns on grouping for the whole integer part, padding included.
    row("zeros grouped", "en_US", 1, S("0,000,000,000"), S("0,000,000,001"));
    // Commas that lie beyond the value's digits print nothing.
    row("commas beyond the digits", "en_US", 100000, S("#,###,###,###"), S("100,000"));
    // One comma among the integer placeholders groups every three digits; the point stays even
    // with no fraction digits.
    row("point after grouping", "en_US", 123456789, S("#,#.#"), S("123,456,789."));
    row("blanks between groups", "en_US", 123456789, S("###, ###, ###"), S("123, 456, 789"));
    // Commas that do not end the integer part group the digits rather than scale them.
    row("two commas in the middle", "en_US", 1234567, S("#,,##0"), S("1,234,567"));
}

void TestFormatNumbers::scaling_data() {
    formatrows::columns();
    // A comma ending the integer placeholders divides by 1000: 1234567 / 1000 = 1234.567, which
    // rounds to 1,235.
    row("one comma at the end", "en_US", 1234567, S("#,##0,"), S("1,235"));
    row("two commas at the end", "en_US", 100000000, S("##0,,"), S("100"));
    // Two commas divide by a million: 0.499999 rounds to 0, while 0.5 rounds up to 1.
    row("below a million", "en_US", 499999, S("0,,"), S("0"));
    row("half a million rounds up", "en_US", 500000, S("0,,"), S("1"));
    // Halves round away from zero in both directions: 2.5 becomes 3 and -2.5 becomes -3.
    row("half away from zero", "en_US", 2500, S("0,"), S("3"));
    row("half away from zero negative", "en_US", -2500, S("0,"), S("-3"));
    row("below half", "en_US", 1499, S("0,"), S("1"));
    // Commas after the fraction still scale: 1.234567 shows as 1.23.
    row("comma before the point", "en_US", 1234567, S("0.00,,"), S("1.23"));
    // The comma between digits groups and the comma before the point scales, so 1234.567 becomes
    // 1,234.57.
    row("grouping and scaling", "en_US", 1234567, S("#,##0,.00"), S("1,234.57"));
    row("comma after the fraction", "ru_RU", 1234567, S("0.0,"), S("1234,6"));
    // -0.001 rounds to zero yet keeps its minus.
    row("negative rounding to zero keeps its sign", "en_US", -1, S("0,"), S("-0"));
    // % multiplies by 100 and the comma divides by 1000, so 1234 becomes 123.4.
    row("percent and scaling", "en_US", 1234, S("0.0%,"), S("123.4%"));
}

void TestFormatNumbers::scientific_data() {
    formatrows::columns();
    row("E+", "en_US", 5, S("0.00E+00"), S("5.00E+00"));
    row("E+ negative", "en_US", -5, S("0.00E+00"), S("-5.00E+00"));
    // E- writes a sign only for a negative exponent, while E+ always writes one.
    row("E- positive exponent", "en_US", 5, S("0.00E-00"), S("5.00E00"));
    row("e+", "en_US", 1234, S("0.00e+00"), S("1.23e+03"));
    // With e- and a single exponent zero, 1234 is 1.234e3, shown as 1.23e3.
    row("e-", "en_US", 1234, S("0.00e-0"), S("1.23e3"));
    row("zero", "en_US", 0, S("0.00E+00"), S("0.00E+00"));
    row("max", "en_US", 2147483647, S("0.00E+00"), S("2.15E+09"));
    row("half away from zero", "en_US", 1250, S("0.0E+0"), S("1.3E+3"));
    // 9.9999 rounds to 10.00, which is brought back to 1.00 with the exponent raised from 04 to
    // 05.
    row("rounding carries into the exponent", "en_US", 99999, S("0.00E+00"), S("1.00E+05"));
    // Three integer placeholders take three digits, leaving exponent 1: 123.4E+1.
    row("all integer placeholders filled", "en_US", 1234, S("##0.0E+0"), S("123.4E+1"));
    // With no integer placeholder the mantissa stays below one: 0.1234E+4 shows as .12E+4.
    row("no integer placeholder", "en_US", 1234, S(".00E+0"), S(".12E+4"));
    // The exponent keeps as many digits as it has zeros after the sign, two here, so exponent 1
    // prints as 01.
    row("exponent digits from the zeros", "en_US", 29, S("0.#E-#0#0"), S("2.9E01"));
    // The 1 after e+ is a literal, so the exponent 6 prints in its shortest form with the 1 after
    // it.
    row("exponent without placeholders", "en_US", 1000001, S("0.0000e+1"), S("1.0000e+61"));
    // # fraction digits drop trailing zeros but keep the point: 3000 becomes 3.E+3.
    row("# fraction drops zeros", "en_US", 3000, S("0.##E+0"), S("3.E+3"));
    row("ru decimal comma", "ru_RU", 1234, S("0.00E+00"), S("1,23E+03"));
    // % applies before the mantissa is taken, so 123400 gives 1.23E+05.
    row("percent first", "en_US", 1234, S("0.00E+00%"), S("1.23E+05%"));
}

void TestFormatNumbers::sections_data() {
    formatrows::columns();
    row("two sections positive", "en_US", 5, S("0;(0)"), S("5"));
    row("two sections negative", "en_US", -5, S("0;(0)"), S("(5)"));
    row("two sections zero", "en_US", 0, S("0;(0)"), S("0"));
    row("currency-like negative", "en_US", -5, S("$#,##0;($#,##0)"), S("($5)"));
    row("three sections zero", "en_US", 0, S("0;(0);\\Z\\e\\r\\o"), S("Zero"));
    // An empty negative section sends negatives to the first section with a minus in front: -$5.
    row("empty negative section", "en_US", -5, S("$#,##0;;\\Z\\e\\r\\o"), S("-$5"));
    row("empty negative section zero", "en_US", 0, S("$#,##0;;\\Z\\e\\r\\o"), S("Zero"));
    row("trailing semicolon", "en_US", -5, S("0;"), S("-5"));
    // An empty third section sends zero to the first section.
    row("empty zero section", "en_US", 0, S("0.0;(0);"), S("0.0"));
    row("four sections", "en_US", 0, S("0;(0);Zero;Null"), S("Zero"));
    row("four sections positive", "en_US", 7, S("0;(0);Zero;Null"), S("7"));
    // Sections after the fourth are never used.
    row("fifth section ignored", "en_US", -3, S("0;<0>;z;n;x"), S("<3>"));
    row("literal-only sections", "en_US", 1, S("\"pos\";\"neg\""), S("pos"));
    // With only two sections, zero uses the first.
    row("literal-only zero uses first", "en_US", 0, S("\"pos\";\"neg\""), S("pos"));
    // The negative section prints only the magnitude, so its own - is the only sign shown.
    row("negative section with its own sign", "en_US", -1, S("#;-#"), S("-1"));
    // An empty first section leaves positive values as plain digits.
    row("empty first section", "en_US", 5, S(";(0)"), S("5"));
    row("empty first section negative", "en_US", -5, S(";(0)"), S("(5)"));
    // The minimum's magnitude, 2147483648, prints in full inside the negative section.
    row("min in negative section", "ru_RU", -2147483647 - 1, S("#,##0;(#,##0)"),
        nb("(2_147_483_648)"));
}

void TestFormatNumbers::literals_data() {
    formatrows::columns();
    row("escaped prefix", "en_US", 123, S("\\I\\N\\V-000000"), S("INV-000123"));
    row("quoted prefix", "en_US", 123, S("\"INV-\"000000"), S("INV-000123"));
    row("cyrillic text", "ru_RU", 42, S("Счёт № 0"), S("Счёт № 42"));
    row("escaped letters", "en_US", 1, S("00\\c\\o\\p\\y"), S("01copy"));
    row("letters after digits", "en_US", 1, S("##abcdefghijklmnopqrstuvwxyz"),
        S("1abcdefghijklmnopqrstuvwxyz"));
    row("sign literals", "en_US", 5, S("+(0)$"), S("+(5)$"));
    // The minus goes before any literal prefix, not next to the digits.
    row("minus before a literal prefix", "en_US", -5, S("$0"), S("-$5"));
    row("escaped semicolon", "en_US", 5, S("0\\;0"), S("0;5"));
    row("quoted semicolon", "en_US", 5, S("0\";\"0"), S("0;5"));
    row("escaped backslash", "en_US", 5, S("0\\\\"), S("5\\"));
    // A backslash with nothing after it prints nothing.
    row("trailing backslash", "en_US", 5, S("0\\"), S("5"));
    row("unterminated quote", "en_US", 5, S("0\"abc"), S("5abc"));
    row("comma before any digit", "en_US", 5, S(",0"), S(",5"));
    row("second point is literal", "en_US", 5, S("0.0.0"), S("5.0.0"));
    // A digit placeholder has already made this a number pattern, so the date letters print as
    // they stand.
    row("date letters after a digit", "en_US", 5, S("0 dd"), S("5 dd"));
    // In a number pattern / and : stay as written even in ru_RU; each 0 is a placeholder, which
    // pads the value to 0/0:5.
    row("colon and slash stay", "ru_RU", 5, S("0/0:0"), S("0/0:5"));
}

void TestFormatNumbers::namedFormats_data() {
    formatrows::columns();
    row("general number", "en_US", 1234567, S("General Number"), S("1234567"));
    // Named formats match in any letter case.
    row("general number any case", "ru_RU", -12, S("gEnErAl nUmBeR"), S("-12"));
    row("currency", "en_US", 1234, S("Currency"), S("$1,234.00"));
    row("currency negative", "en_US", -1234, S("currency"), S("($1,234.00)"));
    row("currency ru", "ru_RU", 1234, S("Currency"), nb("1_234,00 ₽"));
    row("currency ru negative", "ru_RU", -1234, S("Currency"), nb("-1_234,00 ₽"));
    row("currency zero", "en_US", 0, S("Currency"), S("$0.00"));
    row("fixed", "en_US", 1234567, S("Fixed"), S("1234567.00"));
    row("fixed ru", "ru_RU", 1234567, S("FIXED"), S("1234567,00"));
    row("standard", "en_US", 1234567, S("Standard"), S("1,234,567.00"));
    row("standard ru", "ru_RU", 1234567, S("standard"), nb("1_234_567,00"));
    row("percent", "en_US", 1, S("Percent"), S("100.00%"));
    row("percent ru", "ru_RU", 1234, S("Percent"), S("123400,00%"));
    row("scientific", "en_US", 1234, S("Scientific"), S("1.23E+03"));
    row("scientific zero", "en_US", 0, S("Scientific"), S("0.00E+00"));
    row("yes", "en_US", 5, S("Yes/No"), S("Yes"));
    row("no", "ru_RU", 0, S("yes/no"), S("No"));
    // True/False prints True for any nonzero value: -1 here, and likewise 5 and 2147483647 in the
    // Yes and On rows.
    row("true", "en_US", -1, S("True/False"), S("True"));
    row("false", "en_US", 0, S("True/False"), S("False"));
    row("on", "en_US", 2147483647, S("On/Off"), S("On"));
    row("off", "en_US", 0, S("ON/OFF"), S("Off"));
    // Not the name any more, and its d makes it a date pattern.
    row("name with a blank is a pattern", "en_US", 5, S(" Fixed"), S(" Fixe4"));
}

// Each row puts one week setting out of range and keeps the other at 1.
void TestFormatNumbers::badWeekSettings_data() {
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<int>("firstWeek");
    QTest::newRow("day 8") << 8 << 1;
    QTest::newRow("day -1") << -1 << 1;
    QTest::newRow("week 4") << 1 << 4;
    QTest::newRow("week -1") << 1 << -1;
}

// Out-of-range week settings are refused whatever the pattern, even one
// that never looks at them.
void TestFormatNumbers::badWeekSettings() {
    QFETCH(int, firstDay);
    QFETCH(int, firstWeek);
    // An empty pattern, a number pattern and a week-number pattern: each must fail in the same
    // way.
    for (const QString& pattern : {S(""), S("0"), S("ww")}) {
        // Casts the raw ints into the two enums so that the out-of-range values reach Format.
        const auto result = tally::vba::Format(5, pattern, LocaleProfile::enUS(),
                                               static_cast<FirstDayOfWeek>(firstDay),
                                               static_cast<FirstWeekOfYear>(firstWeek));
        QVERIFY(!result.ok());
        // The expected failure is error 5 with its standard description.
        QCOMPARE(result.error().number, 5);
        QCOMPARE(result.error().description, S("Invalid procedure call or argument"));
    }
}

QTEST_GUILESS_MAIN(TestFormatNumbers)
#include "tst_format_numbers.moc"
