#pragma once

// The throwaway server of the tests (tests/pg/pg_server.sh, a CTest
// fixture): a database of a test's own and plain SQL for looking at what the
// program left there.

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QtTest>

namespace pgtest {

// The server's socket folder. A test run without the fixture fails: it never
// passes by doing nothing.
inline QString socketDir() {
    const QString dir = qEnvironmentVariable("TALLYROLL_TEST_PG_SOCKET");
    if (dir.isEmpty())
        qFatal("TALLYROLL_TEST_PG_SOCKET is not set: run the test through ctest");
    return dir;
}

// The URL of the superuser "tallyroll" on a database.
inline QString urlFor(const QString& database) {
    return QStringLiteral("host=") + socketDir() + QStringLiteral(" user=tallyroll dbname=") +
           database;
}

// A plain connection of the test's own to the database.
inline QSqlDatabase adminConnection(const QString& database) {
    const QString name = QStringLiteral("pgtest-") + database;
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(socketDir());
    db.setUserName(QStringLiteral("tallyroll"));
    db.setDatabaseName(database);
    if (!db.open())
        qFatal("cannot open the test database %s: %s", qPrintable(database),
               qPrintable(db.lastError().text()));
    return db;
}

inline void exec(const QString& database, const QString& sql) {
    QSqlQuery query(adminConnection(database));
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

inline QVariant scalar(const QString& database, const QString& sql) {
    QSqlQuery query(adminConnection(database));
    if (!query.exec(sql) || !query.next())
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query.value(0);
}

// An empty database named so, made anew; returns its URL.
inline QString freshDatabase(const QString& database) {
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("pgtest-") + database, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pgtest-") + database);
    exec(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS ") + database +
                                         QStringLiteral(" WITH (FORCE)"));
    exec(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE ") + database);
    return urlFor(database);
}

// pg_server.sh ACTION (start, stop, crash, restart) on a cluster of the
// test's own, for tests that stop the server under the program.
inline void ownServer(const char* action) {
    QProcess script;
    script.start(QStringLiteral("bash"), {qEnvironmentVariable("TALLYROLL_PG_SERVER_SCRIPT"),
                                          QString::fromLatin1(action), socketDir()});
    if (!script.waitForFinished(120000) || script.exitCode() != 0)
        qFatal("pg_server.sh %s failed: %s", action, script.readAllStandardError().constData());
}

} // namespace pgtest
