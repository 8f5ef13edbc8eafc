/*
 * Tests date and time formatting of integer serial day numbers, where serial 0 is 1899-12-30 and
 * serial 2 is 1900-01-01. Most slots fill rows through formatrows and run formatrows::check, which
 * formats with the locale's default week settings. otherWeekSettings declares its own columns and
 * calls Format directly with a first day and first week passed as integers. Because every value is
 * a whole day, every time field prints midnight, and serials outside 0100-01-01 through 9999-12-31
 * print as the plain number.
 */
#include "FormatRows.h"
#include "helpers/TextLiterals.h"

using formatrows::row;
using tally::vba::FirstDayOfWeek;
using tally::vba::FirstWeekOfYear;
using tally::vba::LocaleProfile;

namespace {
// Serial day numbers used below.
constexpr int Dec15_2026 = 46371; // a Tuesday
constexpr int Dec31_2000 = 36891; // leap year that began on a Saturday
// 2000 is a leap year, so 31 December lies 365 serials after 1 January: 36891 - 36526.
constexpr int Jan1_2000 = 36526;
constexpr int Dec31_2011 = 40908; // common year that began on a Saturday
constexpr int Dec31_2028 = 47118; // leap year that begins on a Saturday
constexpr int Jan1_2022 = 44562;  // a Saturday
constexpr int Jan3_2021 = 44199;  // the first Sunday of 2021
// Dec31_9999 and Jan1_0100 bound the dates that format as dates; range_data checks that one serial
// beyond either end prints as a bare number.
constexpr int Dec31_9999 = 2958465;
constexpr int Jan1_0100 = -657434;
} // namespace

// Each _data slot pairs with a slot that runs the shared check, except otherWeekSettings, which
// needs two extra columns.
class TestFormatDates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dayMonthYear_data();
    void dayMonthYear() { formatrows::check(); }
    void times_data();
    void times() { formatrows::check(); }
    void weeks_data();
    void weeks() { formatrows::check(); }
    void range_data();
    void range() { formatrows::check(); }
    void namedFormats_data();
    void namedFormats() { formatrows::check(); }
    void otherWeekSettings_data();
    void otherWeekSettings();
};

