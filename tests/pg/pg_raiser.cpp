// pg_raiser URL NAME COUNT: raises NAME on the PostgreSQL store COUNT times
// over one connection, printing each value a step committed, one a line.
// Exits 1 at the first failure, with its message on standard error.
#include "cli/PgCommands.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: pg_raiser URL NAME COUNT\n", stderr);
        return 2;
    }
    tally::PgCommands commands(arguments.at(1), tally::vba::LocaleProfile::current());
    const int count = arguments.at(3).toInt();
    for (int i = 0; i < count; ++i) {
        const tally::CommandOutcome outcome =
            commands.step(arguments.at(2), tally::StepDirection::Up, false);
        if (!outcome.ok()) {
            std::fprintf(stderr, "%s\n", outcome.message.toUtf8().constData());
            return 1;
        }
        std::printf("%s\n", outcome.text.toUtf8().constData());
    }
    return 0;
}
