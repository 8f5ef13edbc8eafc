#pragma once

#include <QString>
#include <QtGlobal>

// Every text the desktop services show the user, in one place.
namespace tally::desktop::texts {

// The line under an error reporter's message.
inline QString errorLine(qint32 number, const QString& description) {
    return QStringLiteral("Ошибка %1: %2").arg(QString::number(number), description);
}

// The about box.
inline QString aboutCaption(const QString& title) {
    return QStringLiteral("О программе %1").arg(title);
}
inline QString aboutVersion(const QString& version) {
    return QStringLiteral("Версия %1").arg(version);
}
inline QString aboutQtVersion(const QString& version) {
    return QStringLiteral("Работает на Qt %1").arg(version);
}
inline constexpr char AboutDedication[] = "Посвящается всем, кто терпеливо ведёт счёт мелочам, "
                          "из которых складывается большое дело.";

// The autostart entry's comment.
inline constexpr char AutostartComment[] = "Счётчики в области уведомлений";

// The clipboard's failures.
inline constexpr char ClipboardUnavailable[] = "Буфер обмена недоступен.";
inline constexpr char ClipboardRefused[] = "Буфер обмена не принял текст. Так бывает, когда окно "
                          "программы не в фокусе; повторите попытку из её окна.";

// The read-me document could not be found (followed by the folders searched,
// one a line) or opened.
inline QString readMeNotFound(const QString& fileName) {
    return QStringLiteral("Не найден файл справки %1.\nОн искался здесь:").arg(fileName);
}
// The title of the program's own read-me window when the document has none.
inline constexpr char ReadMeWindowTitle[] = "Справка";

inline QString readMeNotOpened(const QString& path) {
    return QStringLiteral("Не удалось открыть файл справки:\n%1").arg(path);
}

} // namespace tally::desktop::texts
