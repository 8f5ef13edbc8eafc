#pragma once

#include "mainwindow/ItemCommand.h"
#include "commands/CounterCommands.h"

#include <optional>

namespace tally {

class MainWindow;

// The commands a script sends to the running program, carried out by its
// main window's one command model as if the user had picked the item: the
// row named exactly so is selected and the window's own command runs on it
// ("+", "-", Ctrl+"+", Ctrl+Insert), with its beep, its Retry/Cancel boxes
// and its one save, and the answer is the item the command changed. Every
// command first catches up with the file, whatever dialog is open; a file
// that cannot be read is the answer then. The bus service runs the changing
// commands in turns of the window's ChangeRunner.
class WindowCounterCommands : public CounterCommands {
public:
    explicit WindowCounterCommands(MainWindow& window);

    CommandOutcome list() override;
    CommandOutcome get(const QString& name) override;
    CommandOutcome step(const QString& name, StepDirection direction, bool copy) override;
    CommandOutcome copy(const QString& name) override;
    CommandOutcome show() override;

private:
    CommandOutcome run(ItemCommand command, const QString& name, bool copy);
    // The answer when the file cannot be read now: a script never gets the
    // rows of an older version.
    std::optional<CommandOutcome> catchUpFailure();

    MainWindow& m_window;
};

} // namespace tally
