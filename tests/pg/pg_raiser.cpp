// pg_raiser URL NAME COUNT [--keep-going]: raises NAME on the PostgreSQL
// store COUNT times over one store connection, printing each value a step
// committed, one a line. Exits 1 at the first failure, with its message on
// standard error; with --keep-going a failure prints "! message" instead and
// the next raise follows a moment later (the server may be away).
#include "cli/PgCommands.h"

#include <QCoreApplication>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool keepGoing = arguments.size() == 5 && arguments.at(4) == QLatin1String("--keep-going");
    if (arguments.size() != 4 && !keepGoing) {
        std::fputs("usage: pg_raiser URL NAME COUNT [--keep-going]\n", stderr);
        return 2;
    }
    tally::PgCommands commands(arguments.at(1), tally::vba::LocaleProfile::current());
    const int count = arguments.at(3).toInt();
    for (int i = 0; i < count; ++i) {
        const tally::CommandOutcome outcome =
            commands.step(arguments.at(2), tally::StepDirection::Up, false);
        if (outcome.ok()) {
            std::printf("%s\n", outcome.text.toUtf8().constData());
        } else if (keepGoing) {
            std::printf("! %s\n", outcome.message.toUtf8().constData());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else {
            std::fprintf(stderr, "%s\n", outcome.message.toUtf8().constData());
            return 1;
        }
        std::fflush(stdout);
    }
    return 0;
}
