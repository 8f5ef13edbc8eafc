#pragma once

#include "store/ItemCollection.h"
#include "store/Items.h"
#include "store/JournalEntry.h"
#include "store/ValueRule.h"

namespace tally {

// One change to the counters, as every store takes it: the data file here,
// a database later. It addresses the row it acts on by its RowId; the item
// as it was chosen (its name and copy format) finds the row again should a
// reload have given it a new id (ItemCollection::rowOf).
struct ItemOperation {
    enum class Kind {
        Add,        // item becomes a new row
        Edit,       // the row becomes item (a row gone meanwhile: item is added)
        Delete,     // the row goes
        Step,       // the row's value one up or down, within the value rule
        RecordCopy, // the row's value was copied: the file keeps no record of it
    };
    Kind kind = Kind::Add;
    ItemCollection::RowId row = 0;
    NumberItem chosen;
    NumberItem item;
    StepDirection direction = StepDirection::Up;
    // Who asked for the change: the journal records it with the change.
    JournalSource source = JournalSource::Window;
    // RecordCopy: the text put on the clipboard, as it was put there.
    QString copyText;
    // Step: the new value is copied too (Ctrl+"+", --copy): the journal
    // records the copy right after the step, in the same transaction.
    bool copyAfterStep = false;

    static ItemOperation add(NumberItem item);
    static ItemOperation edit(ItemCollection::RowId row, NumberItem chosen, NumberItem item);
    static ItemOperation remove(ItemCollection::RowId row, NumberItem chosen);
    static ItemOperation step(ItemCollection::RowId row, NumberItem chosen,
                              StepDirection direction);
    static ItemOperation recordCopy(ItemCollection::RowId row, NumberItem chosen,
                                    QString copyText);

    // The same operation, recorded as coming from source.
    ItemOperation from(JournalSource origin) const {
        ItemOperation op = *this;
        op.source = origin;
        return op;
    }
};

// What an operation did, with the item it acted on as it is now: the one a
// command reports, whatever row the list has selected.
struct ChangeResult {
    enum class What {
        Done,       // applied (a RecordCopy: the row found)
        ItemGone,   // the addressed row is no longer there: nothing changed
        CannotStep, // the step is refused at 0 or 2147483647: nothing changed
    };
    What what = What::Done;
    // Something to save: a Done that is not a RecordCopy.
    bool changed = false;
    // The row acted on (for Delete, the row that went) and its item: after
    // the change, or as it was when nothing changed.
    ItemCollection::RowId row = 0;
    NumberItem item;

    bool done() const { return what == What::Done; }

    // Applied to the row, which now holds item.
    static ChangeResult doneOn(ItemCollection::RowId row, NumberItem item, bool changed = true);
    // The operation's row was gone: nothing changed; the item as chosen.
    static ChangeResult itemGone(const ItemOperation& operation);
};

// Applies the operation to the rows, nothing else: the same operation on the
// same rows gives the same rows, ids and result every time.
ChangeResult applyOperation(ItemCollection& rows, const ItemOperation& operation);

} // namespace tally
