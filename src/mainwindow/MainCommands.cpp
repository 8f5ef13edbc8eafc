#include "mainwindow/MainCommands.h"

#include "mainwindow/ListContextMenu.h"
#include "mainwindow/MainWindowTexts.h"
#include "mainwindow/NumberList.h"
#include "services/vba/Format.h"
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

MainCommands::MainCommands(Surface surface) : m_s(std::move(surface)) {}

void MainCommands::execute(ItemCommand command) {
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
        changeValue(+1);
        break;
    case ItemCommand::Lower:
        changeValue(-1);
        break;
    }
}

void MainCommands::addItem() {
    const std::optional<NumberItem> added = m_s.runEditor(m_s.owner, NumberItem{}, true, true);
    if (!added)
        return;
    m_s.items->add(*added);
    m_s.saveItems();
}

// The change watch may have replaced every row while the dialog was open.
// The command then acts on the row the dialog showed: the same row if it
// lives, else a row equal to it (same name, value and copy format), else
// none.
int MainCommands::findRowAfterDialog(quint64 rowId, const NumberItem& shown) const {
    const int row = m_s.items->rowOf(rowId);
    if (row >= 0)
        return row;
    for (int i = 0; i < m_s.items->count(); ++i) {
        if (m_s.items->item(i) == shown)
            return i;
    }
    return -1;
}

void MainCommands::editItem(bool focusName) {
    const int selected = m_s.list->selectedRow();
    if (selected < 0)
        return;
    const NumberItem shown = m_s.items->item(selected);
    const ItemCollection::RowId id = m_s.items->rowId(selected);

    const std::optional<NumberItem> accepted = m_s.runEditor(m_s.owner, shown, false, focusName);
    if (!accepted)
        return;

    const NumberItem& edited = *accepted;
    const int row = findRowAfterDialog(id, shown);
    // An accepted edit whose row has gone is kept as a new row rather than
    // dropped.
    const int at = row >= 0 ? m_s.items->setItem(row, edited) : m_s.items->add(edited);
    m_s.list->selectRow(at);
    m_s.saveItems();
}

void MainCommands::deleteItem() {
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

    const int row = findRowAfterDialog(id, shown);
    if (row < 0)
        return; // already gone from the file that replaced the rows
    m_s.items->removeAt(row);
    m_s.saveItems();
}

MainCommands::StepOutcome MainCommands::changeValue(int delta, bool alsoCopy) {
    StepOutcome outcome;
    const int row = m_s.list->selectedRow();
    if (row < 0)
        return outcome;
    const qint32 V = m_s.items->item(row).value;
    const std::optional<qint32> N =
        stepValue(V, delta > 0 ? StepDirection::Up : StepDirection::Down);
    if (!N)
        return outcome;
    outcome.stepped = true;
    m_s.items->setValue(row, *N);
    // The copy comes before the save, whatever started the command.
    if (alsoCopy || m_s.services.keyboard->heldModifiers().testFlag(Qt::ControlModifier))
        outcome.copied = copyValue();
    outcome.saved = m_s.saveItems();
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
        const StepOutcome step = changeValue(command == ItemCommand::Raise ? +1 : -1, alsoCopy);
        if (!step.stepped)
            outcome.result = NamedResult::CannotStep;
        else if (alsoCopy && !step.copied)
            outcome.result = NamedResult::CopyFailed;
        else if (!step.saved)
            outcome.result = NamedResult::SaveFailed;
        break;
    }
    case ItemCommand::Copy:
        if (!copyValue())
            outcome.result = NamedResult::CopyFailed;
        break;
    default:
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
    const int hit = m_s.list->hitRow();
    if (hit < 0)
        return;
    m_s.list->selectRow(hit);
    const int column = m_s.list->hitColumn();
    // The name and the value open the editor on themselves; the action
    // cells start their command.
    if (column == ItemCollection::NameColumn)
        editItem(true);
    else if (column == ItemCollection::ValueColumn)
        editItem(false);
    else if (const std::optional<ItemCommand> command = itemCommandOfColumn(column))
        execute(*command);
}

void MainCommands::prepareListMenu(QPoint pos) {
    m_s.listMenu->setRowEntriesEnabled(m_s.list->rowAtY(pos.y()) >= 0);
}

void MainCommands::showListMenu(QPoint pos) {
    prepareListMenu(pos);
    QWidget* viewport = m_s.list->viewport();
    m_s.listMenu->exec(viewport->mapToGlobal(pos));
}

} // namespace tally
