/*
 * Reads the server's list on a worker thread. start builds the change watch and forwards its
 * changed and fault signals. read opens a PgCounters connection on its first call and reuses it,
 * answering each request with rowsRead or readFailed under the caller's ticket. stop drops both
 * connections.
 */
#include "pgstore/PgListReader.h"

#include "pgstore/PgChangeWatch.h"

namespace tally {

PgListReader::PgListReader(QString url, vba::LocaleProfile locale)
    : m_url(std::move(url)), m_locale(std::move(locale)) {
    // The registration lets rowsRead carry the rows through a queued connection to another thread.
    qRegisterMetaType<QVector<tally::PgRow>>("QVector<tally::PgRow>");
}

PgListReader::~PgListReader() = default;

void PgListReader::start() {
    // The watch is built here, not in the constructor, so it is created on the thread that calls
    // start.
    m_watch = std::make_unique<PgChangeWatch>(m_url);
    connect(m_watch.get(), &PgChangeWatch::changed, this, &PgListReader::changed);
    connect(m_watch.get(), &PgChangeWatch::faultChanged, this, &PgListReader::watchFaultChanged);
    m_watch->start();
}

void PgListReader::read(quint64 ticket) {
    if (!m_counters) {
        // Reading journals nothing: the source is never written.
        Result<std::unique_ptr<PgCounters>> opened = PgCounters::open(m_url, m_locale, QString());
        // A failed open leaves m_counters empty, so the next read tries again.
        if (!opened) {
            Q_EMIT readFailed(ticket, opened.error().description);
            return;
        }
        m_counters = std::move(opened.value());
    }
    const Result<QVector<PgRow>> rows = m_counters->rows();
    if (!rows) {
        Q_EMIT readFailed(ticket, rows.error().description);
        return;
    }
    Q_EMIT rowsRead(ticket, rows.value());
}

void PgListReader::stop() {
    m_watch.reset();
    m_counters.reset();
}

} // namespace tally
