#include "pgstore/StoreUrl.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <libpq-fe.h>

namespace tally {

namespace {

bool isUri(const QString& url) {
    return url.startsWith(QLatin1String("postgresql://")) ||
           url.startsWith(QLatin1String("postgres://"));
}

// libpq's quoting of a value in a "key=value" string.
QString quotedValue(const QString& value) {
    if (!value.isEmpty() && !value.contains(QLatin1Char(' ')) &&
        !value.contains(QLatin1Char('\'')) && !value.contains(QLatin1Char('\\')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A URI with ":password" dropped from its user part and every "password"
// parameter dropped from its query; the rest exactly as given.
QString uriWithoutPassword(const QString& uri) {
    const qsizetype schemeEnd = uri.indexOf(QLatin1String("://")) + 3;
    qsizetype authorityEnd = uri.size();
    for (qsizetype i = schemeEnd; i < uri.size(); ++i) {
        if (uri.at(i) == QLatin1Char('/') || uri.at(i) == QLatin1Char('?')) {
            authorityEnd = i;
            break;
        }
    }
    QString authority = uri.mid(schemeEnd, authorityEnd - schemeEnd);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const qsizetype colon = authority.indexOf(QLatin1Char(':'));
        if (colon >= 0 && colon < at)
            authority.remove(colon, at - colon);
    }
    QString rest = uri.mid(authorityEnd);
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        QStringList kept;
        const QStringList parameters = rest.mid(question + 1).split(QLatin1Char('&'));
        for (const QString& parameter : parameters) {
            const QString key = QUrl::fromPercentEncoding(
                parameter.section(QLatin1Char('='), 0, 0).toUtf8());
            if (key != QLatin1String("password"))
                kept.append(parameter);
        }
        rest = rest.left(question);
        if (!kept.isEmpty())
            rest += QLatin1Char('?') + kept.join(QLatin1Char('&'));
    }
    return uri.left(schemeEnd) + authority + rest;
}

} // namespace

bool isFileStoreUrl(const QString& url) {
    const QString trimmed = url.trimmed();
    return trimmed.isEmpty() || trimmed == QLatin1String(FileStoreWord);
}

Result<QList<ConnectionOption>> parseStoreUrl(const QString& url) {
    const QByteArray bytes = url.trimmed().toUtf8();
    char* message = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(bytes.constData(), &message);
    if (!parsed) {
        // libpq's reason may quote the URL, password and all: not shown.
        PQfreemem(message);
        return Error{err::InvalidProcedureCall,
                     QStringLiteral("адрес хранилища не разобран: это не URI postgresql:// "
                                    "и не строка вида ключ=значение")};
    }
    QList<ConnectionOption> options;
    for (const PQconninfoOption* option = parsed; option->keyword; ++option) {
        if (option->val)
            options.append({QString::fromUtf8(option->keyword), QString::fromUtf8(option->val)});
    }
    PQconninfoFree(parsed);
    return options;
}

QString urlWithoutPassword(const QString& url) {
    const QString trimmed = url.trimmed();
    if (isFileStoreUrl(trimmed))
        return QString::fromLatin1(FileStoreWord);
    const Result<QList<ConnectionOption>> options = parseStoreUrl(trimmed);
    if (!options)
        return {};
    if (isUri(trimmed))
        return uriWithoutPassword(trimmed);
    QStringList parts;
    for (const ConnectionOption& option : options.value()) {
        if (option.first != QLatin1String("password"))
            parts.append(option.first + QLatin1Char('=') + quotedValue(option.second));
    }
    return parts.join(QLatin1Char(' '));
}

QString hostForMessages(const QList<ConnectionOption>& options) {
    for (const ConnectionOption& option : options) {
        if (option.first == QLatin1String("host") && !option.second.isEmpty())
            return option.second;
    }
    for (const ConnectionOption& option : options) {
        if (option.first == QLatin1String("hostaddr") && !option.second.isEmpty())
            return option.second;
    }
    const QString fromEnvironment = qEnvironmentVariable("PGHOST");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral("/var/run/postgresql");
}

} // namespace tally
