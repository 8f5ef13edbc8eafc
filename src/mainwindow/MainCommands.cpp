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

#include <QWidget>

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

void MainCommands::execute(ItemCommand command) {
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
    m_s.applyChange([&](ItemCollection& items) {
        items.add(*added);
        return true;
    });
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

    std::optional<ItemCollection::RowId> editedId;
    m_s.applyChange([&](ItemCollection& items) {
        const int row = items.rowOf(id, shown);
        // An accepted edit whose item has gone is kept as a new row rather
        // than dropped.
        const int at = row >= 0 ? items.setItem(row, *accepted) : items.add(*accepted);
        editedId = items.rowId(at);
        return true;
    });
    if (editedId)
        m_s.list->selectRow(m_s.items->rowOf(*editedId));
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

    bool removed = false;
    m_s.applyChange([&](ItemCollection& items) {
        const int row = items.rowOf(id, shown);
        if (row < 0)
            return false; // already gone from the file
        items.removeAt(row);
        removed = true;
        return true;
    });
    // The list moves the selection to a neighbour of the removed row; the
    // next command must not act on an item the user never chose.
    if (removed)
        m_s.list->clearSelection();
}

MainCommands::StepOutcome MainCommands::stepSelected(StepDirection direction, bool alsoCopy) {
    const Running running(*this);
    StepOutcome outcome;
    const int selected = m_s.list->selectedRow();
    if (selected < 0)
        return outcome;
    const NumberItem shown = m_s.items->item(selected);
    const ItemCollection::RowId id = m_s.items->rowId(selected);
    const bool copyToo =
        alsoCopy || m_s.services.keyboard->heldModifiers().testFlag(Qt::ControlModifier);

    outcome.saved = m_s.applyChange([&](ItemCollection& items) {
        const int row = items.rowOf(id, shown);
        if (row < 0)
            return false;
        // The step rule applies to the value the file holds now; a refused
        // step (at a bound) changes and saves nothing.
        const std::optional<qint32> next =
            stepValue(items.item(row).value, direction);
        if (!next)
            return false;
        items.setValue(row, *next);
        outcome.stepped = true;
        return true;
    });
    // The copy follows the save: its Retry/Cancel may stay open for long,
    // and no change waits on it.
    if (outcome.stepped && copyToo) {
        m_s.list->selectRow(m_s.items->rowOf(id));
        outcome.copied = copyValue();
    }
    return outcome;
}

MainCommands::NamedOutcome MainCommands::runOnNamed(ItemCommand command, const QString& name,
                                                    bool alsoCopy) {
    NamedOutcome outcome;
    const ExactNameMatch match = findExactName(*m_s.items, name);
    outcome.matches = match.count;
    if (match.count != 1) {
        outcome.result = match.count == 0 ? NamedResult::NoSuchItem : NamedResult::AmbiguousName;
        return outcome;
    }
    m_s.list->selectRow(match.row);
    switch (command) {
    case ItemCommand::Raise:
    case ItemCommand::Lower: {
        const StepOutcome step = stepSelected(
            command == ItemCommand::Raise ? StepDirection::Up : StepDirection::Down, alsoCopy);
        if (!step.stepped)
            outcome.result = NamedResult::CannotStep;
        else if (!step.saved)
            outcome.result = NamedResult::SaveFailed;
        else if (alsoCopy && !step.copied)
            outcome.result = NamedResult::CopyFailed;
        break;
    }
    case ItemCommand::Copy:
        if (!copyValue())
            outcome.result = NamedResult::CopyFailed;
        break;
    case ItemCommand::Add:
    case ItemCommand::Edit:
    case ItemCommand::Delete:
        execute(command);
        break;
    }
    return outcome;
}

Status MainCommands::copyOnce() {
    if (Status cleared = m_s.services.clipboard->clearClipboard(); !cleared)
        return cleared;
    // The row is read afresh on every attempt: a retry copies whatever row
    // is selected by then.
    const int row = m_s.list->selectedRow();
    if (row < 0)
        return noSelectedRow();
    const NumberItem& data = m_s.items->item(row);
    const Result<QString> text = vba::FormatItemValue(data.value, data.copyFormat, m_s.locale);
    if (!text)
        return text.error();
    return m_s.services.clipboard->setClipboardText(text.value());
}

bool MainCommands::copyValue() {
    const Running running(*this);
    if (m_s.list->selectedRow() < 0)
        return false;
    const QString message = QString::fromUtf8(texts::CopyFailed);
    for (;;) {
        const Status copied = copyOnce();
        if (copied) {
            m_s.services.beep->beep();
            return true;
        }
        const ErrorChoice answer = m_s.services.errorReporter->showError(
            copied.error(), ErrorButtons::RetryCancel, message);
        if (answer != ErrorChoice::Retry)
            return false;
    }
}

void MainCommands::listDoubleClick() {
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
        execute(*command);
}

void MainCommands::showListMenu(QPoint pos) {
    // The menu's own event loop: the rows stay as the user sees them.
    const Running running(*this);
    m_s.itemActions->setRowActionsEnabled(m_s.list->rowAtY(pos.y()) >= 0);
    QWidget* viewport = m_s.list->viewport();
    m_s.listMenu->exec(viewport->mapToGlobal(pos));
}

} // namespace tally
