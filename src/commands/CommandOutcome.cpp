#include "commands/CommandOutcome.h"

#include "commands/ChangeRunner.h"
#include "store/DataStore.h"
#include "store/WriterLock.h"
#include "vba/Format.h"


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

QString errorText(const Error& error) {
    return QString::number(error.number) + QLatin1Char(' ') + error.description;
}

CommandOutcome dataFileFailure(const QString& dataFilePath, const Error& error) {
    const QString file = QStringLiteral("файл данных ") + dataFilePath;
    switch (error.number) {
    case err::DataFileBusy:
        return CommandOutcome::failed(CommandFailure::DataFileBusy,
                                      file + QStringLiteral(" занят другой программой"));
    case err::LockFileUnusable:
        return CommandOutcome::failed(CommandFailure::LockUnusable,
                                      QStringLiteral("нельзя использовать файл блокировки ") +
                                          error.description);
    case err::DataFileUnreadable:
        return CommandOutcome::failed(CommandFailure::FileFailed,
                                      file + QStringLiteral(": не читается"));
    case err::DataFileSkippedRows:
        return CommandOutcome::failed(
            CommandFailure::FileFailed,
            file + QStringLiteral(": часть строк не прочитана, и запись их потеряет; записать "
                                  "без них: --drop-unreadable-rows"));
    default:
        return CommandOutcome::failed(CommandFailure::FileFailed,
                                      file + QStringLiteral(": ") + errorText(error));
    }
}

std::optional<CommandOutcome> nameLookupFailure(const QString& name, int matches) {
    if (matches == 0)
        return CommandOutcome::failed(CommandFailure::NoSuchItem, noSuchItemMessage(name));
    if (matches > 1)
        return CommandOutcome::failed(CommandFailure::AmbiguousName,
                                      ambiguousNameMessage(name, matches));
    return std::nullopt;
}

CommandOutcome copyTextOutcome(const NumberItem& item, const vba::LocaleProfile& locale) {
    const Result<QString> text = vba::FormatItemValue(item.value, item.copyFormat, locale);
    if (!text)
        return CommandOutcome::failed(CommandFailure::FormatFailed,
                                      formatFailedMessage(item.name, errorText(text.error())));
    return CommandOutcome::success(text.value());
}

CommandOutcome stepOutcome(const QString& name, StepDirection direction,
                           const ChangeResult& result, const vba::LocaleProfile& locale) {
    switch (result.what) {
    case ChangeResult::What::ItemGone:
        return CommandOutcome::failed(CommandFailure::NoSuchItem, noSuchItemMessage(name));
    case ChangeResult::What::CannotStep:
        return CommandOutcome::failed(CommandFailure::CannotStep,
                                      cannotStepMessage(name, direction));
    case ChangeResult::What::Done:
        break;
    }
    return copyTextOutcome(result.item, locale);
}

CommandOutcome programBusy() {
    return CommandOutcome::failed(
        CommandFailure::ProgramBusy,
        QStringLiteral("программа занята другой командой дольше %1 мин")
            .arg(std::chrono::duration_cast<std::chrono::minutes>(ChangeRunner::QueueWaitLimit)
                     .count()));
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
