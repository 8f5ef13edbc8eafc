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

// A screen reader says the command in words where the cell shows a sign.
QVariant cellName(int column) {
    const std::optional<ItemCommand> command = itemCommandOfColumn(column);
    if (!command)
        return {};
    return QString::fromUtf8(itemCommandInfo(*command).cellName);
}

// The name stands left; the value and the action cells are centred.
QVariant columnAlignment(int column) {
    const Qt::Alignment a = column == NumberListModel::NameColumn
                                ? (Qt::AlignLeft | Qt::AlignVCenter)
                                : Qt::Alignment(Qt::AlignCenter);
    return QVariant::fromValue(a);
}

bool isActionColumn(int column) {
    return column >= NumberListModel::CopyColumn && column < NumberListModel::ColumnCount;
}
} // namespace

NumberListModel::NumberListModel(ItemCollection* items, QObject* parent)
    : QIdentityProxyModel(parent) {
    setSourceModel(items);
}

// The collection holds the name and the value; the action cells have no
// source and no children, so they are answered here rather than passed on.
int NumberListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

int NumberListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : QIdentityProxyModel::rowCount(parent);
}

bool NumberListModel::hasChildren(const QModelIndex& parent) const {
    return parent.isValid() ? false : rowCount(parent) > 0;
}

QModelIndex NumberListModel::index(int row, int column, const QModelIndex& parent) const {
    if (!isActionColumn(column))
        return QIdentityProxyModel::index(row, column, parent);
    if (parent.isValid() || row < 0 || row >= rowCount())
        return {};
    return createIndex(row, column);
}

QModelIndex NumberListModel::sibling(int row, int column, const QModelIndex& idx) const {
    return idx.isValid() ? index(row, column, idx.parent()) : QModelIndex();
}

QModelIndex NumberListModel::mapToSource(const QModelIndex& proxyIndex) const {
    if (proxyIndex.isValid() && isActionColumn(proxyIndex.column()))
        return {};
    return QIdentityProxyModel::mapToSource(proxyIndex);
}

Qt::ItemFlags NumberListModel::flags(const QModelIndex& index) const {
    if (index.isValid() && isActionColumn(index.column()))
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return QIdentityProxyModel::flags(index);
}

QVariant NumberListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return columnAlignment(index.column());
    if (!isActionColumn(index.column()))
        return QIdentityProxyModel::data(index, role);
    if (role == Qt::DisplayRole)
        return cellCaption(index.column());
    if (role == Qt::AccessibleTextRole)
        return cellName(index.column());
    return {};
}

QVariant NumberListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
        case NameColumn:
            return QString::fromUtf8(texts::NameHeader);
        case ValueColumn:
            return QString::fromUtf8(texts::ValueHeader);
        default:
            return cellCaption(section);
        }
    }
    if (role == Qt::AccessibleTextRole)
        return cellName(section);
    if (role == Qt::TextAlignmentRole)
        return columnAlignment(section);
    return {};
}

} // namespace tally
