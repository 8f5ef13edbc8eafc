#include "pgstore/PgOperationSql.h"

#include "pgstore/PgSchema.h"
#include "store/JournalFile.h"
#include "vba/Format.h"

#include <QSqlError>

namespace tally {

namespace {

// The driver binds a null QString as SQL NULL: text columns are NOT NULL, so
// an empty name, format or text goes as an empty string.
QString text(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
}

QVariant noValue() {
    return QVariant(QMetaType::fromType<int>());
}

QVariant noText() {
    return QVariant(QMetaType::fromType<QString>());
}

// What the journal row says beyond the item as it is now.
struct JournalRow {
    QString action;
    QVariant oldValue = noValue();
    QVariant newValue = noValue();
    QVariant oldName = noText();
    QVariant oldFormat = noText();
    // A copy's text as it was put on the clipboard; otherwise the value
    // rendered through the copy format.
    QVariant copyText = noText();
    // The change's own row carries its id; a second row of the same change
    // (the copy after a step) does not.
    bool carriesChangeId = true;
};

NumberItem itemAt(const QSqlQuery& query, int first) {
    return {query.value(first).toString(), query.value(first + 1).toInt(),
            query.value(first + 2).toString()};
}

qint64 serverId(ItemCollection::RowId row) {
    return static_cast<qint64>(row);
}

// The value through the copy format, as a journal row records it: a format
// that cannot render leaves the text empty; the change stands all the same.
QString renderedText(qint32 value, const QString& copyFormat, const vba::LocaleProfile& locale) {
    const Result<QString> rendered = vba::FormatItemValue(value, copyFormat, locale);
    return rendered ? rendered.value() : QStringLiteral("");
}

Status journal(PgTransaction& transaction, const PgChangeContext& context,
               const ChangeResult& result, const JournalRow& entry) {
    const QString copyText =
        entry.copyText.isNull()
            ? renderedText(result.item.value, result.item.copyFormat, context.locale)
            : entry.copyText.toString();
    QSqlQuery query(transaction.db());
    query.prepare(QStringLiteral(
        "WITH entry AS (INSERT INTO tallyroll.journal (change_id, user_name, host, source, action,"
        " item_id, name, copy_format, old_value, new_value, copy_text, old_name, old_copy_format)"
        " VALUES (CAST(? AS uuid), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
        " ON CONFLICT (change_id) DO NOTHING RETURNING item_id)"
        " SELECT pg_notify(?, item_id::text) FROM entry"));
    query.addBindValue(context.changeId.isNull() || !entry.carriesChangeId
                           ? noText()
                           : QVariant(context.changeId.toString(QUuid::WithoutBraces)));
    // The same user and host the data file's journal names.
    query.addBindValue(text(journalUserName()));
    query.addBindValue(text(journalHostName()));
    query.addBindValue(text(context.source));
    query.addBindValue(entry.action);
    query.addBindValue(serverId(result.row));
    query.addBindValue(text(result.item.name));
    query.addBindValue(text(result.item.copyFormat));
    query.addBindValue(entry.oldValue);
    query.addBindValue(entry.newValue);
    query.addBindValue(text(copyText));
    query.addBindValue(entry.oldName);
    query.addBindValue(entry.oldFormat);
    query.addBindValue(QString::fromLatin1(PgChangeChannel));
    if (!query.exec())
        return transaction.failed(query);
    if (!query.next())
        return Error{err::PgChangeRepeated, QStringLiteral("change journalled already")};
    return {};
}

Result<ChangeResult> add(PgTransaction& transaction, const NumberItem& item,
                         const PgChangeContext& context) {
    QSqlQuery query(transaction.db());
    query.prepare(QStringLiteral(
        "INSERT INTO tallyroll.items (position, name, value, copy_format)"
        " SELECT coalesce(max(position) + 1, 0), ?, ?, ? FROM tallyroll.items"
        " RETURNING id, name, value, copy_format"));
    query.addBindValue(text(item.name));
    query.addBindValue(item.value);
    query.addBindValue(text(item.copyFormat));
    if (!query.exec() || !query.next())
        return transaction.failed(query);
    const ChangeResult result = ChangeResult::doneOn(query.value(0).toULongLong(), itemAt(query, 1));
    JournalRow entry{QStringLiteral("add")};
    entry.newValue = result.item.value;
    if (const Status journalled = journal(transaction, context, result, entry); !journalled)
        return journalled.error();
    return result;
}

Result<ChangeResult> edit(PgTransaction& transaction, const ItemOperation& op,
                          const PgChangeContext& context) {
    QSqlQuery query(transaction.db());
    query.prepare(QStringLiteral(
        "UPDATE tallyroll.items AS item SET name = ?, value = ?, copy_format = ?"
        " FROM (SELECT id, name, value, copy_format FROM tallyroll.items WHERE id = ? FOR UPDATE)"
        " AS old WHERE item.id = old.id RETURNING old.name, old.value, old.copy_format"));
    query.addBindValue(text(op.item.name));
    query.addBindValue(op.item.value);
    query.addBindValue(text(op.item.copyFormat));
    query.addBindValue(serverId(op.row));
    if (!query.exec())
        return transaction.failed(query);
    // An accepted edit whose item has gone is kept as a new item rather
    // than dropped, as the data file does.
    if (!query.next())
        return add(transaction, op.item, context);
    const NumberItem old = itemAt(query, 0);
    const ChangeResult result = ChangeResult::doneOn(op.row, op.item);
    JournalRow entry{QStringLiteral("edit"), old.value, op.item.value, old.name,
                       old.copyFormat};
    if (const Status journalled = journal(transaction, context, result, entry); !journalled)
        return journalled.error();
    return result;
}

Result<ChangeResult> remove(PgTransaction& transaction, const ItemOperation& op,
                            const PgChangeContext& context) {
    QSqlQuery query(transaction.db());
    query.prepare(QStringLiteral(
        "DELETE FROM tallyroll.items WHERE id = ? RETURNING name, value, copy_format"));
    query.addBindValue(serverId(op.row));
    if (!query.exec())
        return transaction.failed(query);
    if (!query.next())
        return ChangeResult::itemGone(op);
    const ChangeResult result = ChangeResult::doneOn(op.row, itemAt(query, 0));
    JournalRow entry{QStringLiteral("delete")};
    entry.oldValue = result.item.value;
    if (const Status journalled = journal(transaction, context, result, entry); !journalled)
        return journalled.error();
    return result;
}

// The item as it is, for an operation that changes nothing.
Result<ChangeResult> unchanged(PgTransaction& transaction, const ItemOperation& op) {
    QSqlQuery query(transaction.db());
    query.prepare(QStringLiteral("SELECT name, value, copy_format FROM tallyroll.items WHERE id = ?"));
    query.addBindValue(serverId(op.row));
    if (!query.exec())
        return transaction.failed(query);
    if (!query.next())
        return ChangeResult::itemGone(op);
    return ChangeResult::doneOn(op.row, itemAt(query, 0), false);
}

Result<ChangeResult> step(PgTransaction& transaction, const ItemOperation& op,
                          const PgChangeContext& context) {
    const bool up = op.direction == StepDirection::Up;
    // The server does the arithmetic under the row's lock: two desks queue
    // on the row and each gets its own value.
    QSqlQuery query(transaction.db());
    query.prepare(up ? QStringLiteral("UPDATE tallyroll.items SET value = value + 1"
                                      " WHERE id = ? AND value < 2147483647"
                                      " RETURNING name, value, copy_format")
                     : QStringLiteral("UPDATE tallyroll.items SET value = value - 1"
                                      " WHERE id = ? AND value > 0"
                                      " RETURNING name, value, copy_format"));
    query.addBindValue(serverId(op.row));
    if (!query.exec())
        return transaction.failed(query);
    if (!query.next()) {
        // At the bound, or gone.
        Result<ChangeResult> found = unchanged(transaction, op);
        if (found && found.value().done())
            found.value().what = ChangeResult::What::CannotStep;
        return found;
    }
    const ChangeResult result = ChangeResult::doneOn(op.row, itemAt(query, 0));
    JournalRow entry{up ? QStringLiteral("raise") : QStringLiteral("lower")};
    entry.oldValue = up ? result.item.value - 1 : result.item.value + 1;
    entry.newValue = result.item.value;
    if (const Status journalled = journal(transaction, context, result, entry); !journalled)
        return journalled.error();
    if (op.copyAfterStep) {
        // The copy of the new value belongs to the step: recorded in the
        // same transaction, right after it.
        JournalRow copied{QStringLiteral("copy"), result.item.value, result.item.value};
        copied.carriesChangeId = false;
        if (const Status journalled = journal(transaction, context, result, copied); !journalled)
            return journalled.error();
    }
    return result;
}

// A copy changes no item; the journal records what was put on the
// clipboard, for the row as it is now.
Result<ChangeResult> recordCopy(PgTransaction& transaction, const ItemOperation& op,
                                const PgChangeContext& context) {
    Result<ChangeResult> found = unchanged(transaction, op);
    if (!found || !found.value().done())
        return found;
    JournalRow copied{QStringLiteral("copy"), found.value().item.value, found.value().item.value};
    copied.copyText = op.copyText.isNull() ? QStringLiteral("") : op.copyText;
    if (const Status journalled = journal(transaction, context, found.value(), copied); !journalled)
        return journalled.error();
    return found;
}

// A step's one statement. The journal rows come from one INSERT in the
// order of its SELECT, so the copy's row follows the step's: the
// sub-statements of a WITH run in no set order.
QString stepStatement(bool up) {
    return QStringLiteral(
               "WITH stepped AS (UPDATE tallyroll.items SET value = value %1 1"
               " WHERE id = $1 AND value = $2 AND copy_format = $3 AND value %2"
               " RETURNING id, name, value, copy_format),"
               " entry AS (INSERT INTO tallyroll.journal (change_id, user_name, host, source,"
               " action, item_id, name, copy_format, old_value, new_value, copy_text)"
               " SELECT CASE WHEN kind.copy THEN NULL ELSE CAST($4 AS uuid) END, $5, $6, $7,"
               " CASE WHEN kind.copy THEN 'copy' ELSE '%3' END, s.id, s.name, s.copy_format,"
               " CASE WHEN kind.copy THEN s.value ELSE s.value %4 1 END, s.value, $8"
               " FROM stepped AS s CROSS JOIN (VALUES (false), (true)) AS kind (copy)"
               " WHERE NOT kind.copy OR $9 ORDER BY kind.copy RETURNING item_id)"
               " SELECT s.name, s.value, s.copy_format, pg_notify($10, s.id::text)"
               " FROM stepped AS s")
        .arg(up ? QStringLiteral("+") : QStringLiteral("-"),
             up ? QStringLiteral("< 2147483647") : QStringLiteral("> 0"),
             up ? QStringLiteral("raise") : QStringLiteral("lower"),
             up ? QStringLiteral("-") : QStringLiteral("+"));
}

QByteArray textOf(const QString& value) {
    return value.toUtf8();
}

} // namespace

Result<std::optional<ChangeResult>> stepAsShown(PgConnection& connection, const ItemOperation& op,
                                                const PgChangeContext& context,
                                                bool& statementSent) {
    statementSent = false;
    const bool up = op.direction == StepDirection::Up;
    const qint32 shown = op.chosen.value;
    // At a bound the step is refused: the transaction's way says so.
    if ((up && shown >= 2147483647) || (!up && shown <= 0))
        return std::optional<ChangeResult>();
    const qint32 after = up ? shown + 1 : shown - 1;
    std::optional<QByteArray> changeId;
    if (!context.changeId.isNull())
        changeId = context.changeId.toString(QUuid::WithoutBraces).toLatin1();
    const std::vector<std::optional<QByteArray>> values{
        QByteArray::number(serverId(op.row)),
        QByteArray::number(shown),
        textOf(op.chosen.copyFormat),
        changeId,
        // The same user and host the data file's journal names.
        textOf(journalUserName()),
        textOf(journalHostName()),
        textOf(context.source),
        textOf(renderedText(after, op.chosen.copyFormat, context.locale)),
        QByteArray(op.copyAfterStep ? "true" : "false"),
        QByteArray(PgChangeChannel),
    };
    static const QString upStatement = stepStatement(true);
    static const QString downStatement = stepStatement(false);
    PgConnection::KeptRun run;
    const Result<QList<QStringList>> rows =
        connection.runKept(up ? "tallyroll_step_up" : "tallyroll_step_down",
                           up ? upStatement : downStatement, values, run);
    statementSent = run.sent;
    if (!rows) {
        // The journal's unique change id: this change committed before.
        if (run.sqlState == QLatin1String("23505"))
            return Error{err::PgChangeRepeated, QStringLiteral("change journalled already")};
        return rows.error();
    }
    if (rows.value().isEmpty())
        return std::optional<ChangeResult>();
    const QStringList& row = rows.value().first();
    return std::optional<ChangeResult>(
        ChangeResult::doneOn(op.row, NumberItem{row.at(0), row.at(1).toInt(), row.at(2)}));
}

Result<ChangeResult> runOperation(PgTransaction& transaction, const ItemOperation& op,
                                  const PgChangeContext& context) {
    using Kind = ItemOperation::Kind;
    switch (op.kind) {
    case Kind::Add:
        return add(transaction, op.item, context);
    case Kind::Edit:
        return edit(transaction, op, context);
    case Kind::Delete:
        return remove(transaction, op, context);
    case Kind::Step:
        return step(transaction, op, context);
    case Kind::RecordCopy:
        return recordCopy(transaction, op, context);
    }
    return ChangeResult::itemGone(op);
}

Status journalImported(PgTransaction& transaction, ItemCollection::RowId id,
                       const NumberItem& item, const PgChangeContext& context) {
    JournalRow entry{QStringLiteral("import")};
    entry.newValue = item.value;
    return journal(transaction, context, ChangeResult::doneOn(id, item), entry);
}

Result<std::optional<ChangeResult>> journalledChange(PgConnection& connection,
                                                     const QUuid& changeId) {
    QSqlQuery query(QSqlDatabase::database(connection.connectionName(), false));
    query.prepare(QStringLiteral(
        "SELECT item_id, name, coalesce(new_value, old_value), copy_format FROM tallyroll.journal"
        " WHERE change_id = CAST(? AS uuid)"));
    query.addBindValue(changeId.toString(QUuid::WithoutBraces));
    if (!query.exec())
        return connection.statementFailed(query.lastError().nativeErrorCode());
    if (!query.next())
        return std::optional<ChangeResult>();
    return std::optional<ChangeResult>(ChangeResult::doneOn(query.value(0).toULongLong(), itemAt(query, 1)));
}

} // namespace tally
