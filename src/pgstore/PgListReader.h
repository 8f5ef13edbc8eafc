#pragma once

#include "pgstore/PgCounters.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <memory>

namespace tally {

class PgChangeWatch;

// The server's list read away from the window's thread: lives on a worker
// thread of its own, with its own connections (the change watch's and one
// for reading), so a server that does not answer stalls nothing the user
// sees. It reads only when asked; what it reads and what it finds goes back
// as signals, queued to whoever asked.
class PgListReader : public QObject {
    Q_OBJECT
public:
    PgListReader(QString url, vba::LocaleProfile locale);
    ~PgListReader() override;

public Q_SLOTS:
    // Starts the change watch; call on the worker thread.
    void start();
    // Reads the whole list; the answer carries the ticket.
    void read(quint64 ticket);
    // Closes every connection; call on the worker thread before it ends.
    void stop();

Q_SIGNALS:
    void rowsRead(quint64 ticket, const QVector<tally::PgRow>& rows);
    void readFailed(quint64 ticket, const QString& fault);
    // The change watch's news: another desk (or this one) changed the list,
    // and why the server cannot be watched (empty once it can again).
    void changed();
    void watchFaultChanged(const QString& fault);

private:
    QString m_url;
    vba::LocaleProfile m_locale;
    std::unique_ptr<PgChangeWatch> m_watch;
    std::unique_ptr<PgCounters> m_counters;
};

} // namespace tally
