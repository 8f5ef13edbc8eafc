#pragma once

#include "mainwindow/MainCommands.h"
#include "commands/CounterCommands.h"

#include <optional>

namespace tally {

class MainWindow;

// The commands a script sends to the running program, carried out by its
// main window's one command model on the row named exactly so, by its id:
// the window's own command runs on it ("+", "-", Ctrl+"+", Ctrl+Insert),
// with its beep, its Retry/Cancel boxes and its one save, and the answer is
// the item the command changed. The user's selection stays where it was. Every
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
    CommandOutcome run(MainCommands::NamedCommand command, const QString& name, bool copy);
    // The answer when the file cannot be read now: a script never gets the
    // rows of an older version.
    std::optional<CommandOutcome> catchUpFailure();

    MainWindow& m_window;
};

} // namespace tally