void TestFormatDates::dayMonthYear_data() {
    formatrows::columns();
    row("dd.mm.yyyy", "en_US", Dec15_2026, S("dd.mm.yyyy"), S("15.12.2026"));
    row("dd.mm.yyyy ru", "ru_RU", Dec15_2026, S("dd.mm.yyyy"), S("15.12.2026"));
    row("upper case letters", "en_US", Dec15_2026, S("DD.MM.YYYY"), S("15.12.2026"));
    row("slash is the date separator", "en_US", Dec15_2026, S("m/d/yy"), S("12/15/26"));
    // "/" is the locale's date separator, so ru_RU prints dots; a "." written in the pattern stays
    // a literal dot.
    row("slash is the date separator ru", "ru_RU", Dec15_2026, S("m/d/yy"), S("12.15.26"));
    // Serial 2 is 1 January 1900; "d" and "m" drop leading zeros while "dd" and "mm" keep them.
    row("no leading zeros", "en_US", 2, S("d/m/yyyy"), S("1/1/1900"));
    row("leading zeros", "en_US", 2, S("dd/mm/yy"), S("01/01/00"));
    row("d-mmm", "en_US", Dec15_2026, S("d-mmm"), S("15-Dec"));
    row("d-mmmm-yy", "en_US", Dec15_2026, S("d-mmmm-yy"), S("15-December-26"));
    row("mmmm yy", "en_US", Dec15_2026, S("mmmm yy"), S("December 26"));
    // In ru_RU the month name takes a different form when a day token shares its section, as the
    // next row shows.
    row("month name alone ru", "ru_RU", Dec15_2026, S("mmmm yyyy"), S("Декабрь 2026"));
    row("month name after a day ru", "ru_RU", Dec15_2026, S("d mmmm yyyy"), S("15 декабря 2026"));
    row("month abbreviation ru", "ru_RU", Dec15_2026, S("mmm"), S("дек"));
    row("day names", "en_US", Dec15_2026, S("ddd dddd"), S("Tue Tuesday"));
    row("day names ru", "ru_RU", Dec15_2026, S("ddd dddd"), S("Вт вторник"));
    row("long form by hand", "en_US", Dec15_2026, S("dddd, mmmm d, yyyy"),
        S("Tuesday, December 15, 2026"));
    row("ddddd", "en_US", Dec15_2026, S("ddddd"), S("12/15/2026"));
    row("ddddd ru", "ru_RU", Dec15_2026, S("ddddd"), S("15.12.2026"));
    row("dddddd", "en_US", Dec15_2026, S("dddddd"), S("Tuesday, December 15, 2026"));
    row("dddddd ru", "ru_RU", Dec15_2026, S("dddddd"), S("15 декабря 2026 г."));
    // The locale's patterns count as part of the section they stand in.
    row("month name beside ddddd ru", "ru_RU", Dec15_2026, S("mmmm ddddd"),
        S("декабря 15.12.2026"));
    // ttttt carries no day, so the month name keeps its standalone form here.
    row("month name beside ttttt ru", "ru_RU", Dec15_2026, S("mmmm ttttt"), S("Декабрь 0:00:00"));
    // "qq" prints the quarter twice as "44", "/" becomes ".", and twelve d's split into two dddddd
    // long dates.
    row("repeated tokens", "ru_RU", Dec15_2026, S("qq/dddddddddddd"),
        S("44.15 декабря 2026 г.15 декабря 2026 г."));
    row("quarter", "en_US", Dec15_2026, S("q"), S("4"));
    row("day of year", "en_US", Dec15_2026, S("y"), S("349"));
    // "yyy" is read as "yy" followed by "y": 26 then day-of-year 349.
    row("yyy is yy then y", "en_US", Dec15_2026, S("yyy"), S("26349"));
    row("c is the short date", "en_US", Dec15_2026, S("c"), S("12/15/2026"));
    row("escaped and quoted text", "ru_RU", Dec15_2026, S("\\Д\\а\\т\\а: dd \"г.\"yyyy"),
        S("Дата: 15 г.2026"));
    // In a date section, "0" and "#" are printed literally rather than taken as digit
    // placeholders.
    row("digits are literal in a date", "en_US", Dec15_2026, S("dd 0#"), S("15 0#"));
    // Serial 60 is 28 February and serial 61 is 1 March, so no 29 February 1900 appears.
    row("1900-02-28", "en_US", 60, S("yyyy-mm-dd"), S("1900-02-28"));
    row("1900-03-01", "en_US", 61, S("yyyy-mm-dd"), S("1900-03-01"));
    row("leap day 2000", "en_US", 36585, S("yyyy-mm-dd"), S("2000-02-29"));
    row("leap day 2024", "ru_RU", 45351, S("dd.mm.yyyy dddd"), S("29.02.2024 четверг"));
    // Serials 0, 1 and 2 are the last two days of 1899 and the first day of 1900.
    row("serial 0", "en_US", 0, S("yyyy-mm-dd dddd"), S("1899-12-30 Saturday"));
    row("serial 1", "en_US", 1, S("yyyy-mm-dd"), S("1899-12-31"));
    row("serial 2", "en_US", 2, S("yyyy-mm-dd"), S("1900-01-01"));
}

void TestFormatDates::times_data() {
    formatrows::columns();
    // Integer serials have no time part, so every time field is zero.
    row("hh:nn:ss", "en_US", Dec15_2026, S("hh:nn:ss"), S("00:00:00"));
    // "m" right after an hour token is minutes, even past a blank; elsewhere, including before
    // seconds, it is the month.
    row("m after h is the minute", "en_US", Dec15_2026, S("h:mm"), S("0:00"));
    row("m after h and a blank", "en_US", Dec15_2026, S("hh :mm"), S("00 :00"));
    row("m alone is the month", "en_US", Dec15_2026, S("mm"), S("12"));
    row("second m after h is the month", "en_US", Dec15_2026, S("hh:mm mm"), S("00:00 12"));
    row("m before s is the month", "en_US", Dec15_2026, S("mm:ss"), S("12:00"));
    // With a 12-hour designator, midnight shows as hour 12.
    row("AM/PM", "en_US", Dec15_2026, S("hh:mm AM/PM"), S("12:00 AM"));
    row("am/pm", "en_US", Dec15_2026, S("h:nn am/pm"), S("12:00 am"));
    row("A/P", "en_US", Dec15_2026, S("h:mm:ss A/P"), S("12:00:00 A"));
    row("a/p", "en_US", Dec15_2026, S("h:mm:ss a/p"), S("12:00:00 a"));
    row("mixed case AM/PM keeps its case", "en_US", Dec15_2026, S("h Am/Pm"), S("12 Am"));
    row("AMPM", "en_US", Dec15_2026, S("h AMPM"), S("12 AM"));
    // ru_RU has no AM/PM designator, so AMPM prints nothing and the blank before it remains.
    row("AMPM ru has no designator", "ru_RU", Dec15_2026, S("h AMPM"), S("12 "));
    row("colon is the time separator", "ru_RU", Dec15_2026, S("h:nn"), S("0:00"));
    row("ttttt", "en_US", Dec15_2026, S("ttttt"), S("12:00:00 AM"));
    row("ttttt ru", "ru_RU", Dec15_2026, S("ttttt"), S("0:00:00"));
    // An hour token in the same section as ttttt follows ttttt's clock: 12-hour for en_US, 24-hour
    // for ru_RU.
    row("hours beside ttttt take its clock", "en_US", Dec15_2026, S("hh ttttt"),
        S("12 12:00:00 AM"));
    row("hours beside ttttt ru", "ru_RU", Dec15_2026, S("hh ttttt"), S("00 0:00:00"));
    row("m after ttttt is the month", "en_US", Dec15_2026, S("ttttt m"), S("12:00:00 AM 12"));
    // Serial 0 has no date part, so "c" prints only the time.
    row("c of serial 0 is the time", "en_US", 0, S("c"), S("12:00:00 AM"));
    row("c of serial 0 ru", "ru_RU", 0, S("c"), S("0:00:00"));
}

