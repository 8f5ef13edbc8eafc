/*
 * Checks two value rules against data tables: parsing a typed value under a locale profile, and
 * stepping a value by one. Each parseItemValue row gives the text and the expected value. When
 * parsing should fail, the row also gives the error number and description that the returned Error
 * must equal; error 0 marks a row that must succeed. The locale test feeds one text to two
 * profiles, so the grouping and decimal separators are shown to come from the profile. The
 * stepValue rows check that a step past either end of 0..2147483647 comes back as an empty
 * optional instead of a value.
 */
#include "store/ValueRule.h"

#include <QTest>
#include <optional>

using tally::StepDirection;
using tally::vba::LocaleProfile;

// Both types are stored in QTest data columns and fetched back with QFETCH, which needs them
// registered as metatypes.
Q_DECLARE_METATYPE(std::optional<qint32>)
Q_DECLARE_METATYPE(StepDirection)

class TestValueRule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseItemValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("value");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("description");
        const QString negative = QStringLiteral("Значение не может быть меньше нуля.");
        QTest::newRow("zero") << QStringLiteral("0") << 0 << 0 << QString();
        QTest::newRow("max") << QStringLiteral("2147483647") << 2147483647 << 0 << QString();
        // 1,000.5 gives 1000, and -0.5 further down gives 0, so a half is not rounded away from
        // zero; under en-US the comma is read as grouping.
        QTest::newRow("rounded") << QStringLiteral("1,000.5") << 1000 << 0 << QString();
        QTest::newRow("negative") << QStringLiteral("-1") << 0 << -2147221504 << negative;
        QTest::newRow("trailing minus") << QStringLiteral("7-") << 0 << -2147221504 << negative;
        // The hex form must give the negative-value error, so it is read as a signed 32-bit value
        // with its sign bit set, not as a large positive number.
        QTest::newRow("hex sign bit")
            << QStringLiteral("&HFFFFFFFF") << 0 << -2147221504 << negative;
        QTest::newRow("min") << QStringLiteral("-2147483648") << 0 << -2147221504 << negative;
        // Rounds to zero, which is no negative.
        QTest::newRow("minus a half") << QStringLiteral("-0.5") << 0 << 0 << QString();
        QTest::newRow("beyond max")
            << QStringLiteral("2147483648") << 0 << 6 << QStringLiteral("Overflow");
        QTest::newRow("beyond min")
            << QStringLiteral("-2147483649") << 0 << 6 << QStringLiteral("Overflow");
        QTest::newRow("empty") << QString() << 0 << 13 << QStringLiteral("Type mismatch");
        QTest::newRow("letters") << QStringLiteral("abc") << 0 << 13
                                 << QStringLiteral("Type mismatch");
    }
    void parseItemValue() {
        QFETCH(QString, text);
        QFETCH(qint32, value);
        QFETCH(int, error);
        QFETCH(QString, description);
        const tally::Result<qint32> result = tally::parseItemValue(text, LocaleProfile::enUS());
        if (error == 0) {
            QVERIFY(result.ok());
            QCOMPARE(result.value(), value);
        } else {
            QVERIFY(!result.ok());
            QCOMPARE(result.error(), (tally::Error{error, description}));
        }
    }

    void parseItemValueUsesTheLocale() {
        const QString text = QStringLiteral("1 000,5");
        // Under ru-RU the space groups digits and the comma marks the decimal, giving 1000 after
        // rounding; under en-US the same text is a type mismatch. valueOr(-1) makes a failed parse
        // show up as -1.
        QCOMPARE(tally::parseItemValue(text, LocaleProfile::ruRU()).valueOr(-1), 1000);
        QCOMPARE(tally::parseItemValue(text, LocaleProfile::enUS()).error().number, 13);
    }

    void stepValue_data() {
        QTest::addColumn<qint32>("value");
        QTest::addColumn<StepDirection>("direction");
        QTest::addColumn<std::optional<qint32>>("expected");
        QTest::newRow("raise max refused")
            << 2147483647 << StepDirection::Up << std::optional<qint32>();
        QTest::newRow("lower zero refused") << 0 << StepDirection::Down << std::optional<qint32>();
        QTest::newRow("raise to max")
            << 2147483646 << StepDirection::Up << std::optional<qint32>(2147483647);
        QTest::newRow("lower to zero") << 1 << StepDirection::Down << std::optional<qint32>(0);
        QTest::newRow("raise zero") << 0 << StepDirection::Up << std::optional<qint32>(1);
        QTest::newRow("lower max")
            << 2147483647 << StepDirection::Down << std::optional<qint32>(2147483646);
    }
    void stepValue() {
        QFETCH(qint32, value);
        QFETCH(StepDirection, direction);
        QFETCH(std::optional<qint32>, expected);
        QCOMPARE(tally::stepValue(value, direction), expected);
    }
};

QTEST_APPLESS_MAIN(TestValueRule)
#include "tst_valuerule.moc"
