#include "pgstore/PgCounterStore.h"

#include "pgstore/PgListReader.h"
#include "pgstore/StoreUrl.h"

#include <utility>

namespace tally {

namespace {
using ItemKey = std::pair<QString, QString>;
ItemKey keyOf(const NumberItem& item) {
    return {item.name, item.copyFormat};
}
} // namespace

PgCounterStore::PgCounterStore(ItemCollection& items, QString url, vba::LocaleProfile locale,
                               QObject* parent)
    : CounterStore(parent), m_items(items), m_url(std::move(url)),
      m_place(urlWithoutPassword(m_url)), m_locale(std::move(locale)) {
    m_reader = new PgListReader(m_url, m_locale);
    m_reader->moveToThread(&m_thread);
    connect(m_reader, &PgListReader::rowsRead, this, &PgCounterStore::onRowsRead);
    connect(m_reader, &PgListReader::readFailed, this, &PgCounterStore::onReadFailed);
    connect(m_reader, &PgListReader::changed, this, [this] {
        m_readWanted = true;
        requestRead();
    });
    connect(m_reader, &PgListReader::watchFaultChanged, this, &PgCounterStore::onWatchFault);
    m_thread.setObjectName(QStringLiteral("tallyroll-pg-list"));
    m_thread.start();
    QMetaObject::invokeMethod(m_reader, &PgListReader::start, Qt::QueuedConnection);
}

PgCounterStore::~PgCounterStore() {
    // The reader's connections close on the thread that made them.
    QMetaObject::invokeMethod(m_reader, &PgListReader::stop, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_reader;
}

void PgCounterStore::refresh() {
    // The ticks only retry a read that was dropped or failed: news of a
    // change comes from the reader's watch.
    if (m_readWanted)
        requestRead();
}

void PgCounterStore::requestRead() {
    m_readWanted = true;
    if (m_inFlight)
        return; // asked again once the one on its way lands
    m_readWanted = false;
    m_inFlight = true;
    m_changesAtRead = m_changes;
    const quint64 ticket = ++m_ticket;
    PgListReader* reader = m_reader;
    QMetaObject::invokeMethod(
        m_reader, [reader, ticket] { reader->read(ticket); }, Qt::QueuedConnection);
}

void PgCounterStore::onRowsRead(quint64 ticket, const QVector<PgRow>& rows) {
    if (ticket != m_ticket)
        return;
    m_inFlight = false;
    // A change of this store's own committed after the read began: the
    // rows show more than the read saw. A command's dialog is open: the
    // rows stay as the user chose from them. Either way, read again.
    if (m_changes != m_changesAtRead) {
        requestRead();
        return;
    }
    if (m_admit && !m_admit()) {
        m_readWanted = true; // the next tick asks
        return;
    }
    m_readFault.clear();
    showRows(rows);
    updateFault();
    if (m_readWanted)
        requestRead();
}

void PgCounterStore::onReadFailed(quint64 ticket, const QString& fault) {
    if (ticket != m_ticket)
        return;
    m_inFlight = false;
    // The rows keep what they showed; the next tick tries again.
    m_readWanted = true;
    m_readFault = fault;
    updateFault();
}

void PgCounterStore::onWatchFault(const QString& fault) {
    m_watchFault = fault;
    // Back: whatever changed while the server was away is read now.
    if (fault.isEmpty())
        requestRead();
    updateFault();
}

void PgCounterStore::updateFault() {
    const QString fault = m_readFault.isEmpty() ? m_watchFault : m_readFault;
    if (fault == m_loadError.description)
        return;
    m_loadError = fault.isEmpty() ? Error{} : Error{err::FileError, fault};
    Q_EMIT loadFailedChanged(loadFailed());
}

Status PgCounterStore::writer() {
    if (m_counters)
        return {};
    // Each change's journal row names its own source (window, D-Bus).
    Result<std::unique_ptr<PgCounters>> opened =
        PgCounters::open(m_url, m_locale, QString(), ChangeConnectTimeout);
    if (!opened)
        return opened.error();
    m_counters = std::move(opened.value());
    m_counters->setInDoubtPatience(ChangePatience);
    return {};
}

Status PgCounterStore::catchUp() {
    Status read = writer();
    Result<QVector<PgRow>> rows = read ? m_counters->rows() : Result<QVector<PgRow>>(read.error());
    if (!rows) {
        m_readFault = rows.error().description;
        updateFault();
        return rows.error();
    }
    // Fresher than any read on its way.
    ++m_changes;
    m_readFault.clear();
    showRows(rows.value());
    updateFault();
    return {};
}

bool PgCounterStore::showsRows(const QVector<PgRow>& rows) const {
    if (rows.size() != m_items.count())
        return false;
    for (const PgRow& row : rows) {
        const int shown = rowOfServerId(qint64(row.id));
        if (shown < 0 || !(m_items.item(shown) == row.item))
            return false;
    }
    return true;
}

void PgCounterStore::showRows(const QVector<PgRow>& rows) {
    if (showsRows(rows))
        return;
    m_items.replaceAll(itemsOf(rows));
    // The collection keeps rows of one name and copy format in the order
    // they came, as the server's list has them: the k-th such row is the
    // server's k-th.
    QHash<ItemKey, QVector<qint64>> idsByKey;
    for (const PgRow& row : rows)
        idsByKey[keyOf(row.item)].append(qint64(row.id));
    QHash<ItemKey, int> taken;
    m_serverIds.clear();
    m_rowIds.clear();
    for (int row = 0; row < m_items.count(); ++row) {
        const ItemKey key = keyOf(m_items.item(row));
        const QVector<qint64>& ids = idsByKey[key];
        const int k = taken[key]++;
        if (k < ids.size())
            pair(m_items.rowId(row), ids.at(k));
    }
}

int PgCounterStore::rowOfServerId(qint64 serverId) const {
    const auto found = m_rowIds.constFind(serverId);
    return found == m_rowIds.cend() ? -1 : m_items.rowOf(found.value());
}

void PgCounterStore::pair(ItemCollection::RowId row, qint64 serverId) {
    m_serverIds.insert(row, serverId);
    m_rowIds.insert(serverId, row);
}

Result<ChangeResult> PgCounterStore::apply(const ItemOperation& operation,
                                           const QUuid& changeId) {
    if (const Status up = writer(); !up)
        return up.error();
    ItemOperation onServer = operation;
    if (operation.kind != ItemOperation::Kind::Add) {
        const int row = m_items.rowOf(operation.row, operation.chosen);
        onServer.row = row < 0 ? 0 : ItemCollection::RowId(serverIdOf(m_items.rowId(row)));
        // An edit whose row went is added, as the server does with an id
        // it does not hold; anything else has nothing to act on.
        if (onServer.row == 0 && operation.kind != ItemOperation::Kind::Edit)
            return ChangeResult::itemGone(operation);
    }
    const Result<ChangeResult> applied = m_counters->apply(onServer, changeId);
    if (!applied)
        return applied.error();
    ++m_changes;
    return takeResult(operation, applied.value());
}

ChangeResult PgCounterStore::takeResult(const ItemOperation& operation, ChangeResult result) {
    const qint64 serverId = qint64(result.row);
    int row = rowOfServerId(serverId);
    const auto forget = [this, serverId](int at) {
        m_serverIds.remove(m_items.rowId(at));
        m_rowIds.remove(serverId);
        m_items.removeAt(at);
    };
    if (result.what == ChangeResult::What::ItemGone) {
        // Gone from the server: gone from the rows too.
        if (row >= 0)
            forget(row);
        return ChangeResult::itemGone(operation);
    }
    if (operation.kind == ItemOperation::Kind::Delete) {
        if (row >= 0)
            forget(row);
        result.row = operation.row;
        return result;
    }
    if (row < 0) {
        // A new item, or an edit of one that had gone.
        row = m_items.add(result.item);
        pair(m_items.rowId(row), serverId);
    } else if (keyOf(m_items.item(row)) != keyOf(result.item)) {
        row = m_items.setItem(row, result.item);
    } else if (m_items.item(row).value != result.item.value) {
        m_items.setValue(row, result.item.value);
    }
    result.row = m_items.rowId(row);
    return result;
}

std::optional<ChangeResult> PgCounterStore::showUnsaved(const ItemOperation& operation) {
    // The rows show the server's list and nothing else: a value no one
    // committed would be copied by two desks.
    Q_UNUSED(operation);
    return std::nullopt;
}

} // namespace tally
