#pragma once

#include "pgstore/PgCounters.h"
#include "store/CounterStore.h"
#include "store/ItemCollection.h"

#include <QHash>
#include <QThread>
#include <memory>

namespace tally {

class PgListReader;

// The counters on a PostgreSQL server as the window's store. The window's
// ItemCollection shows the server's list: it is read whole on a worker
// thread (PgListReader) at start, after every notification or poll that
// tells of a change and after the server comes back, and a result that a
// change of this store's own overtook is dropped and read again. The
// collection's row ids are paired with the server's item ids, so an
// operation on a row is PgCounters::apply on that item, and what the
// transaction returned updates the row at once.
//
// Changes run on the calling thread, each one transaction in the server,
// a connection waiting ChangeConnectTimeout seconds at most and a commit in
// doubt ChangePatience, like the data file's lock. The change id is the
// caller's: a Retry with the same id never applies the change twice.
class PgCounterStore : public CounterStore {
    Q_OBJECT
public:
    static constexpr int ChangeConnectTimeout = 2;
    static constexpr std::chrono::milliseconds ChangePatience{2000};

    PgCounterStore(ItemCollection& items, QString url, vba::LocaleProfile locale,
                   QObject* parent = nullptr);
    ~PgCounterStore() override;

    Kind kind() const override { return Kind::Server; }
    QString place() const override { return m_place; }
    void refresh() override;
    Status catchUp() override;
    void setRefreshAdmission(std::function<bool()> admit) override { m_admit = std::move(admit); }
    Result<ChangeResult> apply(const ItemOperation& operation, const QUuid& changeId) override;
    std::optional<ChangeResult> showUnsaved(const ItemOperation& operation) override;
    bool loadFailed() const override { return !m_loadError.description.isEmpty(); }
    const Error& loadError() const override { return m_loadError; }

    // The server's id of the row's item; 0 when the row has none.
    qint64 serverIdOf(ItemCollection::RowId row) const { return m_serverIds.value(row, 0); }
    // A read of the list is on its way.
    bool readInFlight() const { return m_inFlight; }

private:
    void requestRead();
    void onRowsRead(quint64 ticket, const QVector<PgRow>& rows);
    void onReadFailed(quint64 ticket, const QString& fault);
    void onWatchFault(const QString& fault);
    // Shows the server's list: the rows replaced (when they differ) and
    // their ids paired again.
    void showRows(const QVector<PgRow>& rows);
    bool showsRows(const QVector<PgRow>& rows) const;
    int rowOfServerId(qint64 serverId) const;
    void pair(ItemCollection::RowId row, qint64 serverId);
    // The change's result on the rows; the result in the rows' ids.
    ChangeResult takeResult(const ItemOperation& operation, ChangeResult result);
    Status writer();
    void updateFault();

    ItemCollection& m_items;
    QString m_url;
    QString m_place;
    vba::LocaleProfile m_locale;
    std::unique_ptr<PgCounters> m_counters;
    QHash<ItemCollection::RowId, qint64> m_serverIds;
    QHash<qint64, ItemCollection::RowId> m_rowIds;

    // Reads: the ticket of the last one asked for; a change of this
    // store's own moves m_changes on, and a read asked for before it is stale.
    QThread m_thread;
    PgListReader* m_reader = nullptr;
    quint64 m_ticket = 0;
    quint64 m_changes = 0;
    quint64 m_changesAtRead = 0;
    bool m_inFlight = false;
    bool m_readWanted = true;
    std::function<bool()> m_admit;

    QString m_readFault;
    QString m_watchFault;
    Error m_loadError;
};

} // namespace tally
