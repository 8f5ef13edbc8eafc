#include "pgstore/StoreUrl.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include "pgstore/LibPq.h"

#include <algorithm>

namespace tally {

namespace {

bool isUri(const QString& url) {
    return url.startsWith(QLatin1String("postgresql://")) ||
           url.startsWith(QLatin1String("postgres://"));
}

// Characters a "key=value" value may hold unquoted, whatever libpq counts
// as a blank.
bool plainValueCharacter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           QStringView(u"_-./:,@").contains(c);
}

// libpq's quoting of a value in a "key=value" string.
QString quotedValue(const QString& value) {
    if (!value.isEmpty() && std::all_of(value.begin(), value.end(), plainValueCharacter))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Where the query of a URI's rest starts (-1: none), its hosts beginning at
// hostsStart. A host in brackets (an IPv6 address) may hold a "?" that does
// not start the query.
qsizetype queryStart(const QString& rest, qsizetype hostsStart) {
    qsizetype i = hostsStart;
    for (;;) {
        if (i < rest.size() && rest.at(i) == QLatin1Char('[')) {
            const qsizetype closing = rest.indexOf(QLatin1Char(']'), i);
            if (closing < 0)
                return -1;
            i = closing + 1;
        }
        while (i < rest.size() && !QStringView(u",/?").contains(rest.at(i)))
            ++i;
        if (i < rest.size() && rest.at(i) == QLatin1Char(',')) {
            ++i;
            continue;
        }
        return rest.indexOf(QLatin1Char('?'), i);
    }
}

// A URI with ":password" dropped from its user part and every "password"
// parameter dropped from its query; the rest exactly as given. The parts are
// found as libpq finds them: the user part ends at the first "@" before any
// "/", and the query starts at the first "?" after the hosts.
QString uriWithoutPassword(const QString& uri) {
    const qsizetype schemeEnd = uri.indexOf(QLatin1String("://")) + 3;
    qsizetype at = -1;
    for (qsizetype i = schemeEnd; i < uri.size() && uri.at(i) != QLatin1Char('/'); ++i) {
        if (uri.at(i) == QLatin1Char('@')) {
            at = i;
            break;
        }
    }
    QString user;
    if (at >= 0) {
        user = uri.mid(schemeEnd, at - schemeEnd);
        const qsizetype colon = user.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            user.truncate(colon);
    }
    QString rest = uri.mid(at >= 0 ? at : schemeEnd);
    const qsizetype question = queryStart(rest, at >= 0 ? 1 : 0);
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
    return uri.left(schemeEnd) + user + rest;
}

} // namespace

bool isFileStoreUrl(const QString& url) {
    const QString trimmed = url.trimmed();
    return trimmed.isEmpty() || trimmed == QLatin1String(FileStoreWord);
}

Result<QList<ConnectionOption>> parseStoreUrl(const QString& url) {
    const LibPq* pq = libPq();
    if (!pq)
        return libPqMissing();
    const QByteArray bytes = url.trimmed().toUtf8();
    char* message = nullptr;
    // libpq would stop at a NUL and use less of the URL than it shows.
    PQconninfoOption* parsed =
        bytes.contains('\0') ? nullptr : pq->conninfoParse(bytes.constData(), &message);
    if (!parsed) {
        // libpq's reason may quote the URL, password and all: not shown.
        pq->freemem(message);
        return Error{err::InvalidProcedureCall,
                     QStringLiteral("адрес хранилища не разобран: это не URI postgresql:// "
                                    "и не строка вида ключ=значение")};
    }
    QList<ConnectionOption> options;
    for (const PQconninfoOption* option = parsed; option->keyword; ++option) {
        if (option->val)
            options.append({QString::fromUtf8(option->keyword), QString::fromUtf8(option->val)});
    }
    pq->conninfoFree(parsed);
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
