#pragma once

#include "pgstore/PgConnection.h"
#include "support/Error.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace tally {

// One transaction on the connection: rolled back unless committed.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& connection);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;

    Status begin();
    // True once COMMIT went to the server: should the answer not come back,
    // the server alone knows whether the transaction committed.
    bool commitSent() const { return m_commitSent; }
    Status commit();

    QSqlDatabase& db() { return m_db; }
    Error failed(const QSqlQuery& query) const;

private:
    PgConnection& m_connection;
    QSqlDatabase m_db;
    bool m_open = false;
    bool m_commitSent = false;
};

} // namespace tally