void TestFormatDates::weeks_data() {
    formatrows::columns();
    // "w" is the day of the week counted from Sunday as 1 by default, so Tuesday is 3 and Saturday
    // is 7.
    row("w Tuesday", "en_US", Dec15_2026, S("w"), S("3"));
    row("w Sunday", "ru_RU", Jan3_2021, S("w"), S("1"));
    row("w Saturday", "en_US", Jan1_2022, S("w"), S("7"));
    // "ww" makes the week holding 1 January week 1, with weeks starting on Sunday: 1 January 2022
    // is a Saturday in week 1, and Sunday 2 January starts week 2.
    row("ww mid-December", "en_US", Dec15_2026, S("ww"), S("51"));
    row("ww 1 January on a Saturday", "en_US", Jan1_2022, S("ww"), S("1"));
    row("ww next day starts week 2", "en_US", Jan1_2022 + 1, S("ww"), S("2"));
    row("ww first Sunday", "en_US", Jan3_2021, S("ww"), S("2"));
    // 2000 began on a Saturday and had 366 days, so Sunday 31 December starts a 54th week; 2011
    // had 365 days and ended on a Saturday, still in week 53.
    row("ww 54 in 2000", "en_US", Dec31_2000, S("ww"), S("54"));
    row("ww 54 in 2028", "ru_RU", Dec31_2028, S("ww"), S("54"));
    row("ww 53 in 2011", "en_US", Dec31_2011, S("ww"), S("53"));
    row("ww Saturday before 54", "en_US", Dec31_2000 - 1, S("ww"), S("53"));
    row("ww 1 January 2000", "en_US", Jan1_2000, S("ww"), S("1"));
}

void TestFormatDates::range_data() {
    formatrows::columns();
    row("last date", "en_US", Dec31_9999, S("dd.mm.yyyy"), S("31.12.9999"));
    // One day past the last supported date prints the serial as a plain number.
    row("past the last date", "en_US", Dec31_9999 + 1, S("dd.mm.yyyy"), S("2958466"));
    row("max", "ru_RU", 2147483647, S("dd.mm.yyyy"), S("2147483647"));
    row("named format past the last date", "en_US", Dec31_9999 + 1, S("Long Date"), S("2958466"));
    row("day before serial 0", "en_US", -1, S("dd.mm.yyyy"), S("29.12.1899"));
    row("first date", "en_US", Jan1_0100, S("yyyy-mm-dd dddd"), S("0100-01-01 Friday"));
    row("first date short year", "en_US", Jan1_0100, S("yy"), S("00"));
    row("before the first date", "en_US", Jan1_0100 - 1, S("dd.mm.yyyy"), S("-657435"));
    row("min", "en_US", -2147483647 - 1, S("ddddd"), S("-2147483648"));
    // Zero takes the third section; only values that are positive reach the first.
    row("sections by sign", "en_US", 0, S("dd.mm.yyyy;;\\N\\o\\n\\e"), S("None"));
    row("sections positive", "en_US", 5, S("dd.mm.yyyy;;\\N\\o\\n\\e"), S("04.01.1900"));
    // The negative section formats serial -1 itself as 29.12.1899 and adds no minus sign, only the
    // section's own parentheses.
    row("negative section has no sign", "en_US", -1, S("dd.mm.yyyy;(dd.mm.yyyy)"),
        S("(29.12.1899)"));
}

