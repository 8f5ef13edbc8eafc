#include "store/ItemCollection.h"

#include <QHash>
#include <algorithm>
#include <numeric>
#include <vector>

namespace tally {

ItemCollection::ItemCollection(const QLocale& collationLocale, QObject* parent)
    : QAbstractTableModel(parent), m_collator(collationLocale) {
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
}

QVector<NumberItem> ItemCollection::items() const {
    QVector<NumberItem> out;
    out.reserve(m_rows.size());
    for (const Row& r : m_rows)
        out.push_back(r.item);
    return out;
}

std::unique_ptr<ItemCollection> ItemCollection::detachedCopy() const {
    auto copy = std::make_unique<ItemCollection>();
    copy->m_collator = m_collator;
    copy->m_rows = m_rows;
    copy->m_nextId = m_nextId;
    return copy;
}

int ItemCollection::rowOf(RowId id) const {
    for (int i = 0; i < count(); ++i) {
        if (m_rows.at(i).id == id)
            return i;
    }
    return -1;
}

int ItemCollection::rowOf(RowId id, const NumberItem& item) const {
    if (const int row = rowOf(id); row >= 0)
        return row;
    for (int i = 0; i < count(); ++i) {
        const NumberItem& other = m_rows.at(i).item;
        if (other.name == item.name && other.copyFormat == item.copyFormat)
            return i;
    }
    return -1;
}

bool ItemCollection::nameLess(const QString& a, const QString& b) const {
    return m_collator.compare(a, b) < 0;
}

int ItemCollection::insertionPoint(const QString& name) const {
    // After every row that does not sort after it: equal names keep arrival order.
    const auto it = std::upper_bound(
        m_rows.cbegin(), m_rows.cend(), name,
        [this](const QString& n, const Row& r) { return nameLess(n, r.item.name); });
    return static_cast<int>(it - m_rows.cbegin());
}

void ItemCollection::clear() {
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int ItemCollection::add(const NumberItem& item) {
    const int at = insertionPoint(item.name);
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(at, Row{item, m_nextId++});
    endInsertRows();
    return at;
}

void ItemCollection::replaceAll(QVector<NumberItem> items) {
    // A file this program wrote is in order already: one pass of neighbour
    // comparisons confirms it. Anything else is sorted once by precomputed
    // collation keys, stable so equal names keep their order in the file.
    const qsizetype n = items.size();
    qsizetype firstOutOfOrder = 1;
    while (firstOutOfOrder < n &&
           !nameLess(items.at(firstOutOfOrder).name, items.at(firstOutOfOrder - 1).name))
        ++firstOutOfOrder;

    std::vector<qsizetype> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), qsizetype(0));
    if (firstOutOfOrder < n) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(static_cast<size_t>(n));
        for (const NumberItem& item : items)
            keys.push_back(m_collator.sortKey(item.name));
        std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
            return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
        });
    }

    // A row that survives the reload keeps its id: the old rows' ids are
    // handed out by name and copy format, equal keys paired in order, so a
    // selection or a command waiting on a dialog keeps its item even when
    // another writer changed its value.
    // The usual reload (values changed, rows the same) pairs by position.
    bool samePositions = m_rows.size() == n;
    for (qsizetype k = 0; samePositions && k < n; ++k) {
        const NumberItem& item = items.at(order[size_t(k)]);
        samePositions =
            item.name == m_rows.at(k).item.name && item.copyFormat == m_rows.at(k).item.copyFormat;
    }
    QHash<std::pair<QString, QString>, QVector<RowId>> oldIds;
    if (!samePositions) {
        oldIds.reserve(m_rows.size());
        for (const Row& r : std::as_const(m_rows))
            oldIds[{r.item.name, r.item.copyFormat}].push_back(r.id);
    }
    QHash<std::pair<QString, QString>, qsizetype> used;

    QVector<Row> rows;
    rows.reserve(n);
    for (const qsizetype i : order) {
        NumberItem& item = items[i];
        RowId id = samePositions ? m_rows.at(rows.size()).id : 0;
        if (!oldIds.isEmpty()) {
            const std::pair<QString, QString> key{item.name, item.copyFormat};
            const auto found = oldIds.constFind(key);
            if (found != oldIds.cend()) {
                qsizetype& next = used[key];
                if (next < found->size())
                    id = found->at(next++);
            }
        }
        rows.push_back(Row{std::move(item), id != 0 ? id : m_nextId++});
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ItemCollection::removeAt(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

int ItemCollection::setItem(int row, const NumberItem& item) {
    Row& r = m_rows[row];
    r.item = item;

    // A row whose name still fits between its neighbours stays put, so a
    // change of value or copy format never reorders rows of equal names.
    const int last = count() - 1;
    int target = row;
    if (row > 0 && nameLess(r.item.name, m_rows.at(row - 1).item.name)) {
        const auto it = std::upper_bound(
            m_rows.cbegin(), m_rows.cbegin() + row, r.item.name,
            [this](const QString& n, const Row& other) { return nameLess(n, other.item.name); });
        target = static_cast<int>(it - m_rows.cbegin());
        beginMoveRows(QModelIndex(), row, row, QModelIndex(), target);
        m_rows.move(row, target);
        endMoveRows();
    } else if (row < last && nameLess(m_rows.at(row + 1).item.name, r.item.name)) {
        const auto it = std::upper_bound(
            m_rows.cbegin() + row + 1, m_rows.cend(), r.item.name,
            [this](const QString& n, const Row& other) { return nameLess(n, other.item.name); });
        const int destination = static_cast<int>(it - m_rows.cbegin());
        beginMoveRows(QModelIndex(), row, row, QModelIndex(), destination);
        target = destination - 1;
        m_rows.move(row, target);
        endMoveRows();
    }
    Q_EMIT dataChanged(index(target, 0), index(target, ColumnCount - 1));
    return target;
}

void ItemCollection::setValue(int row, qint32 value) {
    m_rows[row].item.value = value;
    const QModelIndex cell = index(row, ValueColumn);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

int ItemCollection::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

int ItemCollection::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ItemCollection::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count() || role != Qt::DisplayRole)
        return {};
    const Row& r = m_rows.at(index.row());
    switch (index.column()) {
    case NameColumn:
        return r.item.name;
    case ValueColumn:
        return decimalText(r.item.value);
    default:
        return {};
    }
}

} // namespace tally
