#include "mainwindow/WindowCounterCommands.h"

#include "mainwindow/MainCommands.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberList.h"
#include "commands/CommandFailures.h"
#include "commands/CopyText.h"
#include "store/ItemLookup.h"

namespace tally {

WindowCounterCommands::WindowCounterCommands(MainWindow& window) : m_window(window) {}

std::optional<CommandOutcome> WindowCounterCommands::catchUpFailure() {
    if (Status fresh = m_window.catchUp(); !fresh)
        return m_window.storeFailure(fresh.error());
    return std::nullopt;
}

CommandOutcome WindowCounterCommands::list() {
    if (std::optional<CommandOutcome> failure = catchUpFailure())
        return *failure;
    CommandOutcome outcome;
    const ItemCollection& items = m_window.items();
    for (int row = 0; row < items.count(); ++row) {
        const NumberItem& item = items.item(row);
        outcome.items.append({item.name, item.value, copyTextOf(item, m_window.locale()).text});
    }
    return outcome;
}

CommandOutcome WindowCounterCommands::get(const QString& name) {
    if (std::optional<CommandOutcome> failure = catchUpFailure())
        return *failure;
    const ExactNameMatch match = findExactName(m_window.items(), name);
    if (std::optional<CommandOutcome> failure = nameLookupFailure(name, match.count))
        return *failure;
    return copyTextOf(m_window.items().item(match.row), m_window.locale());
}

CommandOutcome WindowCounterCommands::run(MainCommands::NamedCommand command, const QString& name,
                                          bool copy) {
    if (std::optional<CommandOutcome> failure = catchUpFailure())
        return *failure;
    const MainCommands::NamedOutcome ran = m_window.commands().runOnNamed(command, name, copy, source());
    using Result = MainCommands::NamedResult;
    using Named = MainCommands::NamedCommand;
    switch (ran.result) {
    case Result::NoSuchItem:
    case Result::AmbiguousName:
        return nameLookupFailure(name, ran.matches)
            .value_or(CommandOutcome::failed(CommandFailure::NoSuchItem, noSuchItemMessage(name)));
    case Result::CannotStep:
        return CommandOutcome::failed(CommandFailure::CannotStep,
                                      cannotStepMessage(name, command == Named::Raise
                                                                  ? StepDirection::Up
                                                                  : StepDirection::Down));
    case Result::CopyFailed:
        return CommandOutcome::failed(CommandFailure::CopyFailed, copyFailedMessage(name));
    case Result::SaveFailed:
        return m_window.storeFailure(ran.error);
    case Result::Done:
        break;
    }
    // The item the command acted on, as it is now: never "the selected row".
    return copyTextOf(ran.item, m_window.locale());
}

CommandOutcome WindowCounterCommands::step(const QString& name, StepDirection direction,
                                           bool copy) {
    using Named = MainCommands::NamedCommand;
    return run(direction == StepDirection::Up ? Named::Raise : Named::Lower, name, copy);
}

CommandOutcome WindowCounterCommands::copy(const QString& name) {
    return run(MainCommands::NamedCommand::Copy, name, false);
}

CommandOutcome WindowCounterCommands::show() {
    m_window.openWindow();
    return CommandOutcome::success({});
}

} // namespace tally
