// tallyroll-vba: runs the program's VBA conversions on requests given as JSON
// Lines, for checking them against other implementations by script.
//
// One request per input line, one compact UTF-8 JSON answer per line,
// flushed at once, in the same order:
//   {"op":"clng","locale":"ru_RU","text":"1 000"}            -> {"result":1000}
//   {"op":"format","locale":"en_US","value":42,"pattern":"000"} -> {"result":"042"}
// A conversion's failure answers {"error":<number>,"description":"<text>"}.
// A request the tool cannot run (not a JSON object, unknown op, a missing or
// wrong field) answers
//   {"error":5,"description":"Invalid procedure call or argument","detail":"<why>"}
// and the tool goes on with the next line. "locale" may be left out and then
// means en_US. The exit status is 0 once the input ends.

#include "support/JsonText.h"
#include "vba/CLng.h"
#include "vba/Format.h"
#include "vba/LocaleProfile.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <string>

namespace {

using tally::Error;
using tally::Result;
using tally::vba::LocaleProfile;

// Keys keep the order shown above, which QJsonObject would sort away, so the
// answers are written by hand.
QByteArray jsonString(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 2);
    tally::appendJsonString(out, text);
    return out;
}

QByteArray errorLine(const Error& error) {
    return "{\"error\":" + QByteArray::number(error.number) +
           ",\"description\":" + jsonString(error.description) + '}';
}

QByteArray badRequest(const char* detail) {
    return "{\"error\":" + QByteArray::number(tally::err::InvalidProcedureCall) +
           ",\"description\":" + jsonString(tally::err::invalidProcedureCall().description) +
           ",\"detail\":" + jsonString(QString::fromUtf8(detail)) + '}';
}

QByteArray runClng(const QJsonObject& request, const LocaleProfile& locale) {
    const QJsonValue text = request.value(QLatin1String("text"));
    if (!text.isString())
        return badRequest("\"text\" must be a string");
    const Result<qint32> result = tally::vba::CLng(text.toString(), locale);
    if (!result)
        return errorLine(result.error());
    return "{\"result\":" + QByteArray::number(result.value()) + '}';
}

QByteArray runFormat(const QJsonObject& request, const LocaleProfile& locale) {
    const QJsonValue value = request.value(QLatin1String("value"));
    const QJsonValue pattern = request.value(QLatin1String("pattern"));
    const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (!value.isDouble() || number != std::trunc(number) ||
        number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return badRequest("\"value\" must be a whole number from -2147483648 to 2147483647");
    if (!pattern.isString())
        return badRequest("\"pattern\" must be a string");
    const Result<QString> result =
        tally::vba::Format(static_cast<qint32>(number), pattern.toString(), locale);
    if (!result)
        return errorLine(result.error());
    return "{\"result\":" + jsonString(result.value()) + '}';
}

QByteArray answer(const std::string& line) {
    QJsonParseError parseError{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(line), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return badRequest("the line is not a JSON object");
    const QJsonObject request = document.object();

    const QJsonValue localeName = request.value(QLatin1String("locale"));
    if (!localeName.isUndefined() && !localeName.isString())
        return badRequest("\"locale\" must be a string");
    const LocaleProfile locale = LocaleProfile::forName(
        localeName.isString() ? localeName.toString() : QStringLiteral("en_US"));

    const QString op = request.value(QLatin1String("op")).toString();
    if (op == QLatin1String("clng"))
        return runClng(request, locale);
    if (op == QLatin1String("format"))
        return runFormat(request, locale);
    return badRequest("unknown \"op\"; known are \"clng\" and \"format\"");
}

} // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        const QByteArray out = answer(line) + '\n';
        std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
        std::fflush(stdout);
    }
    return 0;
}
