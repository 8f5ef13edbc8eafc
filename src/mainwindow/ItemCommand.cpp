#include "mainwindow/ItemCommand.h"

#include "mainwindow/MainWindowTexts.h"
#include "mainwindow/NumberListModel.h"

#include <QKeySequence>

#include <array>

namespace tally {

namespace {
constexpr QKeyCombination NoKey(Qt::Key_unknown);

constexpr std::array<ItemCommandInfo, 6> Table = {{
    {ItemCommand::Add, "AddItem", texts::AddCaption, texts::AddTooltip, "IDB_TB_ADD_ITEM", false,
     false, Qt::Key_Insert, "", -1, nullptr, nullptr},
    {ItemCommand::Edit, "EditItem", texts::EditCaption, texts::EditTooltip, "IDB_TB_EDIT_ITEM",
     true, true, Qt::Key_F2, "", -1, nullptr, nullptr},
    {ItemCommand::Copy, "CopyValue", texts::CopyCaption, texts::CopyTooltip, "IDB_TB_COPY_VALUE",
     true, false, Qt::ControlModifier | Qt::Key_Insert, "", NumberListModel::CopyColumn, "c", texts::CopyCellName},
    {ItemCommand::Raise, "IncValue", texts::RaiseCaption, texts::RaiseTooltip, "IDB_TB_INC_VALUE",
     true, true, NoKey, "+=", NumberListModel::RaiseColumn, "+", texts::RaiseCellName},
    {ItemCommand::Lower, "DecValue", texts::LowerCaption, texts::LowerTooltip, "IDB_TB_DEC_VALUE",
     true, false, NoKey, "-_", NumberListModel::LowerColumn, "-", texts::LowerCellName},
    {ItemCommand::Delete, "DelItem", texts::DeleteCaption, texts::DeleteTooltip, "IDB_TB_DEL_ITEM",
     true, true, Qt::Key_Delete, "", -1, nullptr, nullptr},
}};

// itemCommandInfo looks a command up by its place.
constexpr bool inEnumOrder() {
    for (size_t i = 0; i < Table.size(); ++i) {
        if (static_cast<size_t>(Table[i].command) != i)
            return false;
    }
    return true;
}
static_assert(inEnumOrder());
} // namespace

std::span<const ItemCommandInfo> itemCommands() {
    return Table;
}

const ItemCommandInfo& itemCommandInfo(ItemCommand command) {
    return Table.at(static_cast<size_t>(command));
}

QString shortcutText(const ItemCommandInfo& info) {
    if (info.key != NoKey)
        return QKeySequence(info.key).toString(QKeySequence::PortableText);
    return QString(QLatin1Char(info.typedCharacters[0]));
}

std::optional<ItemCommand> itemCommandNamed(const QString& objectName) {
    for (const ItemCommandInfo& info : Table) {
        if (objectName == QLatin1String(info.objectName))
            return info.command;
    }
    return std::nullopt;
}

std::optional<ItemCommand> itemCommandOfCharacter(QChar c) {
    for (const ItemCommandInfo& info : Table) {
        if (c.unicode() != 0 && QLatin1String(info.typedCharacters).contains(c))
            return info.command;
    }
    return std::nullopt;
}

std::optional<ItemCommand> itemCommandOfKey(int qtKey, Qt::KeyboardModifiers held) {
    for (const ItemCommandInfo& info : Table) {
        if (info.key != NoKey && info.key.key() == qtKey && info.key.keyboardModifiers() == held)
            return info.command;
    }
    return std::nullopt;
}

std::optional<ItemCommand> itemCommandOfColumn(int column) {
    for (const ItemCommandInfo& info : Table) {
        if (info.actionColumn >= 0 && info.actionColumn == column)
            return info.command;
    }
    return std::nullopt;
}

} // namespace tally
