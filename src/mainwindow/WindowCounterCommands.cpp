#include "mainwindow/WindowCounterCommands.h"

#include "commands/CopyText.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberList.h"
#include "store/ItemLookup.h"

namespace tally {

WindowCounterCommands::WindowCounterCommands(MainWindow& window) : m_window(window) {}

// In the window's locale, as the window's own copies are.
CommandOutcome WindowCounterCommands::copyTextOf(int row) const {
    return tally::copyTextOf(m_window.items().item(row), m_window.locale());
}

CommandOutcome WindowCounterCommands::list() {
    m_window.refreshTick();
    CommandOutcome outcome;
    const ItemCollection& items = m_window.items();
    for (int row = 0; row < items.count(); ++row) {
        const NumberItem& item = items.item(row);
        outcome.items.append({item.name, item.value, copyTextOf(row).text});
    }
    return outcome;
}

CommandOutcome WindowCounterCommands::get(const QString& name) {
    m_window.refreshTick();
    const ExactNameMatch match = findExactName(m_window.items(), name);
    if (match.count == 0)
        return CommandOutcome::failed(CommandFailure::NoSuchItem, noSuchItemMessage(name));
    if (match.count > 1)
        return CommandOutcome::failed(CommandFailure::AmbiguousName,
                                      ambiguousNameMessage(name, match.count));
    return copyTextOf(match.row);
}

CommandOutcome WindowCounterCommands::run(ItemCommand command, const QString& name, bool copy) {
    m_window.refreshTick();
    const MainCommands::NamedOutcome ran = m_window.commands().runOnNamed(command, name, copy);
    using Result = MainCommands::NamedResult;
    switch (ran.result) {
    case Result::NoSuchItem:
        return CommandOutcome::failed(CommandFailure::NoSuchItem, noSuchItemMessage(name));
    case Result::AmbiguousName:
        return CommandOutcome::failed(CommandFailure::AmbiguousName,
                                      ambiguousNameMessage(name, ran.matches));
    case Result::CannotStep:
        return CommandOutcome::failed(CommandFailure::CannotStep,
                                      cannotStepMessage(name, command == ItemCommand::Raise
                                                                  ? StepDirection::Up
                                                                  : StepDirection::Down));
    case Result::CopyFailed:
        return CommandOutcome::failed(CommandFailure::CopyFailed, copyFailedMessage(name));
    case Result::SaveFailed:
        return CommandOutcome::failed(CommandFailure::FileFailed,
                                      QStringLiteral("файл данных ") + m_window.dataFilePath() +
                                          QStringLiteral(": не сохранён"));
    case Result::Done:
        break;
    }
    // The row the command ran on is still selected, wherever the step or a
    // reload during a Retry/Cancel box moved it.
    const int row = m_window.numberList()->selectedRow();
    return row >= 0 ? copyTextOf(row) : CommandOutcome::success({});
}

CommandOutcome WindowCounterCommands::step(const QString& name, StepDirection direction,
                                           bool copy) {
    return run(direction == StepDirection::Up ? ItemCommand::Raise : ItemCommand::Lower, name,
               copy);
}

CommandOutcome WindowCounterCommands::copy(const QString& name) {
    return run(ItemCommand::Copy, name, false);
}

CommandOutcome WindowCounterCommands::show() {
    m_window.openWindow();
    return CommandOutcome::success({});
}

} // namespace tally
