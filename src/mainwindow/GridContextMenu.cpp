#include "mainwindow/GridContextMenu.h"

#include "mainwindow/CommandKeys.h"

namespace tally {

namespace {
const char* const DesignedCaptions[] = {
    "Добавить элемент|Ins",
    "-",
    "Редактировать элемент|F2",
    "Копировать значение элемента|Ctrl+Ins",
    "-",
    "Увеличить значение элемента|+",
    "Уменьшить значение элемента|-",
    "-",
    "Удалить элемент|Del",
};
constexpr int CommandEntries[] = {0, 2, 3, 5, 6, 8};
constexpr int RowEntries[] = {2, 3, 5, 6, 8};
} // namespace

GridContextMenu::GridContextMenu(QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("mnuGridContext"));
    setTitle(QStringLiteral("Grid Context"));
    int index = 0;
    for (const char* caption : DesignedCaptions) {
        const QString text = QString::fromUtf8(caption);
        QAction* action = text == QLatin1String("-") ? addSeparator() : addAction(text);
        m_entries.insert(index, action);
        connect(action, &QAction::triggered, this, [this, index] { Q_EMIT EntryClicked(index); });
        ++index;
    }
}

void GridContextMenu::SetupMenuShortcuts() {
    for (int index : CommandEntries) {
        QAction* action = m_entries.value(index);
        QString caption = action->text();
        caption.replace(QLatin1Char('|'), QLatin1Char('\t'));
        action->setText(caption);
    }
}

void GridContextMenu::SetRowEntriesEnabled(bool enabled) {
    for (int index : RowEntries)
        m_entries.value(index)->setEnabled(enabled);
}

QString GridContextMenu::CommandKeyOf(int index) {
    switch (index) {
    case 0:
        return keys::AddItem();
    case 2:
        return keys::EditItem();
    case 3:
        return keys::CopyValue();
    case 5:
        return keys::IncValue();
    case 6:
        return keys::DecValue();
    case 8:
        return keys::DelItem();
    default:
        return {};
    }
}

} // namespace tally
