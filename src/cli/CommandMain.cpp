#include "cli/CommandMain.h"

#include "support/PathUtils.h"
#include "support/AppObject.h"
#include "dbus/CountersClient.h"
#include "dbus/ProgramStart.h"
#include "support/DataFolder.h"
#include "cli/FileCommands.h"
#include "cli/PgCommands.h"
#include "cli/ProgramStore.h"
#include "commands/CommandTexts.h"
#include "cli/StoreChoice.h"
#include "cli/StoreCommand.h"
#include "pgstore/PgJournal.h"
#include "pgstore/StoreUrl.h"
#include "cli/HistoryCommand.h"
#include "store/DataFile.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <cstdio>

namespace tally {

namespace {

// How long copy, --copy and show wait for a program they started.
constexpr int ProgramStartWaitMs = 15000;

void write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// A script reads standard error as one line: Qt's own chatter (the bus
// thread's warnings while the process ends) is kept out of it. Critical and
// fatal messages still show.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        write(stderr, qFormatLogMessage(type, context, text) + QLatin1Char('\n'));
}

int fail(const QString& message, ExitStatus status) {
    write(stderr, QStringLiteral("tallyroll: ") + message + QLatin1Char('\n'));
    return static_cast<int>(status);
}

} // namespace

int runCommandLine(int argc, char** argv, const CommandLine& line) {
    if (!line.ok())
        return fail(line.usageError, ExitStatus::Usage);
    if (line.kind == CommandKind::Help) {
        write(stdout, helpText());
        return static_cast<int>(ExitStatus::Success);
    }
    if (line.kind == CommandKind::Version) {
        write(stdout, versionText() + QLatin1Char('\n'));
        return static_cast<int>(ExitStatus::Success);
    }

    qInstallMessageHandler(quietMessages);
    QCoreApplication application(argc, argv);
    const AppObject app = publishAppObject();
    const QString storeUrl = chosenStoreUrl(line.storeUrl, line.storeGiven);
    if (line.kind == CommandKind::History) {
        // Read straight from the journal, whether the program runs or not:
        // the data file's journal files are only ever appended to, and the
        // server's journal table holds a row exactly when its change
        // committed.
        const auto out = [](QByteArrayView bytes) {
            std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout);
        };
        const auto warn = [](const QString& warning) {
            std::fflush(stdout);
            write(stderr, QStringLiteral("tallyroll: ") + warning + QLatin1Char('\n'));
        };
        const QString folder = dataDirectoryPath(app.title, app.titlePrefix);
        const ExitStatus status =
            isFileStoreUrl(storeUrl)
                ? printHistory(joinedPath(folder, QString::fromUtf8(DataFileName)), line, out, warn)
                : printHistory(
                      [&](const HistoryQuery& query, const HistoryVisitor& visit,
                          const HistoryWarning& warning) {
                          return readPgHistory(storeUrl, query, visit, warning);
                      },
                      line, out, warn);
        std::fflush(stdout);
        return static_cast<int>(status);
    }
    if (line.kind == CommandKind::Store) {
        const CommandOutcome stored =
            runStoreCommand(line, storeUrl, vba::LocaleProfile::current());
        if (!stored.ok())
            return fail(stored.message, ExitStatus::Failure);
        write(stdout, stored.text);
        return static_cast<int>(ExitStatus::Success);
    }

    QDBusConnection connection = QDBusConnection::sessionBus();
    const bool onServer = !isFileStoreUrl(storeUrl);
    CommandOutcome outcome;
    if (onServer && !line.needsProgram()) {
        // list, get, raise and lower go to the server itself, program running
        // or not: the server is the one place the counters live and each
        // step is one transaction there, so the program would add only a hop
        // (its list follows the server's notifications either way). Only the
        // clipboard and the window need the program.
        PgCommands commands(storeUrl);
        outcome = runCommand(commands, line);
    } else if (line.needsProgram() || programOnBus(connection)) {
        if (!programOnBus(connection)) {
            // A store the program would not choose by itself (it reads the
            // same settings file) goes along with it.
            const bool storeFromSettings =
                !line.storeGiven && !qEnvironmentVariableIsSet(StoreEnvironmentVariable);
            const QStringList environment =
                storeFromSettings ? QStringList()
                                  : QStringList{QString::fromLatin1(StoreEnvironmentVariable) +
                                                QLatin1Char('=') + storeUrl};
            const QString notStarted = startProgram(
                connection, QCoreApplication::applicationFilePath(), ProgramStartWaitMs, environment);
            if (!notStarted.isEmpty())
                return fail(notStarted, ExitStatus::Failure);
        }
        CountersClient commands(connection);
        // A program on another store would answer for counters the command
        // did not mean: never used silently.
        const CommandOutcome programStore = commands.storeShown();
        if (!programStore.ok())
            return fail(programStore.message, ExitStatus::Failure);
        if (!sameStore(storeUrl, programStore.text))
            return fail(programOnOtherStore(programStore.text, urlWithoutPassword(storeUrl)),
                        ExitStatus::Failure);
        outcome = runCommand(commands, line);
    } else {
        const QString folder = dataDirectoryPath(app.title, app.titlePrefix);
        FileCommands commands(joinedPath(folder, QString::fromUtf8(DataFileName)),
                              vba::LocaleProfile::current(), line.dropUnreadableRows);
        outcome = runCommand(commands, line);
    }

    if (!outcome.ok())
        return fail(outcome.message, ExitStatus::Failure);
    if (line.kind == CommandKind::Show)
        return static_cast<int>(ExitStatus::Success);
    for (const QString& text : outputLines(outcome, line.kind == CommandKind::List))
        write(stdout, text + QLatin1Char('\n'));
    return static_cast<int>(ExitStatus::Success);
}

} // namespace tally
