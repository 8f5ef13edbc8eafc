// A writer raising one counter on the data file, to be killed mid-change:
// each step a transaction of its own, as a command line makes it. With a
// step number, that step kills the process (SIGKILL) after its journal entry
// is written and before the data file is saved. Prints "ok <value>" per step.
// Usage: journal_killer <data file> <name> <steps> [<step to die in>]

#include "store/DataStore.h"
#include "store/ItemLookup.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5)
        return 2;
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const int steps = std::atoi(argv[3]);
    const int dieIn = argc == 5 ? std::atoi(argv[4]) : -1;
    tally::ItemCollection items;
    tally::DataStore store(items, path, tally::vba::LocaleProfile::enUS());
    store.setLossyFile(tally::DataStore::LossyFile::Refuse);
    for (int i = 0; i < steps; ++i) {
        store.reloadIfChanged();
        const tally::ExactNameMatch match = tally::findExactName(items, name);
        if (match.count != 1)
            return 3;
        if (i == dieIn)
            store.setJournalWrittenHook([] { std::raise(SIGKILL); });
        const tally::Result<tally::ChangeResult> stepped = store.apply(
            tally::ItemOperation::step(items.rowId(match.row), items.item(match.row),
                                       tally::StepDirection::Up)
                .from(tally::JournalSource::CommandLine));
        if (!stepped)
            return 4;
        std::printf("ok %d\n", stepped.value().item.value);
        std::fflush(stdout);
    }
    return 0;
}
