#pragma once

#include "store/Items.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QLocale>
#include <QVector>
#include <memory>

namespace tally {

// All items as rows in ascending name order, as a table model of their
// data: the name and the value as text (the number list adds its headers and
// its action cells). One collation serves adding,
// renaming and loading: locale-aware and case-insensitive. Rows with equal
// names keep the order they arrived in (a new row goes after its equals).
//
// Rows have no key of their own in the data, but each row gets a RowId that
// stays with it while it lives, reloads included (a reloaded row with the
// name and copy format of an old one is that row), so a selection or a
// command waiting on a dialog can find its row again or tell it is gone.
class ItemCollection : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn = 0, ValueColumn, ColumnCount };
    using RowId = quint64;

    explicit ItemCollection(const QLocale& collationLocale = QLocale(), QObject* parent = nullptr);

    int count() const { return static_cast<int>(m_rows.size()); }
    const QString& name(int row) const { return m_rows.at(row).item.name; }
    const NumberItem& item(int row) const { return m_rows.at(row).item; }
    QVector<NumberItem> items() const;
    RowId rowId(int row) const { return m_rows.at(row).id; }
    // The row that carries the id, or -1 when it is gone.
    int rowOf(RowId id) const;
    // The same item found again after the rows changed under it: the row
    // with its id, else the first with its name and copy format (its value
    // may have changed meanwhile), else -1.
    int rowOf(RowId id, const NumberItem& item) const;

    // Remove all rows.
    void clear();
    // Add a row placed by its name; returns the row it got.
    int add(const NumberItem& item);
    // Replace every row at once (a reload): one model reset, O(n log n). Each
    // new row with the name and copy format of an old one takes its RowId
    // (equal keys paired in order); the others get new ids.
    void replaceAll(QVector<NumberItem> items);
    void removeAt(int row);
    // Set the row's name, value and copy format, then restore the order;
    // returns the row's new position.
    int setItem(int row, const NumberItem& item);
    // Set the value; the row keeps its place.
    void setValue(int row, qint32 value);

    // A copy of the rows with their ids, apart from any view: a change is
    // made on it first and reaches these rows only once it is saved. The
    // same changes on both then give the same rows and the same new ids.
    std::unique_ptr<ItemCollection> detachedCopy() const;

    // Name order: true when a sorts before b.
    bool nameLess(const QString& a, const QString& b) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        NumberItem item;
        RowId id = 0;
    };
    int insertionPoint(const QString& name) const;

    QCollator m_collator;
    QVector<Row> m_rows;
    RowId m_nextId = 1;
};

} // namespace tally
