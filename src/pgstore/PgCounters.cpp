/*
 * Reads and changes the counter list on a PostgreSQL server through one PgConnection that is
 * replaced when lost. Reads go through select, which reconnects first. Each change goes through
 * apply, then applyOnce: a one-statement fast path for steps, else one PgTransaction, with the
 * journal consulted whenever the server reports the change id as already used. When a COMMIT goes
 * out and the connection is lost before its answer, settle ends the old server process and asks
 * the journal, so a change id is never applied twice. importItems replaces the whole list in one
 * transaction.
 */
#include "pgstore/PgCounters.h"

#include "pgstore/PgOperationSql.h"
#include "pgstore/PgSchema.h"
#include "pgstore/PgTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <thread>

namespace tally {

namespace {

// How often a change in doubt asks again for the server.
constexpr std::chrono::milliseconds SettleInterval{200};

// Reads three consecutive columns from first: name, value as int, copy format; select passes 1
// because column 0 is the id.
NumberItem itemAt(const QSqlQuery& query, int first) {
    return {query.value(first).toString(), query.value(first + 1).toInt(),
            query.value(first + 2).toString()};
}

} // namespace

// Copies the items in row order, dropping the server ids.
QVector<NumberItem> itemsOf(const QVector<PgRow>& rows) {
    QVector<NumberItem> items;
    items.reserve(rows.size());
    for (const PgRow& row : rows)
        items.append(row.item);
    return items;
}

// m_host is declared before m_connection, so it is read from the connection before the pointer is
// moved into m_connection; swapping those members' order would dereference a moved-from pointer.
PgCounters::PgCounters(QString url, std::unique_ptr<PgConnection> connection,
                       vba::LocaleProfile locale, QString source, int connectTimeout)
    : m_url(std::move(url)), m_host(connection->host()), m_connection(std::move(connection)),
      m_locale(std::move(locale)), m_source(std::move(source)), m_connectTimeout(connectTimeout) {}

// The schema is checked on the new connection; on failure the connection is dropped with its
// unique_ptr and no PgCounters is made.
Result<std::unique_ptr<PgCounters>> PgCounters::open(const QString& url,
                                                     vba::LocaleProfile locale, QString source,
                                                     int connectTimeout) {
    Result<std::unique_ptr<PgConnection>> connection = PgConnection::open(url, connectTimeout);
    if (!connection)
        return connection.error();
    if (const Status schema = checkPgSchema(*connection.value()); !schema)
        return schema.error();
    return std::unique_ptr<PgCounters>(new PgCounters(url, std::move(connection.value()),
                                                      std::move(locale), std::move(source),
                                                      connectTimeout));
}

// A failed open leaves m_connection null; the next call tries again, and callers must not touch
// m_connection after a failure here.
Status PgCounters::connected() {
    if (m_connection && !m_connection->lost())
        return {};
    // The lost connection's name is free before the new one is made.
    m_connection.reset();
    Result<std::unique_ptr<PgConnection>> connection = PgConnection::open(m_url, m_connectTimeout);
    if (!connection)
        return connection.error();
    m_connection = std::move(connection.value());
    return {};
}

// A null name binds nothing, so only the unbound query of rows() may pass one. A failed exec goes
// through statementFailed, which marks the connection lost when the server is gone, so the next
// call reconnects.
Result<QVector<PgRow>> PgCounters::select(const QString& sql, const QString& name) {
    if (const Status up = connected(); !up)
        return up.error();
    QSqlQuery query(QSqlDatabase::database(m_connection->connectionName(), false));
    query.setForwardOnly(true);
    query.prepare(sql);
    if (!name.isNull())
        query.addBindValue(name);
    if (!query.exec())
        return m_connection->statementFailed(query.lastError().nativeErrorCode());
    QVector<PgRow> rows;
    while (query.next())
        rows.append({query.value(0).toULongLong(), itemAt(query, 1)});
    return rows;
}

Result<QVector<PgRow>> PgCounters::rows() {
    return select(QStringLiteral("SELECT id, name, value, copy_format FROM tallyroll.items"
                                 " ORDER BY position, id"),
                  QString());
}

// A null name becomes an empty string so the placeholder is always bound.
Result<QVector<PgRow>> PgCounters::rowsNamed(const QString& name) {
    // Text equality in the server is character for character, as the
    // program's own lookup.
    return select(QStringLiteral("SELECT id, name, value, copy_format FROM tallyroll.items"
                                 " WHERE name = ? ORDER BY position, id"),
                  name.isNull() ? QStringLiteral("") : name);
}

// commitSent starts false and becomes true only when a commit's answer was lost. A connect failure
// therefore leaves it false, and apply never reads the null connection.
Result<ChangeResult> PgCounters::applyOnce(const ItemOperation& op, const QUuid& changeId,
                                           bool& commitSent) {
    commitSent = false;
    if (const Status up = connected(); !up)
        return up.error();
    const QString source = m_source.isEmpty() ? journalSourceName(op.source) : m_source;
    const PgChangeContext context{changeId, source, m_locale};
    // Applied before: what it did then is the answer, nothing twice.
    const auto appliedBefore = [&]() -> std::optional<Result<ChangeResult>> {
        const Result<std::optional<ChangeResult>> before =
            journalledChange(*m_connection, changeId);
        if (!before)
            return before.error();
        if (before.value())
            return *before.value();
        return std::nullopt;
    };
    // stepAsShown has three outcomes: a result (done in one statement), an empty optional (the row
    // was not as shown, so fall through to the transaction), or an error, where only
    // PgChangeRepeated is looked up in the journal.
    if (op.kind == ItemOperation::Kind::Step) {
        // The usual step, on a row as the caller showed it, is one statement.
        const Result<std::optional<ChangeResult>> stepped =
            stepAsShown(*m_connection, op, context, commitSent);
        if (stepped && stepped.value())
            return *stepped.value();
        if (!stepped) {
            if (stepped.error().number != err::PgChangeRepeated)
                return stepped.error();
            if (std::optional<Result<ChangeResult>> before = appliedBefore())
                return *before;
        }
        // Not as shown: nothing happened; the transaction's way decides.
        commitSent = false;
    }
    PgTransaction transaction(*m_connection);
    if (const Status begun = transaction.begin(); !begun)
        return begun.error();
    const Result<ChangeResult> result = runOperation(transaction, op, context);
    // The id is already in the journal: the earlier outcome is returned and this transaction never
    // commits. If the lookup finds nothing, the original error is returned.
    if (!result && result.error().number == err::PgChangeRepeated) {
        if (std::optional<Result<ChangeResult>> before = appliedBefore())
            return *before;
    }
    // Nothing changed and nothing recorded (a step at its bound, a row
    // gone): the transaction rolls back with nothing in it. A copy changes
    // no item but commits its journal row.
    const bool recorded = result && result.value().done() &&
                          (result.value().changed || op.kind == ItemOperation::Kind::RecordCopy);
    if (!recorded)
        return result;
    // Only a failed commit can set commitSent, taken from the transaction. A failed begin or
    // statement leaves it false, since nothing could have committed.
    if (const Status committed = transaction.commit(); !committed) {
        commitSent = transaction.commitSent();
        return committed.error();
    }
    return result;
}

// An id still in doubt is settled before anything runs. If settle finds no journal row, the old
// process has been ended, so the change did not commit and is run again.
Result<ChangeResult> PgCounters::apply(const ItemOperation& op, const QUuid& changeId) {
    if (m_inDoubt.contains(changeId)) {
        const Result<std::optional<ChangeResult>> settled = settle(changeId);
        if (!settled)
            return settled.error();
        if (settled.value())
            return *settled.value();
    }
    bool commitSent = false;
    const Result<ChangeResult> applied = applyOnce(op, changeId, commitSent);
    // The commit's answer matters only if COMMIT went out and the connection is now lost; any
    // other failure is a plain failure with nothing committed.
    if (applied || !commitSent || !m_connection->lost())
        return applied;
    // COMMIT went out and no answer came back: only the server knows.
    m_inDoubt.insert(changeId, m_connection->backend());
    const Result<std::optional<ChangeResult>> settled = settle(changeId);
    if (!settled)
        return settled.error();
    if (settled.value())
        return *settled.value();
    return applied.error();
}

// Each round reconnects and ends the old backend (matched by pid and start time, so a reused pid
// is spared), then checks that it is gone, and only then trusts the journal. Rounds repeat every
// 200 ms until m_patience: with PgCounterStore's 2000 ms that is about ten rounds.
Result<std::optional<ChangeResult>> PgCounters::settle(const QUuid& changeId) {
    const PgConnection::Backend old = m_inDoubt.value(changeId);
    const auto deadline = std::chrono::steady_clock::now() + m_patience;
    for (;;) {
        if (connected()) {
            QSqlQuery query(QSqlDatabase::database(m_connection->connectionName(), false));
            // A connection lost on the way while its server process still
            // runs (a network cut, not a server restart) may yet commit:
            // that process is ended first, so the journal's answer is final.
            query.prepare(QStringLiteral(
                "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                " WHERE pid = ? AND backend_start::text = ?"));
            query.addBindValue(old.pid);
            query.addBindValue(old.startedAt);
            bool oldGone = false;
            if (query.exec()) {
                query.prepare(QStringLiteral("SELECT count(*) FROM pg_stat_activity"
                                             " WHERE pid = ? AND backend_start::text = ?"));
                query.addBindValue(old.pid);
                query.addBindValue(old.startedAt);
                // A count of zero is the only proof the old process is gone; a failed query counts
                // as not gone.
                oldGone = query.exec() && query.next() && query.value(0).toInt() == 0;
            } else {
                m_connection->statementFailed(query.lastError().nativeErrorCode());
            }
            // A failed journal lookup keeps the id in doubt and tries again next round. A lookup
            // that answers, with or without a row, removes it, so the next apply of this id runs
            // afresh.
            if (oldGone) {
                const Result<std::optional<ChangeResult>> found =
                    journalledChange(*m_connection, changeId);
                if (found) {
                    m_inDoubt.remove(changeId);
                    return found;
                }
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return changeInDoubt(m_host);
        std::this_thread::sleep_for(SettleInterval);
    }
}

// Every early return leaves the transaction uncommitted, so a failed import changes nothing on the
// server.
Status PgCounters::importItems(const QVector<NumberItem>& items, bool replace) {
    if (const Status up = connected(); !up)
        return up;
    PgTransaction transaction(*m_connection);
    if (const Status begun = transaction.begin(); !begun)
        return begun;
    QSqlQuery query(transaction.db());
    // No desk changes the list while it is replaced or counted.
    if (!query.exec(QStringLiteral("LOCK TABLE tallyroll.items IN EXCLUSIVE MODE")))
        return transaction.failed(query);
    if (!query.exec(QStringLiteral("SELECT count(*) FROM tallyroll.items")) || !query.next())
        return transaction.failed(query);
    const qint64 present = query.value(0).toLongLong();
    // Example: three items on the server and no replace: refused with the count 3 in the message,
    // before any row is deleted.
    if (present > 0 && !replace)
        return Error{err::FileError,
                     QStringLiteral("на сервере ") + m_host +
                         QStringLiteral(" список не пуст (элементов: ") + QString::number(present) +
                         QStringLiteral("): заменить его можно с --replace")};
    if (present > 0 && !query.exec(QStringLiteral("DELETE FROM tallyroll.items")))
        return transaction.failed(query);
    const PgChangeContext context{QUuid(), m_source, m_locale};
    // Positions are the file's indexes 0, 1, 2..., so rows(), ordered by position, gives the
    // file's order back.
    for (int row = 0; row < items.size(); ++row) {
        const NumberItem& item = items.at(row);
        query.prepare(QStringLiteral("INSERT INTO tallyroll.items (position, name, value, copy_format)"
                                     " VALUES (?, ?, ?, ?) RETURNING id"));
        query.addBindValue(row);
        query.addBindValue(item.name.isNull() ? QStringLiteral("") : item.name);
        query.addBindValue(item.value);
        query.addBindValue(item.copyFormat.isNull() ? QStringLiteral("") : item.copyFormat);
        if (!query.exec() || !query.next())
            return transaction.failed(query);
        if (const Status journalled =
                journalImported(transaction, query.value(0).toULongLong(), item, context);
            !journalled)
            return journalled;
    }
    return transaction.commit();
}

} // namespace tally
