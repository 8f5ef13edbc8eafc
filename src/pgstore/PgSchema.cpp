#include "pgstore/PgSchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace tally {

namespace {

// The key of the advisory lock that orders two inits at once.
constexpr char InitLockKey[] = "7490221301";

const char* const CreateStatements[] = {
    "CREATE TABLE IF NOT EXISTS tallyroll.schema_version ("
    " version integer PRIMARY KEY,"
    " applied_at timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE IF NOT EXISTS tallyroll.items ("
    " id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " position integer NOT NULL,"
    " name text NOT NULL,"
    " value integer NOT NULL CHECK (value BETWEEN 0 AND 2147483647),"
    " copy_format text NOT NULL DEFAULT '')",
    "CREATE INDEX IF NOT EXISTS items_name ON tallyroll.items (name)",
    "CREATE TABLE IF NOT EXISTS tallyroll.journal ("
    " id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " change_id uuid UNIQUE,"
    " at timestamptz NOT NULL DEFAULT clock_timestamp(),"
    " user_name text NOT NULL,"
    " host text NOT NULL,"
    " source text NOT NULL,"
    " action text NOT NULL,"
    " item_id bigint,"
    " name text NOT NULL,"
    " copy_format text NOT NULL,"
    " old_value integer CHECK (old_value BETWEEN 0 AND 2147483647),"
    " new_value integer CHECK (new_value BETWEEN 0 AND 2147483647),"
    " copy_text text NOT NULL DEFAULT '',"
    " old_name text,"
    " old_copy_format text)",
    "CREATE INDEX IF NOT EXISTS journal_name_at ON tallyroll.journal (name, at)",
};

Error missingSchema(const QString& host) {
    return {err::FileError, QStringLiteral("на сервере PostgreSQL ") + host +
                                QStringLiteral(" нет схемы tallyroll: выполните tallyroll store init")};
}

} // namespace

Status createPgSchema(PgConnection& connection) {
    QSqlDatabase db = QSqlDatabase::database(connection.connectionName(), false);
    if (!db.transaction())
        return connection.statementFailed(db.lastError().nativeErrorCode());
    QSqlQuery query(db);
    auto failed = [&] {
        const Error error = connection.statementFailed(query.lastError().nativeErrorCode());
        db.rollback();
        return error;
    };
    if (!query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(") +
                    QLatin1String(InitLockKey) + QLatin1Char(')')))
        return failed();
    // CREATE SCHEMA IF NOT EXISTS would still need the right to create one:
    // a schema the administrator made for the role is used as it is.
    if (!query.exec(QStringLiteral("SELECT to_regnamespace('tallyroll') IS NULL")) ||
        !query.next())
        return failed();
    if (query.value(0).toBool() && !query.exec(QStringLiteral("CREATE SCHEMA tallyroll")))
        return failed();
    for (const char* statement : CreateStatements) {
        if (!query.exec(QString::fromLatin1(statement)))
            return failed();
    }
    if (!query.prepare(QStringLiteral("INSERT INTO tallyroll.schema_version (version) VALUES (?)"
                                      " ON CONFLICT DO NOTHING")))
        return failed();
    query.addBindValue(PgSchemaVersion);
    if (!query.exec())
        return failed();
    if (!db.commit())
        return connection.statementFailed(db.lastError().nativeErrorCode());
    return {};
}

Status checkPgSchema(PgConnection& connection) {
    QSqlDatabase db = QSqlDatabase::database(connection.connectionName(), false);
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT to_regclass('tallyroll.schema_version') IS NOT NULL"
                                   " AND to_regclass('tallyroll.items') IS NOT NULL"
                                   " AND to_regclass('tallyroll.journal') IS NOT NULL")) ||
        !query.next())
        return connection.statementFailed(query.lastError().nativeErrorCode());
    if (!query.value(0).toBool())
        return missingSchema(connection.host());
    if (!query.exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM tallyroll.schema_version")) ||
        !query.next())
        return connection.statementFailed(query.lastError().nativeErrorCode());
    const int version = query.value(0).toInt();
    if (version == 0)
        return missingSchema(connection.host());
    if (version > PgSchemaVersion)
        return Error{err::FileError,
                     QStringLiteral("схема tallyroll на сервере ") + connection.host() +
                         QStringLiteral(" версии ") + QString::number(version) +
                         QStringLiteral(" новее этой программы: обновите программу")};
    return {};
}

} // namespace tally
