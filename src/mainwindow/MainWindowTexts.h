#pragma once

#include <QString>

// Every text of the main window the user reads, in one place. They are
// the program's own and compared exactly.
namespace tally::texts {

// The list's column headers; the action cells show their command's cell
// caption (ItemCommand.cpp) in the header and in every row.
inline constexpr char NameHeader[] = "Название";
inline constexpr char ValueHeader[] = "Значение";

// The item commands: caption, and toolbar tooltip before the key.
inline constexpr char AddCaption[] = "Добавить элемент";
inline constexpr char AddTooltip[] = "Добавит элемент";
inline constexpr char EditCaption[] = "Редактировать элемент";
inline constexpr char EditTooltip[] = "Редактировать элемент";
inline constexpr char CopyCaption[] = "Копировать значение элемента";
inline constexpr char CopyTooltip[] = "Копировать значение элемента";
inline constexpr char RaiseCaption[] = "Увеличить значение элемента";
inline constexpr char RaiseTooltip[] = "Увеличить значение элемента";
inline constexpr char LowerCaption[] = "Уменьшить значение элемента";
inline constexpr char LowerTooltip[] = "Уменьшить значение элемента";
inline constexpr char DeleteCaption[] = "Удалить элемент";
inline constexpr char DeleteTooltip[] = "Удалить элемент";

// "Добавит элемент (Ins)": the tooltip with its key in brackets.
inline QString commandTooltip(const char* tooltip, const QString& key) {
    return QString::fromUtf8(tooltip) + QStringLiteral(" (") + key + QLatin1Char(')');
}

// What a screen reader says for the action cells "c", "+" and "-" and
// their headers.
inline constexpr char CopyCellName[] = "Копировать";
inline constexpr char RaiseCellName[] = "Увеличить";
inline constexpr char LowerCellName[] = "Уменьшить";

// The list's spoken name, and its spoken description while the data file
// cannot be read (the window is red then).
inline constexpr char ListName[] = "Счётчики";
inline constexpr char LoadFailedDescription[] = "Не удалось прочитать файл данных";
// The list's tooltip while the window is red: the description, the file,
// why it did not load (the reader's own words) and what the next change does.
inline constexpr char LoadFailedReason[] = "Причина: ";
inline constexpr char LoadFailedNextChange[] =
    "Следующее изменение сохранит показанные строки в новый файл, "
    "а нечитаемый файл останется рядом.";
inline QString loadFailedTooltip(const QString& path, const QString& reason) {
    return QString::fromUtf8(LoadFailedDescription) + QStringLiteral(":\n") + path +
           QStringLiteral("\n\n") + QString::fromUtf8(LoadFailedReason) + reason +
           QStringLiteral("\n\n") + QString::fromUtf8(LoadFailedNextChange);
}

// The same on a PostgreSQL server: the description with the cause (the
// store's words, naming the server), and the tooltip with the server's URL
// (no password) and what happens next.
inline constexpr char ServerLoadFailedDescription[] = "Не удалось прочитать список с сервера: ";
inline constexpr char ServerLoadFailedNext[] =
    "Список обновится сам, как только сервер снова ответит.";
inline QString serverLoadFailedDescription(const QString& reason) {
    return QString::fromUtf8(ServerLoadFailedDescription) + reason;
}
inline QString serverLoadFailedTooltip(const QString& url, const QString& reason) {
    return serverLoadFailedDescription(reason) + QStringLiteral("\n") + url +
           QStringLiteral("\n\n") + QString::fromUtf8(ServerLoadFailedNext);
}

// The question before a delete follows the quoted name and two line breaks.
inline constexpr char DeleteQuestion[] = "\n\nУдалить этот элемент?";
// A start-with-session change the desktop refused.
inline constexpr char AutostartOnFailed[] =
    "Не удалось включить запуск при входе в систему: папка автозапуска закрыта для записи "
    "или в ней лежит чужой файл tallyroll.desktop.";
inline constexpr char AutostartOffFailed[] =
    "Не удалось выключить запуск при входе в систему: папка автозапуска закрыта для записи "
    "или в ней лежит чужой файл tallyroll.desktop.";
// The first save over a data file that had rows it could not read; the
// kept old file's path follows after a blank line.
inline constexpr char SkippedRowsDropped[] =
    "Часть строк файла данных прочитать не удалось, и в сохранённом файле их нет. "
    "Прежний файл со всеми строками сохранён рядом:";
// A failed save follows the data file's path and two line breaks.
inline constexpr char SaveFailed[] = "\n\nНе удалось сохранить файл данных.";
// A change the server did not take follows its URL and two line breaks.
inline constexpr char ServerChangeFailed[] = "\n\nНе удалось сохранить изменение на сервере.";
inline constexpr char CopyFailed[] =
    "Не удалось скопировать элемент, применив к нему настроенный формат.";

} // namespace tally::texts
