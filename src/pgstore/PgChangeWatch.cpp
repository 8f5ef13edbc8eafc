#include "pgstore/PgChangeWatch.h"

#include "pgstore/PgSchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace tally {

PgChangeWatch::PgChangeWatch(QString url, QObject* parent)
    : QObject(parent), m_url(std::move(url)) {
    m_poll.setInterval(PollInterval);
    connect(&m_poll, &QTimer::timeout, this, &PgChangeWatch::poll);
}

PgChangeWatch::~PgChangeWatch() = default;

bool PgChangeWatch::start() {
    m_poll.start();
    return connectAndListen();
}

bool PgChangeWatch::connectAndListen() {
    m_connection.reset();
    Result<std::unique_ptr<PgConnection>> opened = PgConnection::open(m_url);
    if (!opened) {
        setFault(opened.error().description);
        return false;
    }
    m_connection = std::move(opened.value());
    QSqlDriver* driver = QSqlDatabase::database(m_connection->connectionName(), false).driver();
    if (!driver->subscribeToNotification(QString::fromLatin1(PgChangeChannel))) {
        setFault(m_connection->statementFailed(driver->lastError().nativeErrorCode()).description);
        m_connection.reset();
        return false;
    }
    connect(driver, &QSqlDriver::notification, this, &PgChangeWatch::onNotification);
    const std::optional<qint64> last = lastJournalId();
    if (!last)
        return false;
    // Whatever happened while the server was away is news.
    const bool wasAway = m_lastJournalId >= 0 && *last != m_lastJournalId;
    m_lastJournalId = *last;
    setFault({});
    if (wasAway)
        Q_EMIT changed();
    return true;
}

std::optional<qint64> PgChangeWatch::lastJournalId() {
    QSqlQuery query(QSqlDatabase::database(m_connection->connectionName(), false));
    if (!query.exec(QStringLiteral("SELECT coalesce(max(id), 0) FROM tallyroll.journal")) ||
        !query.next()) {
        // A lost connection is made anew by the next poll.
        setFault(m_connection->statementFailed(query.lastError().nativeErrorCode()).description);
        return std::nullopt;
    }
    return query.value(0).toLongLong();
}

void PgChangeWatch::poll() {
    if (!m_connection || m_connection->lost()) {
        connectAndListen();
        return;
    }
    const std::optional<qint64> last = lastJournalId();
    if (!last)
        return;
    setFault({});
    if (*last == m_lastJournalId)
        return;
    m_lastJournalId = *last;
    Q_EMIT changed();
}

void PgChangeWatch::onNotification(const QString& channel, QSqlDriver::NotificationSource source,
                                   const QVariant& payload) {
    Q_UNUSED(source);
    Q_UNUSED(payload);
    if (channel != QLatin1String(PgChangeChannel))
        return;
    // The poll may have told this change already (a commit is visible
    // before its notification arrives); either way it is told once.
    const std::optional<qint64> last = lastJournalId();
    if (last && *last == m_lastJournalId)
        return;
    if (last)
        m_lastJournalId = *last;
    Q_EMIT changed();
}

void PgChangeWatch::setFault(const QString& fault) {
    if (fault == m_fault)
        return;
    m_fault = fault;
    Q_EMIT faultChanged(m_fault);
}

} // namespace tally