void TestFormatDates::namedFormats_data() {
    formatrows::columns();
    // An integer serial shows only the date under General Date, and serial 0 shows only the time.
    row("general date", "en_US", Dec15_2026, S("General Date"), S("12/15/2026"));
    row("general date of 0", "en_US", 0, S("General Date"), S("12:00:00 AM"));
    row("general date ru", "ru_RU", Dec15_2026, S("general date"), S("15.12.2026"));
    row("long date", "en_US", Dec15_2026, S("Long Date"), S("Tuesday, December 15, 2026"));
    row("long date ru", "ru_RU", Dec15_2026, S("LONG DATE"), S("15 декабря 2026 г."));
    row("medium date", "en_US", Dec15_2026, S("Medium Date"), S("15-Dec-26"));
    row("medium date ru", "ru_RU", Dec15_2026, S("Medium Date"), S("15-дек-26"));
    row("short date", "en_US", Dec15_2026, S("Short Date"), S("12/15/2026"));
    row("short date ru", "ru_RU", Dec15_2026, S("short date"), S("15.12.2026"));
    row("short date first day", "ru_RU", Jan1_0100, S("Short Date"), S("01.01.0100"));
    row("long time", "en_US", Dec15_2026, S("Long Time"), S("12:00:00 AM"));
    row("long time ru", "ru_RU", Dec15_2026, S("Long Time"), S("0:00:00"));
    row("medium time", "en_US", Dec15_2026, S("Medium Time"), S("12:00 AM"));
    row("medium time ru", "ru_RU", Dec15_2026, S("Medium Time"), S("12:00"));
    row("short time", "en_US", Dec15_2026, S("Short Time"), S("00:00"));
    row("short time ru", "ru_RU", Dec15_2026, S("Short Time"), S("00:00"));
}

void TestFormatDates::otherWeekSettings_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<int>("firstWeek");
    QTest::addColumn<QString>("expected");
    // As the row names show, first day 2 makes Monday day 1, so Tuesday is 2; with 7, Saturday is
    // 1 and Tuesday 4.
    QTest::newRow("w Monday first") << S("en_US") << Dec15_2026 << S("w") << 2 << 1 << S("2");
    QTest::newRow("w Saturday first") << S("en_US") << Dec15_2026 << S("w") << 7 << 1 << S("4");
    // First day 0 follows the locale: Monday for ru_RU, Sunday for en_US.
    QTest::newRow("w system ru is Monday")
        << S("ru_RU") << Dec15_2026 << S("w") << 0 << 1 << S("2");
    QTest::newRow("w system en is Sunday")
        << S("en_US") << Dec15_2026 << S("w") << 0 << 1 << S("3");
    // Under the four-day rule with weeks from Monday, Saturday 1 January 2000 falls in a week with
    // only two days of 2000, so it is week 52 of 1999; Monday 3 January starts week 1.
    QTest::newRow("four days: 31 Dec 2000")
        << S("en_US") << Dec31_2000 << S("ww") << 2 << 2 << S("52");
    QTest::newRow("four days: 1 Jan 2000 belongs to 1999")
        << S("en_US") << Jan1_2000 << S("ww") << 2 << 2 << S("52");
    QTest::newRow("four days: 3 Jan 2000")
        << S("en_US") << Jan1_2000 + 2 << S("ww") << 2 << 2 << S("1");
    // Under the full-week rule with weeks from Sunday, Saturday 1 January 2022 belongs to the last
    // week of 2021, and Sunday 2 January starts week 1.
    QTest::newRow("full week: 1 Jan 2022 belongs to 2021")
        << S("en_US") << Jan1_2022 << S("ww") << 1 << 3 << S("52");
    QTest::newRow("full week: 2 Jan 2022")
        << S("en_US") << Jan1_2022 + 1 << S("ww") << 1 << 3 << S("1");
    QTest::newRow("system ru: four days from Monday")
        << S("ru_RU") << Jan1_2000 << S("ww") << 0 << 0 << S("52");
}

void TestFormatDates::otherWeekSettings() {
    QFETCH(QString, locale);
    QFETCH(int, value);
    QFETCH(QString, pattern);
    QFETCH(int, firstDay);
    QFETCH(int, firstWeek);
    QFETCH(QString, expected);
    // The integer columns are cast straight to the enums, so each row's numbers must be valid
    // enumerator values.
    const auto result = tally::vba::Format(value, pattern, LocaleProfile::forName(locale),
                                           static_cast<FirstDayOfWeek>(firstDay),
                                           static_cast<FirstWeekOfYear>(firstWeek));
    QVERIFY(result.ok());
    QCOMPARE(result.value(), expected);
}

QTEST_GUILESS_MAIN(TestFormatDates)
#include "tst_format_dates.moc"
