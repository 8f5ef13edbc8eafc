#include "pgstore/PgCounters.h"

#include "pgstore/PgSchema.h"
#include "vba/Format.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <unistd.h>

namespace tally {

namespace {

constexpr qint32 MaxValue = 2147483647;

QString journalActionOf(StepDirection direction) {
    return direction == StepDirection::Up ? QStringLiteral("raise") : QStringLiteral("lower");
}

// The driver binds a null QString as SQL NULL: text columns are NOT NULL, so
// an empty name, format or text goes as an empty string.
QString text(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
}

QString loginName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    if (user.isEmpty())
        user = QStringLiteral("uid ") + QString::number(getuid());
    return user;
}

// One transaction on the connection: rolled back unless committed.
class Transaction {
public:
    explicit Transaction(PgConnection& connection)
        : m_connection(connection),
          m_db(QSqlDatabase::database(connection.connectionName(), false)) {}
    ~Transaction() {
        if (m_open)
            m_db.rollback();
    }
    Status begin() {
        if (!m_db.transaction())
            return m_connection.statementFailed(m_db.lastError().nativeErrorCode());
        m_open = true;
        return {};
    }
    Status commit() {
        m_open = false;
        if (!m_db.commit())
            return m_connection.statementFailed(m_db.lastError().nativeErrorCode());
        return {};
    }
    QSqlDatabase& db() { return m_db; }
    Error failed(const QSqlQuery& query) const {
        return m_connection.statementFailed(query.lastError().nativeErrorCode());
    }

private:
    PgConnection& m_connection;
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace

PgCounters::PgCounters(std::unique_ptr<PgConnection> connection, vba::LocaleProfile locale)
    : m_connection(std::move(connection)), m_locale(std::move(locale)) {}

Result<std::unique_ptr<PgCounters>> PgCounters::open(const QString& url,
                                                     vba::LocaleProfile locale) {
    Result<std::unique_ptr<PgConnection>> connection = PgConnection::open(url);
    if (!connection)
        return connection.error();
    if (const Status schema = checkPgSchema(*connection.value()); !schema)
        return schema.error();
    return std::unique_ptr<PgCounters>(
        new PgCounters(std::move(connection.value()), std::move(locale)));
}

Result<QVector<NumberItem>> PgCounters::items() {
    QSqlQuery query(QSqlDatabase::database(m_connection->connectionName(), false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT name, value, copy_format FROM tallyroll.items ORDER BY position, id")))
        return m_connection->statementFailed(query.lastError().nativeErrorCode());
    QVector<NumberItem> items;
    while (query.next())
        items.append({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString()});
    return items;
}

Result<PgStep> PgCounters::step(const QString& name, StepDirection direction,
                                const QString& source) {
    Transaction transaction(*m_connection);
    if (const Status begun = transaction.begin(); !begun)
        return begun.error();
    QSqlQuery query(transaction.db());
    query.setForwardOnly(true);

    query.prepare(QStringLiteral("SELECT id FROM tallyroll.items WHERE name = ?"));
    query.addBindValue(text(name));
    if (!query.exec())
        return transaction.failed(query);
    QVector<qint64> ids;
    while (query.next())
        ids.append(query.value(0).toLongLong());
    PgStep result;
    result.nameCount = static_cast<int>(ids.size());
    if (ids.isEmpty()) {
        result.outcome = PgStep::Outcome::NoSuchItem;
        return result;
    }
    if (ids.size() > 1) {
        result.outcome = PgStep::Outcome::AmbiguousName;
        return result;
    }

    // The server does the arithmetic under the row's lock: two desks
    // queue on the row and each gets its own value.
    query.prepare(direction == StepDirection::Up
                      ? QStringLiteral("UPDATE tallyroll.items SET value = value + 1"
                                       " WHERE id = ? AND value < ? RETURNING name, value, copy_format")
                      : QStringLiteral("UPDATE tallyroll.items SET value = value - 1"
                                       " WHERE id = ? AND value > 0 RETURNING name, value, copy_format"));
    query.addBindValue(ids.first());
    if (direction == StepDirection::Up)
        query.addBindValue(MaxValue);
    if (!query.exec())
        return transaction.failed(query);
    if (!query.next()) {
        // At the bound, or deleted by another desk since the lookup.
        result.outcome = PgStep::Outcome::CannotStep;
        return result;
    }
    result.item = {query.value(0).toString(), query.value(1).toInt(), query.value(2).toString()};
    const qint32 oldValue =
        direction == StepDirection::Up ? result.item.value - 1 : result.item.value + 1;
    const Result<QString> copyText =
        vba::FormatItemValue(result.item.value, result.item.copyFormat, m_locale);
    if (copyText)
        result.copyText = copyText.value();
    else
        result.copyFailed = copyText.error();

    query.prepare(QStringLiteral(
        "INSERT INTO tallyroll.journal (user_name, host, source, action, item_id, name,"
        " copy_format, old_value, new_value, copy_text) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(loginName());
    query.addBindValue(text(QSysInfo::machineHostName()));
    query.addBindValue(text(source));
    query.addBindValue(journalActionOf(direction));
    query.addBindValue(ids.first());
    query.addBindValue(text(result.item.name));
    query.addBindValue(text(result.item.copyFormat));
    query.addBindValue(oldValue);
    query.addBindValue(result.item.value);
    query.addBindValue(text(result.copyText));
    if (!query.exec())
        return transaction.failed(query);

    query.prepare(QStringLiteral("SELECT pg_notify(?, ?)"));
    query.addBindValue(QString::fromLatin1(PgChangeChannel));
    query.addBindValue(QString::number(ids.first()));
    if (!query.exec())
        return transaction.failed(query);
    if (const Status committed = transaction.commit(); !committed)
        return committed.error();
    return result;
}

Status PgCounters::importItems(const QVector<NumberItem>& items, bool replace) {
    Transaction transaction(*m_connection);
    if (const Status begun = transaction.begin(); !begun)
        return begun;
    QSqlQuery query(transaction.db());
    // No desk changes the list while it is replaced or counted.
    if (!query.exec(QStringLiteral("LOCK TABLE tallyroll.items IN EXCLUSIVE MODE")))
        return transaction.failed(query);
    if (!query.exec(QStringLiteral("SELECT count(*) FROM tallyroll.items")) || !query.next())
        return transaction.failed(query);
    const qint64 present = query.value(0).toLongLong();
    if (present > 0 && !replace)
        return Error{err::FileError,
                     QStringLiteral("на сервере ") + m_connection->host() +
                         QStringLiteral(" список не пуст (элементов: ") + QString::number(present) +
                         QStringLiteral("): заменить его можно с --replace")};
    if (present > 0 && !query.exec(QStringLiteral("DELETE FROM tallyroll.items")))
        return transaction.failed(query);
    if (!query.prepare(QStringLiteral(
            "INSERT INTO tallyroll.items (position, name, value, copy_format) VALUES (?, ?, ?, ?)")))
        return transaction.failed(query);
    for (int row = 0; row < items.size(); ++row) {
        query.addBindValue(row);
        query.addBindValue(text(items.at(row).name));
        query.addBindValue(items.at(row).value);
        query.addBindValue(text(items.at(row).copyFormat));
        if (!query.exec())
            return transaction.failed(query);
    }
    query.prepare(QStringLiteral("SELECT pg_notify(?, '')"));
    query.addBindValue(QString::fromLatin1(PgChangeChannel));
    if (!query.exec())
        return transaction.failed(query);
    return transaction.commit();
}

} // namespace tally
