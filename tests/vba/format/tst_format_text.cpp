/*
 * Table-driven tests of text placeholders, of how a pattern is classed as number, date or text,
 * and of locales beyond en_US and ru_RU, plus three tests of FormatCache. The row tests work like
 * the number tests: each *_data slot fills rows that formatrows::check then runs. The cache tests
 * call FormatCache::get to obtain a compiled expression and fmt::render to turn it into text. They
 * check that the cache stays within its entry count and byte budget, and that expressions pushed
 * out or never kept still render correctly.
 */
#include "FormatRows.h"
#include "vba/FormatCache.h"
#include "vba/FormatRender.h"
#include "helpers/TextLiterals.h"

using formatrows::nb;
using formatrows::row;
using tally::vba::FirstDayOfWeek;
using tally::vba::FirstWeekOfYear;
using tally::vba::LocaleProfile;

class TestFormatText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textPatterns_data();
    void textPatterns() { formatrows::check(); }
    void patternKind_data();
    void patternKind() { formatrows::check(); }
    void otherLocales_data();
    void otherLocales() { formatrows::check(); }
    void cacheKeepsLocalesAndWeekSettingsApart();
    void cacheStaysBounded();
    void cacheStaysWithinItsBytes();
};

void TestFormatText::textPatterns_data() {
    formatrows::columns();
    row("@", "en_US", 123, S("@"), S("123"));
    row("& ", "en_US", 123, S("&"), S("123"));
    // Five @ for three characters: two blanks on the left.
    row("@ pads on the left", "en_US", 123, S("@@@@@"), S("  123"));
    // & adds nothing where it has no character, so there is no padding.
    row("& pads with nothing", "en_US", 123, S("&&&&&"), S("123"));
    row("! pads on the right", "en_US", 123, S("!@@@@@"), S("123  "));
    row("! at the end too", "en_US", 123, S("@@@@@!"), S("123  "));
    // Without !, placeholders fill from the right: 23 takes the last two, 1 the third, and the
    // first two give blanks.
    row("literals keep their places", "en_US", 123, S("@@@-@@"), S("  1-23"));
    // With ! they fill from the left, so 1, 2 and 3 take the first three and the last two give
    // blanks.
    row("literals keep their places, !", "en_US", 123, S("!@@@-@@"), S("123-  "));
    row("& with literals", "en_US", 123, S("&&&-&&"), S("1-23"));
    row("& with literals, !", "en_US", 123, S("!&&&-&&"), S("123-"));
    row("exact fit", "en_US", 12345, S("@@@-@@"), S("123-45"));
    // The text is longer than the placeholders: the one @ takes the first character, and the rest,
    // 234, follows the pattern's last character.
    row("leftover characters go last", "en_US", 1234, S("@\\x"), S("1x234"));
    row("leftover after the last literal", "en_US", 1234, S("\\x@\\x@"), S("x1x234"));
    // Five placeholders, four characters: the first @ gives a blank and the rest take 1234 in
    // order.
    row("one pad and a literal", "en_US", 1234, S("@\\x@@@@"), S(" x1234"));
    row("negative value's text", "en_US", -5, S("@@@@"), S("  -5"));
    // The value's text is -2147483648: the only @ takes the minus, and the digits go after the
    // closing parenthesis.
    row("min value's text", "ru_RU", -2147483647 - 1, S("(@)"), S("(-)2147483648"));
    row("case marks change no digit", "en_US", 5, S(">@ abc"), S("5 abc"));
    row("lower case mark", "en_US", 5, S("<@ ABC"), S("5 ABC"));
    // The second section is for empty text only; 5 uses the first.
    row("second section is for empty text", "en_US", 5, S("@;\\E\\m\\p\\t\\y"), S("5"));
    row("quoted text", "ru_RU", 42, S("\"№ \"@"), S("№ 42"));
    // With no placeholder the value's whole text is shown.
    row("no placeholder", "en_US", 42, S("<"), S("42"));
    row("empty first section", "en_US", 42, S(";@"), S("42"));
}

