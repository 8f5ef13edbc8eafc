#include "pgstore/PgJournal.h"

#include "pgstore/PgSchema.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace tally {

namespace {

// The columns of a journal row in the order the reader takes them; the time
// in the journal's own form (UTC, milliseconds, "Z"), as the file holds it.
constexpr char SelectColumns[] =
    "SELECT id, to_char(at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'),"
    " user_name, host, source, action, name, copy_format, old_value, new_value, copy_text,"
    " old_name, old_copy_format FROM tallyroll.journal WHERE id > ?";

std::optional<JournalSource> sourceNamed(const QString& word) {
    for (JournalSource source :
         {JournalSource::Window, JournalSource::CommandLine, JournalSource::DBus}) {
        if (journalSourceName(source) == word)
            return source;
    }
    return std::nullopt;
}

std::optional<JournalAction> actionNamed(const QString& word) {
    // store import puts items in the list: for the history they are adds.
    if (word == QLatin1String("import"))
        return JournalAction::Add;
    for (JournalAction action : {JournalAction::Add, JournalAction::Edit, JournalAction::Delete,
                                 JournalAction::Raise, JournalAction::Lower, JournalAction::Copy}) {
        if (journalActionName(action) == word)
            return action;
    }
    return std::nullopt;
}

std::optional<qint32> valueAt(const QSqlQuery& query, int column) {
    const QVariant value = query.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

// The entry a row holds, or nothing when this program does not know its
// source or action.
std::optional<JournalEntry> entryOf(const QSqlQuery& query) {
    const std::optional<JournalSource> source = sourceNamed(query.value(4).toString());
    const std::optional<JournalAction> action = actionNamed(query.value(5).toString());
    if (!source || !action)
        return std::nullopt;
    JournalEntry entry;
    entry.time = query.value(1).toString();
    entry.user = query.value(2).toString();
    entry.host = query.value(3).toString();
    entry.source = *source;
    entry.action = *action;
    entry.name = query.value(6).toString();
    entry.copyFormat = query.value(7).toString();
    entry.oldValue = valueAt(query, 8);
    entry.newValue = valueAt(query, 9);
    entry.copyText = query.value(10).toString();
    // Only an edit keeps the name and format before it, as in the file.
    if (entry.action == JournalAction::Edit) {
        entry.oldName = query.value(11).toString();
        entry.oldCopyFormat = query.value(12).toString();
    }
    return entry;
}

// The statement for one page, its filters fixed by the query; the values
// are bound in the same order by bindPage.
QString pageStatement(const HistoryQuery& query) {
    QString sql = QString::fromLatin1(SelectColumns);
    if (query.name)
        sql += QStringLiteral(" AND (name = ? OR (action = 'edit' AND old_name = ?))");
    // Local calendar days, both ends included: [since's start, the day
    // after until's start), as the file's history takes them.
    if (query.since)
        sql += QStringLiteral(" AND at >= CAST(? AS timestamptz)");
    if (query.until)
        sql += QStringLiteral(" AND at < CAST(? AS timestamptz)");
    sql += QStringLiteral(" ORDER BY id LIMIT ") + QString::number(PgJournalPage);
    return sql;
}

QString utcStartOf(const QDate& day) {
    return day.startOfDay().toUTC().toString(Qt::ISODateWithMs);
}

void bindPage(QSqlQuery& sql, const HistoryQuery& query, qint64 after) {
    int at = 0;
    sql.bindValue(at++, after);
    if (query.name) {
        const QString name = query.name->isNull() ? QStringLiteral("") : *query.name;
        sql.bindValue(at++, name);
        sql.bindValue(at++, name);
    }
    if (query.since)
        sql.bindValue(at++, utcStartOf(*query.since));
    if (query.until)
        sql.bindValue(at++, utcStartOf(query.until->addDays(1)));
}

} // namespace

Status readPgHistory(PgConnection& connection, const HistoryQuery& query,
                     const HistoryVisitor& visit, const HistoryWarning& warn) {
    QSqlQuery sql(QSqlDatabase::database(connection.connectionName(), false));
    sql.setForwardOnly(true);
    if (!sql.prepare(pageStatement(query)))
        return connection.statementFailed(sql.lastError().nativeErrorCode());
    // Rows are in journal order by their id: each page starts after the
    // last row of the one before, so a row added meanwhile is never read
    // twice and a page is as quick at the end of the journal as at its
    // start.
    qint64 after = 0;
    for (;;) {
        bindPage(sql, query, after);
        if (!sql.exec())
            return connection.statementFailed(sql.lastError().nativeErrorCode());
        int rows = 0;
        while (sql.next()) {
            ++rows;
            after = sql.value(0).toLongLong();
            std::optional<JournalEntry> entry = entryOf(sql);
            if (!entry) {
                warn(QStringLiteral("журнал на сервере ") + connection.host() +
                     QStringLiteral(": запись ") + QString::number(after) +
                     QStringLiteral(" не прочитана, пропущена"));
                continue;
            }
            visit(HistoryEntry{std::move(*entry), false});
        }
        if (rows < PgJournalPage)
            return {};
    }
}

Status readPgHistory(const QString& url, const HistoryQuery& query, const HistoryVisitor& visit,
                     const HistoryWarning& warn) {
    Result<std::unique_ptr<PgConnection>> connection = PgConnection::open(url);
    if (!connection)
        return connection.error();
    if (const Status schema = checkPgSchema(*connection.value()); !schema)
        return schema;
    return readPgHistory(*connection.value(), query, visit, warn);
}

} // namespace tally
