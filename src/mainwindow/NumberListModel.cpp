#include "mainwindow/NumberListModel.h"

#include "mainwindow/ItemCommand.h"
#include "mainwindow/MainWindowTexts.h"
#include "store/ItemCollection.h"

namespace tally {

namespace {
// The action cells "c", "+" and "-" show their caption in every row too.
QVariant cellCaption(int column) {
    const std::optional<ItemCommand> command = itemCommandOfColumn(column);
    if (!command)
        return {};
    return QString::fromUtf8(itemCommandInfo(*command).cellCaption);
}

// The name stands left; the value and the action cells are centred.
QVariant columnAlignment(int column) {
    const Qt::Alignment a = column == ItemCollection::NameColumn
                                ? (Qt::AlignLeft | Qt::AlignVCenter)
                                : Qt::Alignment(Qt::AlignCenter);
    return QVariant::fromValue(a);
}
} // namespace

NumberListModel::NumberListModel(ItemCollection* items, QObject* parent)
    : QIdentityProxyModel(parent) {
    setSourceModel(items);
}

QVariant NumberListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole && index.column() >= ItemCollection::CopyColumn)
        return cellCaption(index.column());
    if (role == Qt::TextAlignmentRole)
        return columnAlignment(index.column());
    return QIdentityProxyModel::data(index, role);
}

QVariant NumberListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
        case ItemCollection::NameColumn:
            return QString::fromUtf8(texts::NameHeader);
        case ItemCollection::ValueColumn:
            return QString::fromUtf8(texts::ValueHeader);
        default:
            return cellCaption(section);
        }
    }
    if (role == Qt::TextAlignmentRole)
        return columnAlignment(section);
    return {};
}

} // namespace tally
