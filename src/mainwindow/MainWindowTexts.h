#pragma once

// Every text of the main window the user reads, in one place. They are
// the program's own and compared exactly.
namespace tally::texts {

// The list's column headers; the action cells show their command's cell
// caption (ItemCommand.cpp) in the header and in every row.
inline constexpr char NameHeader[] = "Название";
inline constexpr char ValueHeader[] = "Значение";

// The item commands: caption, shortcut text, toolbar tooltip.
inline constexpr char AddCaption[] = "Добавить элемент";
inline constexpr char AddTooltip[] = "Добавит элемент (Ins)";
inline constexpr char EditCaption[] = "Редактировать элемент";
inline constexpr char EditTooltip[] = "Редактировать элемент (F2)";
inline constexpr char CopyCaption[] = "Копировать значение элемента";
inline constexpr char CopyTooltip[] = "Копировать значение элемента (Ctrl+Ins)";
inline constexpr char RaiseCaption[] = "Увеличить значение элемента";
inline constexpr char RaiseTooltip[] = "Увеличить значение элемента (+)";
inline constexpr char LowerCaption[] = "Уменьшить значение элемента";
inline constexpr char LowerTooltip[] = "Уменьшить значение элемента (-)";
inline constexpr char DeleteCaption[] = "Удалить элемент";
inline constexpr char DeleteTooltip[] = "Удалить элемент (Del)";

// The question before a delete follows the quoted name and two line breaks.
inline constexpr char DeleteQuestion[] = "\n\nУдалить этот элемент?";
inline constexpr char CopyFailed[] =
    "Не удалось скопировать элемент, применив к нему настроенный формат.";

} // namespace tally::texts
