#pragma once

#include <QIdentityProxyModel>

namespace tally {

class ItemCollection;

// What the number list shows of the collection: its rows unchanged (row
// numbers are the collection's) with their name and value, then the three
// action cells of copy, raise and lower, which belong to the list alone;
// plus the column headers, the captions of the action cells and the
// alignment of each column.
class NumberListModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    enum Column { NameColumn = 0, ValueColumn, CopyColumn, RaiseColumn, LowerColumn, ColumnCount };

    explicit NumberListModel(ItemCollection* items, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
};

} // namespace tally
