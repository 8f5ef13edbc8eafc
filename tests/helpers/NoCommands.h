#pragma once

// Commands a test expects never to be called: the bus's History reads the
// journal itself. Each answers with a failure the test would see.

#include "commands/CounterCommands.h"

namespace tally::testing {

class NoCommands : public CounterCommands {
public:
    CommandOutcome list() override { return failed(); }
    CommandOutcome get(const QString&) override { return failed(); }
    CommandOutcome step(const QString&, StepDirection, bool) override { return failed(); }
    CommandOutcome copy(const QString&) override { return failed(); }
    CommandOutcome show() override { return failed(); }

private:
    static CommandOutcome failed() {
        return CommandOutcome::failed(CommandFailure::Unreachable, QStringLiteral("not expected"));
    }
};

} // namespace tally::testing
