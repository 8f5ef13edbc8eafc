#pragma once

#include "shell/CounterCommands.h"

namespace tally {

class frmMain;

// The commands a script sends to the running program, carried out by its
// main window as if the user had picked the item: the row named exactly so
// is selected and the window's own command runs on it ("+", "-", Ctrl+"+",
// Ctrl+Insert), with its beep, its Retry/Cancel boxes and its one save.
class WindowCounterCommands : public CounterCommands {
public:
    explicit WindowCounterCommands(frmMain& window);

    CommandOutcome list() override;
    CommandOutcome get(const QString& name) override;
    CommandOutcome step(const QString& name, StepDirection direction, bool copy) override;
    CommandOutcome copy(const QString& name) override;
    CommandOutcome show() override;

private:
    // Catches up with the file first (as the change watch would), then
    // selects the row; the failure when there is no single such row.
    CommandOutcome selectNamed(const QString& name, int& row);
    CommandOutcome copyTextOf(int row) const;

    frmMain& m_window;
};

} // namespace tally
