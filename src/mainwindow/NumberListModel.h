#pragma once

#include <QIdentityProxyModel>

namespace tally {

class ItemCollection;

// What the number list shows of the collection: its rows unchanged (row
// numbers are the collection's), plus the column headers, the captions of
// the action cells and the alignment of each column.
class NumberListModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit NumberListModel(ItemCollection* items, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
};

} // namespace tally