// The first character that belongs to numbers, dates or text decides; the
// characters of the other families are then shown as they stand.
void TestFormatText::patternKind_data() {
    formatrows::columns();
    row("number first", "en_US", 5, S("0 @ dd"), S("5 @ dd"));
    row("text first", "en_US", 5, S("@ 0 dd"), S("5 0 dd"));
    // d decides for dates, so the 0 and the @ print as they stand.
    row("date first", "en_US", 5, S("d 0 @"), S("4 0 @"));
    // N makes this a date pattern: it prints the minute 0 of a whole-number value, and the zeros
    // are literals.
    row("N makes a date", "en_US", 123, S("INV-000000"), S("I0V-000000"));
    // An e with no sign after it is a letter, so the 0 still decides for numbers.
    row("e without a sign is a letter", "en_US", 5, S("Ze0"), S("Ze5"));
    row("E with a sign decides for numbers", "en_US", 5, S("0E+0 d"), S("5E+0 d"));
    row("a alone is a letter", "en_US", 5, S("a0"), S("a5"));
    // A/P prints A because a whole-number value has hour 0.
    row("A/P decides for dates", "en_US", 5, S("A/P 0"), S("A 0"));
    row("t alone is a letter", "en_US", 5, S("t0"), S("t5"));
    row("ttttt decides for dates", "en_US", 5, S("ttttt 0"), S("12:00:00 AM 0"));
    row("only literals", "ru_RU", 5, S("Привет"), S("Привет"));
    row("escaped family characters", "en_US", 5, S("\\d\\@0"), S("d@5"));
    // dd in the second section makes every section a date section; -5 takes the second and prints
    // a day with no minus sign.
    row("decision spans sections", "en_US", -5, S("\\x;dd"), S("25"));
}

void TestFormatText::otherLocales_data() {
    formatrows::columns();
    row("de grouping", "de_DE", 1234567, S("#,##0.00"), S("1.234.567,00"));
    row("de day name", "de_DE", 46371, S("dddd"), S("Dienstag"));
    row("de short date", "de_DE", 46371, S("Short Date"), S("15.12.26"));
    row("fr month after day", "fr_FR", 46371, S("d mmmm"), S("15 décembre"));
    // The C locale groups with commas.
    row("C locale", "C", 1234567, S("#,##0"), S("1,234,567"));
    row("de currency after the amount", "de_DE", 1234, S("Currency"), S("1.234,00 €"));
    // en_GB puts the minus before the currency sign, where en_US uses parentheses.
    row("gb currency before the amount", "en_GB", -1234, S("Currency"), S("-£1,234.00"));
}

// The same pattern alternates between locales and week settings, so any result reused across them
// would show up as a mismatch.
void TestFormatText::cacheKeepsLocalesAndWeekSettingsApart() {
    using tally::vba::Format;
    const auto en = LocaleProfile::enUS();
    const auto ru = LocaleProfile::ruRU();
    // Same expression, one after the other: each locale gets its own result.
    QCOMPARE(Format(1234, S("#,##0"), en).value(), S("1,234"));
    QCOMPARE(Format(1234, S("#,##0"), ru).value(), nb("1_234"));
    QCOMPARE(Format(1234, S("#,##0"), en).value(), S("1,234"));
    QCOMPARE(Format(46371, S("mmmm"), en).value(), S("December"));
    QCOMPARE(Format(46371, S("mmmm"), ru).value(), S("Декабрь"));
    // w is the day of the week counted from the given first day, so moving the first day from
    // Sunday to Monday lowers it from 3 to 2.
    QCOMPARE(Format(46371, S("w"), en, FirstDayOfWeek::Sunday).value(), S("3"));
    QCOMPARE(Format(46371, S("w"), en, FirstDayOfWeek::Monday).value(), S("2"));
    // The same day falls in week 1 or week 52 depending only on the first-week rule.
    QCOMPARE(Format(36526, S("ww"), en, FirstDayOfWeek::Monday, FirstWeekOfYear::Jan1).value(),
             S("1"));
    QCOMPARE(
        Format(36526, S("ww"), en, FirstDayOfWeek::Monday, FirstWeekOfYear::FirstFourDays).value(),
        S("52"));
}

