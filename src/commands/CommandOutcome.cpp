#include "commands/CommandOutcome.h"

#include "store/DataFile.h"


namespace tally {

namespace {

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString oneLine(QString text) {
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

CommandOutcome CommandOutcome::success(QString text) {
    CommandOutcome outcome;
    outcome.text = std::move(text);
    return outcome;
}

CommandOutcome CommandOutcome::failed(CommandFailure failure, QString message) {
    CommandOutcome outcome;
    outcome.failure = failure;
    outcome.message = std::move(message);
    return outcome;
}

QString noSuchItemMessage(const QString& name) {
    return QStringLiteral("нет элемента ") + quoted(name);
}

std::optional<CommandOutcome> refuseOverlongName(const QString& name) {
    if (name.size() <= MaxItemTextLength)
        return std::nullopt;
    return CommandOutcome::failed(CommandFailure::NoSuchItem,
                                  noSuchItemMessage(name.left(64) + QChar(0x2026)));
}

QString ambiguousNameMessage(const QString& name, int count) {
    return QStringLiteral("имя ") + quoted(name) + QStringLiteral(" носят несколько элементов (") +
           QString::number(count) + QLatin1Char(')');
}

QString cannotStepMessage(const QString& name, StepDirection direction) {
    return direction == StepDirection::Up
               ? QStringLiteral("значение ") + quoted(name) +
                     QStringLiteral(" нельзя увеличить: оно уже 2147483647")
               : QStringLiteral("значение ") + quoted(name) +
                     QStringLiteral(" нельзя уменьшить: оно уже 0");
}

QString formatFailedMessage(const QString& name, const QString& reason) {
    return QStringLiteral("не удалось применить к ") + quoted(name) +
           QStringLiteral(" настроенный формат: ") + reason;
}

QString copyFailedMessage(const QString& name) {
    return QStringLiteral("не удалось скопировать ") + quoted(name);
}

QStringList outputLines(const CommandOutcome& outcome, bool listing) {
    if (!listing)
        return {oneLine(outcome.text)};
    QStringList lines;
    lines.reserve(outcome.items.size());
    for (const ListedItem& item : outcome.items) {
        lines.append(oneLine(item.name) + QLatin1Char('\t') + QString::number(item.value) +
                     QLatin1Char('\t') + oneLine(item.copyText));
    }
    return lines;
}

} // namespace tally
