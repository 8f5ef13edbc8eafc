#pragma once

#include "pgstore/StoreUrl.h"
#include "support/Error.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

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

    // Runs sql ($1, $2, ... for the values, each a text or SQL NULL) straight
    // through libpq on this connection, the values bound out of band. The
    // statement is prepared on the server under name the first time and
    // kept for the connection's life, so a run is one round trip where a Qt
    // SQL prepared query takes three (PREPARE, EXECUTE, DEALLOCATE). Gives
    // each result row's columns as text.
    struct KeptRun {
        bool sent = false; // the statement left: on failure, only the server knows
        QString sqlState;  // the server's SQLSTATE for a refusal
    };
    Result<QList<QStringList>> runKept(const char* name, const QString& sql,
                                       const std::vector<std::optional<QByteArray>>& values,
                                       KeptRun& run);

private:
    PgConnection(QString connectionName, QString host);

    QString m_connectionName;
    QString m_host;
    Backend m_backend;
    mutable bool m_lost = false;
    QSet<QByteArray> m_kept;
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
