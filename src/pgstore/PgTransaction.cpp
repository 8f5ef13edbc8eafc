#include "pgstore/PgTransaction.h"

#include <QSqlError>

namespace tally {

PgTransaction::PgTransaction(PgConnection& connection)
    : m_connection(connection),
      m_db(QSqlDatabase::database(connection.connectionName(), false)) {}

PgTransaction::~PgTransaction() {
    // A lost connection has nothing to roll back: the server drops it.
    if (m_open && !m_connection.lost())
        m_db.rollback();
}

Status PgTransaction::begin() {
    if (!m_db.transaction())
        return m_connection.statementFailed(m_db.lastError().nativeErrorCode());
    m_open = true;
    return {};
}

Status PgTransaction::commit() {
    m_open = false;
    m_commitSent = true;
    if (!m_db.commit())
        return m_connection.statementFailed(m_db.lastError().nativeErrorCode());
    return {};
}

Error PgTransaction::failed(const QSqlQuery& query) const {
    return m_connection.statementFailed(query.lastError().nativeErrorCode());
}

} // namespace tally
