#include "mainwindow/MainCommands.h"

#include "mainwindow/ItemActions.h"
#include "mainwindow/ListContextMenu.h"
#include "mainwindow/MainWindowTexts.h"
#include "mainwindow/NumberList.h"
#include "mainwindow/NumberListModel.h"
#include "vba/Format.h"
#include "store/ItemCollection.h"
#include "store/ItemLookup.h"
#include "store/ValueRule.h"

#include <QScopeGuard>
#include <QWidget>
#include <utility>

namespace tally {

namespace {
// What VB says when the selected row it reaches for is not there.
Error noSelectedRow() {
    return {91, QStringLiteral("Object variable or With block variable not set")};
}
} // namespace

// Marks a command as running for as long as it lives.
class MainCommands::Running {
public:
    explicit Running(MainCommands& commands) : m_commands(commands) { ++m_commands.m_running; }
    ~Running() { --m_commands.m_running; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    MainCommands& m_commands;
};

MainCommands::MainCommands(Surface surface) : m_s(std::move(surface)) {}

AppliedChange MainCommands::applyChange(const ItemOperation& operation, ChangeOrigin origin) {
    return m_s.applyChange(operation.from(m_source), origin);
}

void MainCommands::execute(ItemCommand command, std::optional<Qt::KeyboardModifiers> keyModifiers) {
    // One change at a time: never one inside another's dialog.
    if (m_s.runner->busy())
        return;
    const ChangeRunner::Turn turn(*m_s.runner);
    m_keyModifiers = keyModifiers;
    const auto forget = qScopeGuard([this] { m_keyModifiers.reset(); });
    run(command);
}

void MainCommands::run(ItemCommand command) {
    const Running running(*this);
    switch (command) {
    case ItemCommand::Add:
        addItem();
        break;
    case ItemCommand::Delete:
        deleteItem();
        break;
    case ItemCommand::Edit:
        editItem(true);
        break;
    case ItemCommand::Copy:
        copyValue();
        break;
    case ItemCommand::Raise:
        stepSelected(StepDirection::Up);
        break;
    case ItemCommand::Lower:
        stepSelected(StepDirection::Down);
        break;
    }
}

void MainCommands::addItem() {
    const Running running(*this);
    const std::optional<NumberItem> added = m_s.runEditor(m_s.owner, NumberItem{}, true, true);
    if (!added)
        return;
    // The user just made it and expects it in hand: the next "+" raises it.
    // Found by its id, wherever the name order put it.
    const AppliedChange applied = applyChange(ItemOperation::add(*added), ChangeOrigin::User);
    if (const std::optional<ChangeResult> now = applied.shown(); now && now->done())
        m_s.list->selectRow(m_s.items->rowOf(now->row));
}

void MainCommands::editItem(bool focusName) {
    const Running running(*this);
    const int selected = m_s.list->selectedRow();
    if (selected < 0)
        return;
    const NumberItem shown = m_s.items->item(selected);
    const ItemCollection::RowId id = m_s.items->rowId(selected);

    const std::optional<NumberItem> accepted = m_s.runEditor(m_s.owner, shown, false, focusName);
    if (!accepted)
        return;

    const AppliedChange edited =
        applyChange(ItemOperation::edit(id, shown, *accepted), ChangeOrigin::User);
    if (const std::optional<ChangeResult> now = edited.shown())
        m_s.list->selectRow(m_s.items->rowOf(now->row));
}

void MainCommands::deleteItem() {
    const Running running(*this);
    if (m_s.items->count() == 0)
        return;
    const int selected = m_s.list->selectedRow();
    if (selected < 0)
        return;
    const NumberItem shown = m_s.items->item(selected);
    const ItemCollection::RowId id = m_s.items->rowId(selected);

    const QString text =
        QLatin1Char('"') + shown.name + QLatin1Char('"') + QString::fromUtf8(texts::DeleteQuestion);
    const QMessageBox::StandardButton answer = m_s.services.messageBox->showMessage(
        m_s.owner, text, desktop::MessageIcon::Question, QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;

    const AppliedChange removed =
        applyChange(ItemOperation::remove(id, shown), ChangeOrigin::User);
    // The list moves the selection to a neighbour of the removed row; the
    // next command must not act on an item the user never chose, nor may
    // that neighbour stay current, looking chosen.
    if (const std::optional<ChangeResult> now = removed.shown(); now && now->done())
        m_s.list->selectNone();
}

MainCommands::StepOutcome MainCommands::stepSelected(StepDirection direction, bool alsoCopy) {
    const Running running(*this);
    const int selected = m_s.list->selectedRow();
    if (selected < 0)
        return {};
    // A key's own event says which modifiers were down: asking the keyboard
    // is a round trip to the display server on every "+".
    const Qt::KeyboardModifiers held =
        m_keyModifiers ? *m_keyModifiers : m_s.services.keyboard->heldModifiers();
    const bool copyToo = alsoCopy || held.testFlag(Qt::ControlModifier);
    return stepRow(m_s.items->rowId(selected), m_s.items->item(selected), direction, copyToo,
                   ChangeOrigin::User);
}

MainCommands::StepOutcome MainCommands::stepRow(ItemCollection::RowId id, const NumberItem& shown,
                                                StepDirection direction, bool copyToo,
                                                ChangeOrigin origin) {
    StepOutcome outcome;
    // The step rule applies to the value the file holds now; a refused step
    // (at a bound) changes and saves nothing.
    ItemOperation step = ItemOperation::step(id, shown, direction);
    step.copyAfterStep = copyToo;
    outcome.change = applyChange(step, origin);
    const std::optional<ChangeResult> now = outcome.change.shown();
    outcome.stepped = now && now->done();
    // The copy follows the save: its Retry/Cancel may stay open for long,
    // and no change waits on it.
    if (outcome.stepped && copyToo)
        outcome.copied = copyRow(now->row, CopyRecord::WithTheStep);
    return outcome;
}

MainCommands::NamedOutcome MainCommands::runOnNamed(NamedCommand command, const QString& name,
                                                    bool alsoCopy, JournalSource source) {
    const JournalSource own = std::exchange(m_source, source);
    const auto restore = qScopeGuard([&] { m_source = own; });
    NamedOutcome outcome;
    const ExactNameMatch match = findExactName(*m_s.items, name);
    outcome.matches = match.count;
    if (match.count != 1) {
        outcome.result = match.count == 0 ? NamedResult::NoSuchItem : NamedResult::AmbiguousName;
        return outcome;
    }
    // By the row's id: the selection is the user's and stays where the user
    // put it.
    const Running running(*this);
    const ItemCollection::RowId id = m_s.items->rowId(match.row);
    outcome.item = m_s.items->item(match.row);
    if (command == NamedCommand::Copy) {
        const bool copied = copyRow(id);
        // The item copied, as it is now: found by its id, should a reload
        // during a Retry/Cancel box have moved it.
        if (const int row = m_s.items->rowOf(id); row >= 0)
            outcome.item = m_s.items->item(row);
        if (!copied)
            outcome.result = NamedResult::CopyFailed;
        return outcome;
    }
    const StepOutcome step =
        stepRow(id, outcome.item,
                command == NamedCommand::Raise ? StepDirection::Up : StepDirection::Down, alsoCopy,
                ChangeOrigin::Script);
    if (!step.change.saved) {
        outcome.result = NamedResult::SaveFailed;
        outcome.error = step.change.saved.error();
        return outcome;
    }
    const ChangeResult& changed = step.change.saved.value();
    outcome.item = changed.item;
    if (changed.what == ChangeResult::What::ItemGone)
        outcome.result = NamedResult::NoSuchItem;
    else if (changed.what == ChangeResult::What::CannotStep)
        outcome.result = NamedResult::CannotStep;
    else if (alsoCopy && !step.copied)
        outcome.result = NamedResult::CopyFailed;
    return outcome;
}

Status MainCommands::copyOnce(int row, CopyRecord record, bool& recordCancelled) {
    if (Status cleared = m_s.services.clipboard->clearClipboard(); !cleared)
        return cleared;
    if (row < 0)
        return noSelectedRow();
    const NumberItem data = m_s.items->item(row);
    const Result<QString> text = vba::FormatItemValue(data.value, data.copyFormat, m_s.locale);
    if (!text)
        return text.error();
    // Recorded first: a number never reaches the clipboard unrecorded.
    if (record == CopyRecord::OfItsOwn) {
        const AppliedChange recorded =
            applyChange(ItemOperation::recordCopy(m_s.items->rowId(row), data, text.value()),
                        ChangeOrigin::Script);
        if (!recorded.saved) {
            recordCancelled = true;
            return recorded.saved.error();
        }
    }
    return m_s.services.clipboard->setClipboardText(text.value());
}

bool MainCommands::copyWithRetry(const std::function<int()>& rowNow, CopyRecord record) {
    const Running running(*this);
    const QString message = QString::fromUtf8(texts::CopyFailed);
    for (;;) {
        // The row is found afresh on every attempt: a reload during the
        // Retry/Cancel box may have moved it or taken it away.
        bool recordCancelled = false;
        const Status copied = copyOnce(rowNow(), record, recordCancelled);
        if (copied) {
            m_s.services.beep->beep();
            return true;
        }
        // The journal's own Retry/Cancel was answered already.
        if (recordCancelled)
            return false;
        const ErrorChoice answer = m_s.services.errorReporter->showError(
            copied.error(), ErrorButtons::RetryCancel, message);
        if (answer != ErrorChoice::Retry)
            return false;
    }
}

bool MainCommands::copyValue(CopyRecord record) {
    if (m_s.list->selectedRow() < 0)
        return false;
    // A retry copies whatever row is selected by then.
    return copyWithRetry([this] { return m_s.list->selectedRow(); }, record);
}

bool MainCommands::copyRow(ItemCollection::RowId id, CopyRecord record) {
    if (m_s.items->rowOf(id) < 0)
        return false;
    return copyWithRetry([this, id] { return m_s.items->rowOf(id); }, record);
}

void MainCommands::listDoubleClick() {
    if (m_s.runner->busy())
        return;
    const ChangeRunner::Turn turn(*m_s.runner);
    const Running running(*this);
    const int hit = m_s.list->hitRow();
    if (hit < 0)
        return;
    m_s.list->selectRow(hit);
    const int column = m_s.list->hitColumn();
    // The name and the value open the editor on themselves; the action
    // cells start their command.
    if (column == NumberListModel::NameColumn)
        editItem(true);
    else if (column == NumberListModel::ValueColumn)
        editItem(false);
    else if (const std::optional<ItemCommand> command = itemCommandOfColumn(column))
        run(*command);
}

void MainCommands::showListMenu(QPoint pos) {
    // The menu's own event loop: the rows stay as the user sees them.
    const Running running(*this);
    m_s.itemActions->setRowActionsEnabled(m_s.list->rowAtY(pos.y()) >= 0);
    QWidget* viewport = m_s.list->viewport();
    m_s.listMenu->exec(viewport->mapToGlobal(pos));
}

} // namespace tally