void TestFormatText::cacheStaysBounded() {
    // Room for three entries.
    tally::vba::fmt::FormatCache cache(3);
    const auto en = LocaleProfile::enUS();
    const QString patterns[] = {S("0"), S("00"), S("000"), S("0000"), S("00000")};
    for (const QString& p : patterns) {
        // Five distinct patterns pass through a cache of three; the size is checked after every
        // get, not just at the end.
        cache.get(p, en, 1, 1);
        QVERIFY(cache.size() <= 3);
    }
    QCOMPARE(cache.size(), 3);
    // An evicted expression is compiled afresh and still right.
    const auto again = cache.get(S("0"), en, 1, 1);
    QCOMPARE(tally::vba::fmt::render(*again, 7, en), S("7"));
    QCOMPARE(tally::vba::fmt::render(*cache.get(S("00000"), en, 1, 1), 7, en), S("00007"));
    QCOMPARE(cache.size(), 3);
}

// Bytes bound the cache as well as entries: big expressions push the old ones
// out, and one too big to keep is compiled, used and never kept.
void TestFormatText::cacheStaysWithinItsBytes() {
    // 256 KiB over all entries and 64 KiB for any single one.
    constexpr std::size_t budget = 256 * 1024;
    constexpr std::size_t entryLimit = 64 * 1024;
    tally::vba::fmt::FormatCache cache(64, budget, entryLimit);
    const auto en = LocaleProfile::enUS();
    const auto small = cache.get(S("000"), en, 1, 1);
    QCOMPARE(cache.size(), 1);
    const std::size_t smallBytes = cache.bytes();
    QVERIFY(smallBytes > 0);

    // Each of these compiles to well under the entry limit but several
    // together pass the budget.
    for (int i = 0; i < 40; ++i) {
        // Each pattern is 0 followed by 8000 quoted letters and the number i, so all 40 differ;
        // the letter cycles from a to z.
        const QString pattern =
            S("0\"") + QString(8000, QChar(u'a' + i % 26)) + QString::number(i) + S("\"");
        const auto compiled = cache.get(pattern, en, 1, 1);
        QVERIFY(tally::vba::fmt::footprint(*compiled) < entryLimit);
        QVERIFY2(cache.bytes() <= budget, qPrintable(QString::number(cache.bytes())));
        // The render is 5, then the 8000 letters, then i's digits; for i = 12 that is 8003
        // characters.
        QCOMPARE(tally::vba::fmt::render(*compiled, 5, en).size(),
                 8001 + QString::number(i).size());
    }
    // Enough bytes went in to force evictions, yet more than one entry stayed.
    QVERIFY(cache.size() < 40); // older ones made room
    QVERIFY(cache.size() > 1);

    // Too big for one entry: right, and not kept.
    const int sizeBefore = cache.size();
    const std::size_t bytesBefore = cache.bytes();
    const QString letters(100'000, QLatin1Char('x'));
    const QString huge = S("0\"") + letters + S("\"");
    // 100,000 quoted letters compile past the 64 KiB entry limit.
    const auto compiled = cache.get(huge, en, 1, 1);
    QVERIFY(tally::vba::fmt::footprint(*compiled) > entryLimit);
    QCOMPARE(tally::vba::fmt::render(*compiled, 7, en), S("7") + letters);
    QCOMPARE(cache.size(), sizeBefore);
    QCOMPARE(cache.bytes(), bytesBefore);
    // The expression kept last is still served.
    QCOMPARE(tally::vba::fmt::render(*cache.get(S("000"), en, 1, 1), 7, en), S("007"));
    // The handle from the very first get still renders after all the evictions since then.
    QCOMPARE(tally::vba::fmt::render(*small, 7, en), S("007"));
}

QTEST_GUILESS_MAIN(TestFormatText)
#include "tst_format_text.moc"
