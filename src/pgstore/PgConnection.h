#pragma once

#include "pgstore/StoreUrl.h"
#include "support/Error.h"

#include <QHash>
#include <QString>
#include <memory>

class QSqlQuery;

namespace tally {

// How long a connection may take, in seconds, when neither the URL nor
// $PGCONNECT_TIMEOUT says (libpq counts 2 as its least).
inline constexpr int DefaultConnectTimeout = 5;

// The oldest server the store works with (server_version_num).
inline constexpr int MinServerVersion = 120000;

// One open connection to the store's server through Qt SQL's PostgreSQL
// driver, checked as it opens: the server reached, the role admitted, the
// database there, PostgreSQL 12 or later. Each failure is one Russian line
// naming the host, never the driver's English and never a password. The
// connection closes with the object.
class PgConnection {
public:
    static Result<std::unique_ptr<PgConnection>> open(const QString& url,
                                                      int connectTimeout = DefaultConnectTimeout);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // The Qt SQL connection's name (QSqlDatabase::database(name)).
    const QString& connectionName() const { return m_connectionName; }
    const QString& host() const { return m_host; }

    // The server process that serves this connection, as pg_stat_activity
    // names it: after a lost connection, whether that process still runs.
    struct Backend {
        int pid = 0;
        QString startedAt;
    };
    const Backend& backend() const { return m_backend; }

    // The failure of a statement or a commit: the server gone ("unreachable"
    // with the host) or the server's refusal by its SQLSTATE code. A server
    // gone marks the connection lost.
    Error statementFailed(const QString& nativeCode) const;
    bool lost() const { return m_lost; }

    // A statement prepared on the server once and kept for the connection's
    // life, its values bound by position (bindValue(i, ...)) before each
    // run. Preparing anew costs two more round trips (PREPARE, then
    // DEALLOCATE when the query goes), which on a local socket are most of
    // a raise's time.
    Result<QSqlQuery*> prepared(const QString& sql);

private:
    PgConnection(QString connectionName, QString host);

    QString m_connectionName;
    QString m_host;
    Backend m_backend;
    mutable bool m_lost = false;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared;
};

// The failures as the program words them.
Error serverUnreachable(const QString& host);
Error authenticationFailed(const QString& host, const QString& user);
Error databaseMissing(const QString& host, const QString& database);
Error serverTooOld(const QString& host, int versionNum);
// A change whose commit went unanswered, and the server has not said since.
Error changeInDoubt(const QString& host);
// Refuses a server older than MinServerVersion.
Status checkServerVersion(const QString& host, int versionNum);

// What a failed connection's message (libpq's text) means.
enum class ConnectFault { Unreachable, Authentication, DatabaseMissing };
ConnectFault classifyConnectFailure(const QString& driverText);

} // namespace tally
