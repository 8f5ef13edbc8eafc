#include "shell/CounterCommands.h"

namespace tally {

CommandOutcome runCommand(CounterCommands& commands, const CommandLine& line) {
    switch (line.kind) {
    case CommandKind::List:
        return commands.list();
    case CommandKind::Get:
        return commands.get(line.name);
    case CommandKind::Raise:
        return commands.step(line.name, StepDirection::Up, line.copy);
    case CommandKind::Lower:
        return commands.step(line.name, StepDirection::Down, line.copy);
    case CommandKind::Copy:
        return commands.copy(line.name);
    case CommandKind::Show:
        return commands.show();
    case CommandKind::StartTray:
    case CommandKind::Help:
    case CommandKind::Version:
        break;
    }
    return CommandOutcome::success({});
}

} // namespace tally
