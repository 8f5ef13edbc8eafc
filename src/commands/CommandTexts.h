#pragma once

#include "store/ValueRule.h"

#include <QLatin1Char>
#include <QString>

// Every one-line message of the commands on named counters, in one place:
// the window, the command line and the bus all show them, so a script sees
// the same text whichever of them ran the command. They are the program's
// own and compared exactly.
namespace tally {

inline QString quotedName(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A command on an item.
inline QString noSuchItemMessage(const QString& name) {
    return QStringLiteral("нет элемента ") + quotedName(name);
}
inline QString ambiguousNameMessage(const QString& name, int count) {
    return QStringLiteral("имя ") + quotedName(name) + QStringLiteral(" носят несколько элементов (") +
           QString::number(count) + QLatin1Char(')');
}
inline QString cannotStepMessage(const QString& name, StepDirection direction) {
    return direction == StepDirection::Up
               ? QStringLiteral("значение ") + quotedName(name) +
                     QStringLiteral(" нельзя увеличить: оно уже 2147483647")
               : QStringLiteral("значение ") + quotedName(name) +
                     QStringLiteral(" нельзя уменьшить: оно уже 0");
}
inline QString formatFailedMessage(const QString& name, const QString& reason) {
    return QStringLiteral("не удалось применить к ") + quotedName(name) +
           QStringLiteral(" настроенный формат: ") + reason;
}
inline QString copyFailedMessage(const QString& name) {
    return QStringLiteral("не удалось скопировать ") + quotedName(name);
}

// The data file and its writers' lock.
inline QString dataFileMessage(const QString& path, const QString& what) {
    return QStringLiteral("файл данных ") + path + QStringLiteral(": ") + what;
}
inline QString dataFileBusyMessage(const QString& path) {
    return QStringLiteral("файл данных ") + path + QStringLiteral(" занят другой программой");
}
inline QString lockUnusableMessage(const QString& reason) {
    return QStringLiteral("нельзя использовать файл блокировки ") + reason;
}
inline constexpr char DataFileUnreadable[] = "не читается";
inline constexpr char DataFileSkippedRows[] =
    "часть строк не прочитана, и запись их потеряет; записать без них: "
    "--drop-unreadable-rows";
inline QString programBusyMessage(int waitedMinutes) {
    return QStringLiteral("программа занята другой командой дольше %1 мин").arg(waitedMinutes);
}

// The session bus, for the program that offers the commands and the command
// line that sends them.
inline constexpr char NoSessionBus[] = "нет соединения с сеансовой шиной D-Bus";
inline QString objectTaken(const QString& path) {
    return QStringLiteral("объект ") + path + QStringLiteral(" уже занят");
}
inline QString nameTaken(const QString& service) {
    return QStringLiteral("имя ") + service + QStringLiteral(" уже занято");
}
inline QString programDidNotAnswer(const QString& why) {
    return QStringLiteral("программа не ответила: ") + why;
}
inline constexpr char UnexpectedReply[] = "неожиданный ответ";
inline QString cannotStart(const QString& executable) {
    return QStringLiteral("не удалось запустить ") + executable;
}
inline QString programOnOtherStore(const QString& programStore, const QString& commandStore) {
    return QStringLiteral("программа работает с хранилищем ") + programStore +
           QStringLiteral(", а команда - с ") + commandStore +
           QStringLiteral(": завершите программу или укажите команде её хранилище (--store)");
}
inline QString programNotOnBus(int waitedSeconds) {
    return QStringLiteral("программа не появилась на шине D-Bus за ") +
           QString::number(waitedSeconds) + QStringLiteral(" с");
}

} // namespace tally
