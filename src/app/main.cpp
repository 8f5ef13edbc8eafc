#include "app/AppStartup.h"
#include "cli/CommandLine.h"
#include "cli/CommandMain.h"
#include "cli/StoreChoice.h"
#include "support/FileSizeLimit.h"

#include <QStringList>

int main(int argc, char** argv) {
    // Before anything writes: the tray program and every command alike.
    tally::letWritesPastTheFileSizeLimitFail();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const tally::CommandLine line = tally::parseCommandLine(arguments);
    // No command: the program in the tray, exactly as before.
    if (line.ok() && line.kind == tally::CommandKind::StartTray)
        return tally::runApplication(argc, argv,
                                     line.fromAutostart ? tally::SecondStart::StaySilent
                                                        : tally::SecondStart::ShowRunningWindow,
                                     tally::chosenStoreUrl(line.storeUrl, line.storeGiven));
    return tally::runCommandLine(argc, argv, line);
}
