#pragma once

#include "support/Error.h"
#include "vba/LocaleProfile.h"

#include <QString>

namespace tally::vba {

// VBA's CLng of a String: the text read as a number the way OLE Automation's
// standard parsing reads numbers for the locale, rounded half to even, then
// range checked. Fails with 13 "Type mismatch" for a text that is not a
// number and with 6 "Overflow" for a number outside -2147483648..2147483647.
//
// What is a number, in order:
//  - blanks (space, no-break space, tab, line feed, vertical tab, form feed,
//    carriage return) anywhere before and after the number, also between a
//    sign or currency symbol and the digits ("- 5" is -5);
//  - one sign, leading or trailing ("5-" is -5), or one pair of parentheses
//    for a negative ("(5)" is -5); a sign inside or beside parentheses, two
//    signs, or an unmatched parenthesis is a mismatch; the signs are the
//    locale's and always also ASCII + and -;
//  - the locale's currency symbol (en_US "$", ru_RU "₽" U+20BD; never the
//    symbol of another locale, nor a generic sign like "¤"):
//    * at most once before the digits, on either side of a leading sign or
//      inside or outside an opening parenthesis ("$-7", "-$7", "($7)" and
//      "$(7)" are all -7; "$$7" is a mismatch);
//    * any number of times after the digits, mixed freely with blanks, a
//      trailing sign and the closing parenthesis ("7$$$", "7 $ $", "7$-" and
//      "(7)$" are fine);
//    * so "$7$" is one symbol before and one after, and fine;
//    * never together with &H or &O: a symbol before or after a hex or octal
//      body ("$&H10", "&H10$", "&O7 $") is a mismatch, an amount of money
//      being a decimal;
//    * a symbol alone, with no digits, is a mismatch.
//    Microsoft's documentation of OLE Automation's number parsing names the
//    switch that lets a currency symbol in (standard parsing, which the
//    text-to-Long conversion uses, switches every feature on) but not where
//    the symbol may stand; the placement above is what Windows does;
//  - the body, either
//    * &H or &O (either case) and at least one digit of that base: the
//      digits are a bit pattern, so eight hex digits keep the sign bit
//      (&HFFFFFFFF is -1, &H80000000 is -2147483648) while fewer are never
//      sign-extended (&HFFFF is 65535); leading zeros do not count; more
//      than 32 significant bits (nine hex digits, &O40000000000) overflow;
//      a sign negates the pattern's value (-&HFF is -255, -&H80000000
//      overflows);
//    * or decimal digits, with the locale's group separator anywhere after
//      the first digit and never checked for groups of three ("1,5" is 15
//      in en_US; "1,,5" and "1," are fine; ",5" is a mismatch); a plain
//      space stands in for a no-break-space group separator ("1 000" is
//      1000 in ru_RU); then one decimal separator of the locale with digits
//      after it, where group separators are no longer allowed ("1.5,0" is a
//      mismatch in en_US); digits on at least one side (".5" is 0, "5." is
//      5, "." is a mismatch); then an exponent E or e, an optional + or -,
//      and at least one digit ("1e3", "1E+3", "15e-1"); an incomplete
//      exponent ("1e", "1e+") is a mismatch;
//  - anything else left over is a mismatch: empty and blank texts, a lone
//    sign, a currency symbol alone, two decimal separators, "&H" with no
//    digits, a hex digit after &O, the other locale's decimal separator.
//
// The decimal value is kept exactly (any number of digits, any exponent) and
// rounded half to even before the range is tested: "2.5" is 2, "3.5" is 4,
// "2147483647.5" overflows, "-2147483648.5" is -2147483648, "1e-400" is 0.
// A text that is not a number is a mismatch even when its digits alone
// would overflow.
Result<qint32> CLng(const QString& text, const LocaleProfile& locale);

} // namespace tally::vba
