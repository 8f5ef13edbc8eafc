#pragma once

#include "pgstore/PgConnection.h"

#include <QObject>
#include <QSqlDriver>
#include <QTimer>
#include <chrono>
#include <optional>
#include <memory>

namespace tally {

// Tells that the counters on the server changed, whichever desk changed
// them: a connection of its own listens on the store's channel, so another
// desk's commit arrives at once; a cheap poll once a second (the journal's
// last id) covers a notification lost with a dropped connection. The same
// poll finds the server gone and back: fault() names the cause while it is
// away, and the watch reconnects by itself. Needs an event loop.
class PgChangeWatch : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds PollInterval{1000};

    explicit PgChangeWatch(QString url, QObject* parent = nullptr);
    ~PgChangeWatch() override;

    // Connects, listens and starts the poll; false when the server cannot be
    // reached now (fault() says why; the poll keeps trying).
    bool start();
    void setPollInterval(std::chrono::milliseconds interval) { m_poll.setInterval(interval); }
    // Why the server cannot be watched, in the program's words; empty while
    // it can.
    const QString& fault() const { return m_fault; }

Q_SIGNALS:
    void changed();
    void faultChanged(const QString& fault);

private:
    void poll();
    bool connectAndListen();
    // The journal's last id, or nothing when the connection failed.
    std::optional<qint64> lastJournalId();
    void onNotification(const QString& channel, QSqlDriver::NotificationSource source,
                        const QVariant& payload);
    void setFault(const QString& fault);

    QString m_url;
    std::unique_ptr<PgConnection> m_connection;
    QTimer m_poll;
    qint64 m_lastJournalId = -1;
    QString m_fault;
};

} // namespace tally
