#include "cli/CommandMain.h"

#include "support/PathUtils.h"
#include "support/AppObject.h"
#include "dbus/CountersClient.h"
#include "dbus/ProgramStart.h"
#include "support/DataFolder.h"
#include "cli/FileCommands.h"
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
    if (line.kind == CommandKind::History) {
        // Read straight from the journal's files, whether the program runs
        // or not: they are only ever appended to.
        const QString folder = dataDirectoryPath(app.title, app.titlePrefix);
        const ExitStatus status = printHistory(
            joinedPath(folder, QString::fromUtf8(DataFileName)), line,
            [](QByteArrayView bytes) { std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout); },
            [](const QString& warning) {
                std::fflush(stdout);
                write(stderr, QStringLiteral("tallyroll: ") + warning + QLatin1Char('\n'));
            });
        std::fflush(stdout);
        return static_cast<int>(status);
    }
    QDBusConnection connection = QDBusConnection::sessionBus();

    CommandOutcome outcome;
    if (programOnBus(connection)) {
        CountersClient commands(connection);
        outcome = runCommand(commands, line);
    } else if (line.needsProgram()) {
        const QString notStarted =
            startProgram(connection, QCoreApplication::applicationFilePath(), ProgramStartWaitMs);
        if (!notStarted.isEmpty())
            return fail(notStarted, ExitStatus::Failure);
        CountersClient commands(connection);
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
