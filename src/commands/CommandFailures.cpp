/*
 * Turns the store's and runner's raw results into the CommandOutcome every front end reports. A
 * name count becomes a lookup failure, a store Error number picks a failure kind and message, a
 * ChangeResult picks a failure or the copy text, and a queue timeout becomes ProgramBusy. Each
 * function only builds an outcome and keeps no state.
 */
#include "commands/CommandFailures.h"

#include "commands/ChangeRunner.h"
#include "commands/CopyText.h"
#include "store/DataStore.h"
#include "store/WriterLock.h"

namespace tally {

// Zero matches is NoSuchItem and two or more is AmbiguousName quoting the count, so three rows
// with one name quote 3; exactly one gives nullopt and the caller goes on.
std::optional<CommandOutcome> nameLookupFailure(const QString& name, int matches) {
    if (matches == 0)
        return CommandOutcome::failed(CommandFailure::NoSuchItem, noSuchItemMessage(name));
    if (matches > 1)
        return CommandOutcome::failed(CommandFailure::AmbiguousName,
                                      ambiguousNameMessage(name, matches));
    return std::nullopt;
}

CommandOutcome dataFileFailure(const QString& dataFilePath, const Error& error) {
    // Busy and unusable locks keep their own failure kinds, so a caller can tell them apart from a
    // bad file; the two fixed texts and any other error number all end as FileFailed, the last
    // quoting the error as number and description.
    switch (error.number) {
    case err::DataFileBusy:
        return CommandOutcome::failed(CommandFailure::DataFileBusy,
                                      dataFileBusyMessage(dataFilePath));
    case err::LockFileUnusable:
        return CommandOutcome::failed(CommandFailure::LockUnusable,
                                      lockUnusableMessage(error.description));
    case err::DataFileUnreadable:
        return CommandOutcome::failed(
            CommandFailure::FileFailed,
            dataFileMessage(dataFilePath, QString::fromUtf8(DataFileUnreadable)));
    case err::DataFileSkippedRows:
        return CommandOutcome::failed(
            CommandFailure::FileFailed,
            dataFileMessage(dataFilePath, QString::fromUtf8(DataFileSkippedRows)));
    default:
        return CommandOutcome::failed(CommandFailure::FileFailed,
                                      dataFileMessage(dataFilePath, errorText(error)));
    }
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
    // A Done step can still fail here, as FormatFailed, when the copy format cannot render the new
    // value.
    return copyTextOf(result.item, locale);
}

CommandOutcome programBusy() {
    // Quotes the class constant truncated to whole minutes: nine minutes gives 9.
    const auto limit =
        std::chrono::duration_cast<std::chrono::minutes>(ChangeRunner::QueueWaitLimit);
    return CommandOutcome::failed(CommandFailure::ProgramBusy,
                                  programBusyMessage(int(limit.count())));
}

} // namespace tally
