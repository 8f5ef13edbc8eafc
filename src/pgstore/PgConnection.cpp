#include "pgstore/PgConnection.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QStringList>

#include "pgstore/LibPq.h"

namespace tally {

namespace {

constexpr char DriverName[] = "QPSQL";
constexpr qint32 ServerErrorNumber = err::FileError;

QString uniqueConnectionName() {
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("tallyroll-pg-") + QString::number(++counter);
}

QString optionValue(const QList<ConnectionOption>& options, const char* keyword) {
    for (const ConnectionOption& option : options) {
        if (option.first == QLatin1String(keyword))
            return option.second;
    }
    return {};
}

// libpq's quoting, as the driver passes its connect options on unchanged.
QString quotedOption(const QString& value) {
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The driver takes host, database, user and password by name; every other
// keyword goes in its connect options. A connection that cannot be made
// gives up after connectTimeout seconds unless the URL says otherwise.
void configure(QSqlDatabase& db, const QList<ConnectionOption>& options, int connectTimeout) {
    QStringList connectOptions;
    bool timeoutGiven = false;
    bool nameGiven = false;
    for (const ConnectionOption& option : options) {
        const QString& key = option.first;
        if (key == QLatin1String("host"))
            db.setHostName(option.second);
        else if (key == QLatin1String("dbname"))
            db.setDatabaseName(option.second);
        else if (key == QLatin1String("user"))
            db.setUserName(option.second);
        else if (key == QLatin1String("password"))
            db.setPassword(option.second);
        else {
            // The driver turns ';' into the separator: a value cannot hold one.
            QString value = option.second;
            value.replace(QLatin1Char(';'), QLatin1Char(' '));
            connectOptions.append(key + QLatin1Char('=') + quotedOption(value));
            timeoutGiven = timeoutGiven || key == QLatin1String("connect_timeout");
            nameGiven = nameGiven || key == QLatin1String("application_name") ||
                        key == QLatin1String("fallback_application_name");
        }
    }
    if (!timeoutGiven && qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT"))
        connectOptions.append(QStringLiteral("connect_timeout=") + QString::number(connectTimeout));
    if (!nameGiven)
        connectOptions.append(QStringLiteral("fallback_application_name=tallyroll"));
    db.setConnectOptions(connectOptions.join(QLatin1Char(';')));
}

QString userForMessages(const QList<ConnectionOption>& options) {
    QString user = optionValue(options, "user");
    if (user.isEmpty())
        user = qEnvironmentVariable("PGUSER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USER");
    return user;
}

QString databaseForMessages(const QList<ConnectionOption>& options) {
    QString database = optionValue(options, "dbname");
    if (database.isEmpty())
        database = qEnvironmentVariable("PGDATABASE");
    if (database.isEmpty())
        database = userForMessages(options);
    return database;
}

} // namespace

Error serverUnreachable(const QString& host) {
    return {ServerErrorNumber, QStringLiteral("сервер PostgreSQL недоступен: ") + host};
}

Error authenticationFailed(const QString& host, const QString& user) {
    return {ServerErrorNumber, QStringLiteral("сервер PostgreSQL ") + host +
                                   QStringLiteral(" не впустил пользователя \"") + user +
                                   QStringLiteral("\": неверный пароль или нет права входа")};
}

Error databaseMissing(const QString& host, const QString& database) {
    return {ServerErrorNumber, QStringLiteral("на сервере PostgreSQL ") + host +
                                   QStringLiteral(" нет базы данных \"") + database +
                                   QLatin1Char('"')};
}

Error serverTooOld(const QString& host, int versionNum) {
    return {ServerErrorNumber, QStringLiteral("сервер PostgreSQL ") + host +
                                   QStringLiteral(" слишком старый (версия ") +
                                   QString::number(versionNum / 10000) +
                                   QStringLiteral("): нужна версия 12 или новее")};
}

Error changeInDoubt(const QString& host) {
    return {ServerErrorNumber, QStringLiteral("сервер PostgreSQL ") + host +
                                   QStringLiteral(" не ответил, сохранено ли изменение: "
                                                  "посмотрите журнал, прежде чем повторить")};
}

Status checkServerVersion(const QString& host, int versionNum) {
    if (versionNum < MinServerVersion)
        return serverTooOld(host, versionNum);
    return {};
}

ConnectFault classifyConnectFailure(const QString& driverText) {
    const QString text = driverText.toLower();
    if (text.contains(QLatin1String("authentication failed")) ||
        text.contains(QLatin1String("no password supplied")) ||
        text.contains(QLatin1String("pg_hba.conf")) ||
        (text.contains(QLatin1String("role \"")) && text.contains(QLatin1String("does not exist"))))
        return ConnectFault::Authentication;
    if (text.contains(QLatin1String("database \"")) &&
        text.contains(QLatin1String("does not exist")))
        return ConnectFault::DatabaseMissing;
    return ConnectFault::Unreachable;
}

PgConnection::PgConnection(QString connectionName, QString host)
    : m_connectionName(std::move(connectionName)), m_host(std::move(host)) {}

PgConnection::~PgConnection() {
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

Result<std::unique_ptr<PgConnection>> PgConnection::open(const QString& url, int connectTimeout) {
    const Result<QList<ConnectionOption>> options = parseStoreUrl(url);
    if (!options)
        return options.error();
    const QString host = hostForMessages(options.value());
    if (!QSqlDatabase::isDriverAvailable(QString::fromLatin1(DriverName)))
        return Error{ServerErrorNumber,
                     QStringLiteral("нет драйвера PostgreSQL для Qt (пакет libqt6sql6-psql)")};

    std::unique_ptr<PgConnection> connection(new PgConnection(uniqueConnectionName(), host));
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QString::fromLatin1(DriverName), connection->m_connectionName);
    configure(db, options.value(), connectTimeout);
    if (!db.open()) {
        switch (classifyConnectFailure(db.lastError().databaseText())) {
        case ConnectFault::Authentication:
            return authenticationFailed(host, userForMessages(options.value()));
        case ConnectFault::DatabaseMissing:
            return databaseMissing(host, databaseForMessages(options.value()));
        case ConnectFault::Unreachable:
            break;
        }
        return serverUnreachable(host);
    }
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral(
            "SELECT current_setting('server_version_num')::integer, pg_backend_pid(),"
            " (SELECT backend_start::text FROM pg_stat_activity WHERE pid = pg_backend_pid())")) ||
        !version.next())
        return connection->statementFailed(version.lastError().nativeErrorCode());
    if (const Status recent = checkServerVersion(host, version.value(0).toInt()); !recent)
        return recent.error();
    connection->m_backend = {version.value(1).toInt(), version.value(2).toString()};
    return connection;
}

Error PgConnection::statementFailed(const QString& nativeCode) const {
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // A lost connection has no SQLSTATE of the server's; class 08 is the
    // connection's own failure, 57P a server shutting down or restarting.
    if (nativeCode.isEmpty() || nativeCode.startsWith(QLatin1String("08")) ||
        nativeCode.startsWith(QLatin1String("57P")) || !db.isOpen()) {
        m_lost = true;
        return serverUnreachable(m_host);
    }
    return {ServerErrorNumber, QStringLiteral("сервер PostgreSQL ") + m_host +
                                   QStringLiteral(" отказал, код SQLSTATE ") + nativeCode};
}

namespace {

PGconn* handleOf(const QString& connectionName) {
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver names the type by libpq's struct tag.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 &&
                              qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

struct ResultFree {
    void operator()(PGresult* result) const { libPq()->clear(result); }
};
using OwnedResult = std::unique_ptr<PGresult, ResultFree>;

QString sqlStateOf(const PGresult* result) {
    const char* code = result ? libPq()->resultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return code ? QString::fromLatin1(code) : QString();
}

} // namespace

Result<QList<QStringList>> PgConnection::runKept(
    const char* name, const QString& sql, const std::vector<std::optional<QByteArray>>& values,
    KeptRun& run) {
    run = {};
    const LibPq* pq = libPq();
    if (!pq)
        return libPqMissing();
    PGconn* connection = handleOf(m_connectionName);
    // A connection the server closed while it sat idle shows here, before
    // anything is sent (reading what waits costs no round trip): a failure,
    // not a change in doubt.
    if (!connection || !pq->consumeInput(connection) || pq->status(connection) != CONNECTION_OK)
        return statementFailed(QString());
    if (!m_kept.contains(name)) {
        const OwnedResult prepared(
            pq->prepare(connection, name, sql.toUtf8().constData(), int(values.size()), nullptr));
        if (pq->resultStatus(prepared.get()) != PGRES_COMMAND_OK) {
            run.sqlState = sqlStateOf(prepared.get());
            return statementFailed(run.sqlState);
        }
        m_kept.insert(name);
    }
    std::vector<const char*> texts;
    texts.reserve(values.size());
    for (const std::optional<QByteArray>& value : values)
        texts.push_back(value ? value->constData() : nullptr);
    run.sent = true;
    const OwnedResult result(pq->execPrepared(connection, name, int(texts.size()), texts.data(),
                                            nullptr, nullptr, 0));
    const ExecStatusType status = pq->resultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        run.sqlState = sqlStateOf(result.get());
        return statementFailed(run.sqlState);
    }
    QList<QStringList> rows;
    for (int row = 0; row < pq->ntuples(result.get()); ++row) {
        QStringList columns;
        for (int column = 0; column < pq->nfields(result.get()); ++column)
            columns.append(QString::fromUtf8(pq->getvalue(result.get(), row, column),
                                             pq->getlength(result.get(), row, column)));
        rows.append(columns);
    }
    return rows;
}

} // namespace tally
