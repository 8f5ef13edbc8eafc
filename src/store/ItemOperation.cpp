/*
 * Builds the ItemOperation values each store takes and applies one to an ItemCollection. Every
 * factory except add goes through addressed, so an operation on an existing row carries both its
 * RowId and the item as chosen. applyOperation resolves the row from those two through rowOf,
 * makes the change, and builds the ChangeResult by reading the rows back, so the reported item is
 * the one stored after the change.
 */
#include "store/ItemOperation.h"

namespace tally {

namespace {

// An operation on a row the user or a script chose.
ItemOperation addressed(ItemOperation::Kind kind, ItemCollection::RowId row, NumberItem chosen) {
    ItemOperation op;
    op.kind = kind;
    op.row = row;
    op.chosen = std::move(chosen);
    return op;
}

} // namespace

ItemOperation ItemOperation::add(NumberItem item) {
    ItemOperation op;
    op.kind = Kind::Add;
    op.item = std::move(item);
    return op;
}

ItemOperation ItemOperation::edit(ItemCollection::RowId row, NumberItem chosen, NumberItem item) {
    ItemOperation op = addressed(Kind::Edit, row, std::move(chosen));
    op.item = std::move(item);
    return op;
}

ItemOperation ItemOperation::remove(ItemCollection::RowId row, NumberItem chosen) {
    return addressed(Kind::Delete, row, std::move(chosen));
}

ItemOperation ItemOperation::step(ItemCollection::RowId row, NumberItem chosen,
                                  StepDirection direction) {
    ItemOperation op = addressed(Kind::Step, row, std::move(chosen));
    op.direction = direction;
    return op;
}

ChangeResult ChangeResult::doneOn(ItemCollection::RowId row, NumberItem item, bool changed) {
    ChangeResult result;
    result.changed = changed;
    result.row = row;
    result.item = std::move(item);
    return result;
}

ChangeResult ChangeResult::itemGone(const ItemOperation& operation) {
    ChangeResult result;
    result.what = What::ItemGone;
    result.row = operation.row;
    // The chosen item is reported because no stored row is left to read it from.
    result.item = operation.chosen;
    return result;
}

ItemOperation ItemOperation::recordCopy(ItemCollection::RowId row, NumberItem chosen,
                                        QString copyText) {
    ItemOperation op = addressed(Kind::RecordCopy, row, std::move(chosen));
    op.copyText = std::move(copyText);
    return op;
}

namespace {

ChangeResult doneAt(const ItemCollection& rows, int row, bool changed) {
    // Reads the id and item from the rows after the change, so a result shows what the collection
    // now holds rather than what the operation asked for.
    return ChangeResult::doneOn(rows.rowId(row), rows.item(row), changed);
}

} // namespace

ChangeResult applyOperation(ItemCollection& rows, const ItemOperation& op) {
    using Kind = ItemOperation::Kind;
    // Add needs no lookup: the new row's index comes straight from add.
    if (op.kind == Kind::Add)
        return doneAt(rows, rows.add(op.item), true);
    // A negative row means neither the id nor the chosen item found a row.
    const int row = rows.rowOf(op.row, op.chosen);
    switch (op.kind) {
    case Kind::Add:
        break;
    case Kind::Edit:
        // An accepted edit whose item has gone is kept as a new row rather
        // than dropped.
        return doneAt(rows, row >= 0 ? rows.setItem(row, op.item) : rows.add(op.item), true);
    case Kind::Delete: {
        if (row < 0)
            return ChangeResult::itemGone(op);
        // The result is taken before removeAt, while the row still exists, so a delete reports the
        // item that went.
        ChangeResult result = doneAt(rows, row, true);
        rows.removeAt(row);
        return result;
    }
    case Kind::Step: {
        if (row < 0)
            return ChangeResult::itemGone(op);
        // The step rule applies to the value the rows hold now.
        const std::optional<qint32> next = stepValue(rows.item(row).value, op.direction);
        if (!next) {
            // A refused step still reports the row as it is, with changed false so nothing is
            // saved.
            ChangeResult refused = doneAt(rows, row, false);
            refused.what = ChangeResult::What::CannotStep;
            return refused;
        }
        rows.setValue(row, *next);
        return doneAt(rows, row, true);
    }
    case Kind::RecordCopy:
        return row < 0 ? ChangeResult::itemGone(op) : doneAt(rows, row, false);
    }
    // Reached only by a kind value outside the enumerators; Add has already returned above.
    return ChangeResult::itemGone(op);
}

} // namespace tally
