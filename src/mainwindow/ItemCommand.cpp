#include "mainwindow/ItemCommand.h"

#include "mainwindow/MainWindowTexts.h"
#include "store/ItemCollection.h"

#include <array>

namespace tally {

namespace {
constexpr Qt::KeyboardModifiers None = Qt::NoModifier;

constexpr std::array<ItemCommandInfo, 6> Table = {{
    {ItemCommand::Add, "AddItem", texts::AddCaption, "Ins", texts::AddTooltip, "IDB_TB_ADD_ITEM",
     false, false, Qt::Key_Insert, None, "", -1, nullptr},
    {ItemCommand::Edit, "EditItem", texts::EditCaption, "F2", texts::EditTooltip,
     "IDB_TB_EDIT_ITEM", true, true, Qt::Key_F2, None, "", -1, nullptr},
    {ItemCommand::Copy, "CopyValue", texts::CopyCaption, "Ctrl+Ins", texts::CopyTooltip,
     "IDB_TB_COPY_VALUE", true, false, Qt::Key_Insert, Qt::ControlModifier, "",
     ItemCollection::CopyColumn, "c"},
    {ItemCommand::Raise, "IncValue", texts::RaiseCaption, "+", texts::RaiseTooltip,
     "IDB_TB_INC_VALUE", true, true, 0, None, "+=", ItemCollection::IncColumn, "+"},
    {ItemCommand::Lower, "DecValue", texts::LowerCaption, "-", texts::LowerTooltip,
     "IDB_TB_DEC_VALUE", true, false, 0, None, "-_", ItemCollection::DecColumn, "-"},
    {ItemCommand::Delete, "DelItem", texts::DeleteCaption, "Del", texts::DeleteTooltip,
     "IDB_TB_DEL_ITEM", true, true, Qt::Key_Delete, None, "", -1, nullptr},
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
        if (info.key != 0 && info.key == qtKey && info.modifiers == held)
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
