#pragma once

#include "mainwindow/ItemCommand.h"
#include "commands/CounterCommands.h"

namespace tally {

class MainWindow;

// The commands a script sends to the running program, carried out by its
// main window's one command model as if the user had picked the item: the
// row named exactly so is selected and the window's own command runs on it
// ("+", "-", Ctrl+"+", Ctrl+Insert), with its beep, its Retry/Cancel boxes
// and its one save. The window first catches up with the file, as its change
// watch would.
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
    CommandOutcome copyTextOf(int row) const;

    MainWindow& m_window;
};

} // namespace tally
