// A command line raising one counter on the data file, as a script runs
// `tallyroll raise` while no program answers on the bus: each step one
// transaction of its own. Prints one line per step: "ok <value>" for a step
// reported done, "failed <message>" for one reported failed.
// Usage: step_writer <data file> <name> <steps>

#include "cli/FileCommands.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const int steps = std::atoi(argv[3]);
    for (int i = 0; i < steps; ++i) {
        // A new process's view each time, as each command line has.
        tally::FileCommands commands(path, tally::vba::LocaleProfile::enUS());
        const tally::CommandOutcome outcome =
            commands.step(name, tally::StepDirection::Up, false);
        const QByteArray line = outcome.ok() ? "ok " + outcome.text.toUtf8()
                                             : "failed " + outcome.message.toUtf8();
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return 0;
}
