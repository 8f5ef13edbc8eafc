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

// Runs one of the connection's kept statements with these values, in order.
Result<QSqlQuery*> run(PgTransaction& transaction, const QString& sql,
                       std::initializer_list<QVariant> values) {
    const Result<QSqlQuery*> statement = transaction.statement(sql);
    if (!statement)
        return statement.error();
    QSqlQuery* query = statement.value();
    int position = 0;
    for (const QVariant& value : values)
        query->bindValue(position++, value);
    if (!query->exec())
        return transaction.failed(*query);
    return query;
}

Status journal(PgTransaction& transaction, const PgChangeContext& context,
               const ChangeResult& result, const JournalRow& entry) {
    QString copyText = entry.copyText.toString();
    if (entry.copyText.isNull()) {
        // A format that cannot render leaves the text empty; the change
        // stands all the same.
        const Result<QString> rendered =
            vba::FormatItemValue(result.item.value, result.item.copyFormat, context.locale);
        if (rendered)
            copyText = rendered.value();
    }
    const Result<QSqlQuery*> query = run(
        transaction,
        QStringLiteral(
            "WITH entry AS (INSERT INTO tallyroll.journal (change_id, user_name, host, source,"
            " action, item_id, name, copy_format, old_value, new_value, copy_text, old_name,"
            " old_copy_format) VALUES (CAST(? AS uuid), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
            " ON CONFLICT (change_id) DO NOTHING RETURNING item_id)"
            " SELECT pg_notify(?, item_id::text) FROM entry"),
        {context.changeId.isNull() || !entry.carriesChangeId
             ? noText()
             : QVariant(context.changeId.toString(QUuid::WithoutBraces)),
         // The same user and host the data file's journal names.
         text(journalUserName()), text(journalHostName()), text(context.source), entry.action,
         serverId(result.row), text(result.item.name), text(result.item.copyFormat),
         entry.oldValue, entry.newValue, text(copyText), entry.oldName, entry.oldFormat,
         QString::fromLatin1(PgChangeChannel)});
    if (!query)
        return query.error();
    if (!query.value()->next())
        return Error{err::PgChangeRepeated, QStringLiteral("change journalled already")};
    return {};
}

Result<ChangeResult> add(PgTransaction& transaction, const NumberItem& item,
                         const PgChangeContext& context) {
    const Result<QSqlQuery*> query =
        run(transaction,
            QStringLiteral("INSERT INTO tallyroll.items (position, name, value, copy_format)"
                           " SELECT coalesce(max(position) + 1, 0), ?, ?, ? FROM tallyroll.items"
                           " RETURNING id, name, value, copy_format"),
            {text(item.name), item.value, text(item.copyFormat)});
    if (!query)
        return query.error();
    if (!query.value()->next())
        return transaction.failed(*query.value());
    const ChangeResult result =
        ChangeResult::doneOn(query.value()->value(0).toULongLong(), itemAt(*query.value(), 1));
    JournalRow entry{QStringLiteral("add")};
    entry.newValue = result.item.value;
    if (const Status journalled = journal(transaction, context, result, entry); !journalled)
        return journalled.error();
    return result;
}

Result<ChangeResult> edit(PgTransaction& transaction, const ItemOperation& op,
                          const PgChangeContext& context) {
    const Result<QSqlQuery*> query = run(
        transaction,
        QStringLiteral(
            "UPDATE tallyroll.items AS item SET name = ?, value = ?, copy_format = ?"
            " FROM (SELECT id, name, value, copy_format FROM tallyroll.items WHERE id = ? FOR UPDATE)"
            " AS old WHERE item.id = old.id RETURNING old.name, old.value, old.copy_format"),
        {text(op.item.name), op.item.value, text(op.item.copyFormat), serverId(op.row)});
    if (!query)
        return query.error();
    // An accepted edit whose item has gone is kept as a new item rather
    // than dropped, as the data file does.
    if (!query.value()->next())
        return add(transaction, op.item, context);
    const NumberItem old = itemAt(*query.value(), 0);
    const ChangeResult result = ChangeResult::doneOn(op.row, op.item);
    JournalRow entry{QStringLiteral("edit"), old.value, op.item.value, old.name,
                       old.copyFormat};
    if (const Status journalled = journal(transaction, context, result, entry); !journalled)
        return journalled.error();
    return result;
}

Result<ChangeResult> remove(PgTransaction& transaction, const ItemOperation& op,
                            const PgChangeContext& context) {
    const Result<QSqlQuery*> query = run(
        transaction,
        QStringLiteral("DELETE FROM tallyroll.items WHERE id = ? RETURNING name, value, copy_format"),
        {serverId(op.row)});
    if (!query)
        return query.error();
    if (!query.value()->next())
        return ChangeResult::itemGone(op);
    const ChangeResult result = ChangeResult::doneOn(op.row, itemAt(*query.value(), 0));
    JournalRow entry{QStringLiteral("delete")};
    entry.oldValue = result.item.value;
    if (const Status journalled = journal(transaction, context, result, entry); !journalled)
        return journalled.error();
    return result;
}

// The item as it is, for an operation that changes nothing.
Result<ChangeResult> unchanged(PgTransaction& transaction, const ItemOperation& op) {
    const Result<QSqlQuery*> query = run(
        transaction,
        QStringLiteral("SELECT name, value, copy_format FROM tallyroll.items WHERE id = ?"),
        {serverId(op.row)});
    if (!query)
        return query.error();
    if (!query.value()->next())
        return ChangeResult::itemGone(op);
    return ChangeResult::doneOn(op.row, itemAt(*query.value(), 0), false);
}

Result<ChangeResult> step(PgTransaction& transaction, const ItemOperation& op,
                          const PgChangeContext& context) {
    const bool up = op.direction == StepDirection::Up;
    // The server does the arithmetic under the row's lock: two desks queue
    // on the row and each gets its own value.
    const Result<QSqlQuery*> query =
        run(transaction,
            up ? QStringLiteral("UPDATE tallyroll.items SET value = value + 1"
                                " WHERE id = ? AND value < 2147483647"
                                " RETURNING name, value, copy_format")
               : QStringLiteral("UPDATE tallyroll.items SET value = value - 1"
                                " WHERE id = ? AND value > 0"
                                " RETURNING name, value, copy_format"),
            {serverId(op.row)});
    if (!query)
        return query.error();
    if (!query.value()->next()) {
        // At the bound, or gone.
        Result<ChangeResult> found = unchanged(transaction, op);
        if (found && found.value().done())
            found.value().what = ChangeResult::What::CannotStep;
        return found;
    }
    const ChangeResult result = ChangeResult::doneOn(op.row, itemAt(*query.value(), 0));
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

} // namespace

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
