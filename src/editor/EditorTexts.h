#pragma once

#include <QString>

// Every text the item editor shows the user, in one place.
namespace tally::editor::texts {

inline QString caption() {
    return QStringLiteral("Элемент");
}
inline QString addCaption() {
    return QStringLiteral("Добавление элемента");
}
inline QString editCaption() {
    return QStringLiteral("Редактирование элемента");
}

// The labels before the three boxes.
inline QString nameLabel() {
    return QStringLiteral("Название:");
}
inline QString valueLabel() {
    return QStringLiteral("Значение:");
}
inline QString formatLabel() {
    return QStringLiteral("Формат:");
}

inline QString cancelButton() {
    return QStringLiteral("Отмена");
}
// The tool tips of the history and preview buttons, blanks included.
inline QString historyTip() {
    return QStringLiteral(" История ");
}
inline QString previewTip() {
    return QStringLiteral(" Предпросмотр ");
}
// The one line of an empty history's popup.
inline QString emptyHistory() {
    return QStringLiteral("(пусто)");
}

// What OK and the preview refuse.
inline QString valueRefused() {
    return QStringLiteral("Неверное значение элемента.");
}
inline QString formatRefused() {
    return QStringLiteral("Ошибка в формате.");
}
inline QString emptyName() {
    return QStringLiteral("Имя элемента не может быть пустым.");
}

} // namespace tally::editor::texts
