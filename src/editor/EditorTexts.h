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

// The labels before the three boxes. The "&" marks the Alt key that jumps
// into the box and shows only as an underline; each box also takes its
// spoken name from its label.
inline QString nameLabel() {
    return QStringLiteral("&Название:");
}
inline QString valueLabel() {
    return QStringLiteral("&Значение:");
}
inline QString formatLabel() {
    return QStringLiteral("&Формат:");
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
// What a screen reader says for the buttons whose captions are only signs
// ("H!", "...").
inline QString nameHistoryName() {
    return QStringLiteral("История названий");
}
inline QString valueHistoryName() {
    return QStringLiteral("История значений");
}
inline QString formatHistoryName() {
    return QStringLiteral("История форматов");
}
inline QString previewName() {
    return QStringLiteral("Предпросмотр");
}
inline QString previewDescription() {
    return QStringLiteral("Показывает значение в формате копирования");
}
inline QString historyDescription() {
    return QStringLiteral("Выбор из прежних вводов");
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
