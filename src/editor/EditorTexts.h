#pragma once

#include <QString>

// Every text the item editor shows the user, in one place.
namespace tally::editor::texts {

inline constexpr char Caption[] = "Элемент";
inline constexpr char AddCaption[] = "Добавление элемента";
inline constexpr char EditCaption[] = "Редактирование элемента";

// The labels before the three boxes. The "&" marks the Alt key that jumps
// into the box and shows only as an underline; each box also takes its
// spoken name from its label.
inline constexpr char NameLabel[] = "&Название:";
inline constexpr char ValueLabel[] = "&Значение:";
inline constexpr char FormatLabel[] = "&Формат:";

inline constexpr char CancelButton[] = "Отмена";
// The tool tips of the history and preview buttons, blanks included.
inline constexpr char HistoryTip[] = " История ";
inline constexpr char PreviewTip[] = " Предпросмотр ";
// What a screen reader says for the buttons whose captions are only signs
// ("H!", "...").
inline constexpr char NameHistoryName[] = "История названий";
inline constexpr char ValueHistoryName[] = "История значений";
inline constexpr char FormatHistoryName[] = "История форматов";
inline constexpr char PreviewName[] = "Предпросмотр";
inline constexpr char PreviewDescription[] = "Показывает значение в формате копирования";
inline constexpr char HistoryDescription[] = "Выбор из прежних вводов";

// The one line of an empty history's popup.
inline constexpr char EmptyHistory[] = "(пусто)";

// What OK and the preview refuse.
inline constexpr char ValueRefused[] = "Неверное значение элемента.";
inline constexpr char FormatRefused[] = "Ошибка в формате.";
inline constexpr char EmptyName[] = "Имя элемента не может быть пустым.";

} // namespace tally::editor::texts
