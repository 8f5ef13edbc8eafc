#include "mainwindow/MainCommands.h"

#include "mainwindow/CommandKeys.h"
#include "mainwindow/GridContextMenu.h"
#include "mainwindow/NumberList.h"
#include "services/vba/Format.h"
#include "store/ItemCollection.h"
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

void MainCommands::ExecuteCommand(const QString& Key) {
    if (Key == keys::AddItem())
        AddItemCommand();
    else if (Key == keys::DelItem())
        DeleteItemCommand();
    else if (Key == keys::EditItem())
        EditItemCommand(true);
    else if (Key == keys::CopyValue())
        CopyValueCommand();
    else if (Key == keys::IncValue())
        ChangeValueCommand(+1);
    else if (Key == keys::DecValue())
        ChangeValueCommand(-1);
}

void MainCommands::AddItemCommand() {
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

void MainCommands::EditItemCommand(bool FocusName) {
    const int selected = m_s.list->selectedRow();
    if (selected < 0)
        return;
    const NumberItem shown = m_s.items->item(selected);
    const ItemCollection::RowId id = m_s.items->rowId(selected);

    const std::optional<NumberItem> accepted = m_s.runEditor(m_s.owner, shown, false, FocusName);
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

void MainCommands::DeleteItemCommand() {
    if (m_s.items->count() == 0)
        return;
    const int selected = m_s.list->selectedRow();
    if (selected < 0)
        return;
    const NumberItem shown = m_s.items->item(selected);
    const ItemCollection::RowId id = m_s.items->rowId(selected);

    const QString text = QLatin1Char('"') + shown.name + QLatin1Char('"') +
                         QStringLiteral("\n\nУдалить этот элемент?");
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

MainCommands::StepOutcome MainCommands::ChangeValueCommand(int Delta, bool alsoCopy) {
    StepOutcome outcome;
    const int row = m_s.list->selectedRow();
    if (row < 0)
        return outcome;
    const qint32 V = m_s.items->item(row).value;
    const std::optional<qint32> N =
        stepValue(V, Delta > 0 ? StepDirection::Up : StepDirection::Down);
    if (!N)
        return outcome;
    outcome.stepped = true;
    m_s.items->setValue(row, *N);
    // The copy comes before the save, whatever started the command.
    if (alsoCopy || m_s.services.keyboard->heldModifiers().testFlag(Qt::ControlModifier))
        outcome.copied = CopyValueCommand();
    outcome.saved = m_s.saveItems();
    return outcome;
}

Status MainCommands::CopyOnce() {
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

bool MainCommands::CopyValueCommand() {
    if (m_s.list->selectedRow() < 0)
        return false;
    const QString message = QStringLiteral("Не удалось скопировать элемент, применив к ") +
                            QStringLiteral("нему настроенный формат.");
    for (;;) {
        const Status copied = CopyOnce();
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

void MainCommands::ListDoubleClick() {
    const int hit = m_s.list->HitItem();
    if (hit < 0)
        return;
    m_s.list->selectRow(hit);
    switch (m_s.list->HitColumn()) {
    case ItemCollection::NameColumn:
        EditItemCommand(true);
        break;
    case ItemCollection::ValueColumn:
        EditItemCommand(false);
        break;
    case ItemCollection::CopyColumn:
        CopyValueCommand();
        break;
    case ItemCollection::IncColumn:
        ChangeValueCommand(+1);
        break;
    case ItemCollection::DecColumn:
        ChangeValueCommand(-1);
        break;
    default:
        break;
    }
}

void MainCommands::PrepareGridContextMenu(int X, int Y) {
    Q_UNUSED(X);
    m_s.gridMenu->SetRowEntriesEnabled(m_s.list->rowAtY(Y) >= 0);
}

void MainCommands::ShowGridContextMenu(int X, int Y) {
    PrepareGridContextMenu(X, Y);
    QWidget* viewport = m_s.list->viewport();
    m_s.gridMenu->exec(viewport->mapToGlobal(QPoint(X, Y)));
}

void MainCommands::GridContextEntryClicked(int index) {
    const QString key = GridContextMenu::CommandKeyOf(index);
    if (!key.isEmpty())
        ExecuteCommand(key);
}

} // namespace tally
