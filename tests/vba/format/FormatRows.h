#pragma once

#include "vba/Format.h"
#include "vba/LocaleProfile.h"

#include <QTest>

// Rows of (locale, value, pattern, expected text) and the check that runs
// them through the copy rule (Sunday first, the week of 1 January first).
namespace formatrows {

inline void columns() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
}

inline void row(const char* name, const char* locale, int value, const QString& pattern,
                const QString& expected) {
    QTest::newRow(name) << QString::fromUtf8(locale) << value << pattern << expected;
}

// The group separator of ru_RU is a no-break space; rows write it as '_'.
inline QString nb(const char* text) {
    return QString::fromUtf8(text).replace(QLatin1Char('_'), QChar(0x00A0));
}

inline void check() {
    QFETCH(QString, locale);
    QFETCH(int, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    const auto result =
        tally::vba::FormatItemValue(value, pattern, tally::vba::LocaleProfile::forName(locale));
    QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error().description));
    QCOMPARE(result.value(), expected);
}

} // namespace formatrows
