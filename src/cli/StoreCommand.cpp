/*
 * Parses and runs the store subcommands: showing the chosen store, creating the schema on a
 * server, importing a data file and exporting the items. parseStoreCommand fills a CommandLine
 * with the action, the file and --replace. runStoreCommand first checks that a server URL parses,
 * then dispatches, and init, import and export are refused on the data file. Every failure is a
 * FileFailed outcome with a message; a success carries the text to print.
 */
#include "cli/StoreCommand.h"

#include "cli/PgCommands.h"
#include "commands/CopyText.h"
#include "pgstore/PgCounters.h"
#include "pgstore/PgSchema.h"
#include "pgstore/StoreUrl.h"
#include "store/DataFile.h"

namespace tally {

namespace {

// Only usageError is set, which is all that ok() looks at.
CommandLine storeUsageError(QString reason) {
    CommandLine line;
    line.usageError = std::move(reason);
    return line;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

CommandOutcome storeFailed(const QString& message) {
    return CommandOutcome::failed(CommandFailure::FileFailed, message);
}

// The message names the action and the three places a server can be chosen.
CommandOutcome needsServer(const char* action) {
    return storeFailed(QStringLiteral("store ") + QLatin1String(action) +
                       QStringLiteral(" работает с сервером PostgreSQL, а хранилище - файл данных "
                                      "(задайте --store, TALLYROLL_STORE или Store/url)"));
}

CommandOutcome initOn(const QString& url) {
    // A bare connection is opened and the schema created on it; the success text names that
    // connection's host.
    Result<std::unique_ptr<PgConnection>> connection = PgConnection::open(url);
    if (!connection)
        return storeFailed(connection.error().description);
    if (const Status created = createPgSchema(*connection.value()); !created)
        return storeFailed(created.error().description);
    return CommandOutcome::success(QStringLiteral("схема tallyroll готова на сервере ") +
                                   connection.value()->host() + QLatin1Char('\n'));
}

CommandOutcome importTo(const QString& url, const CommandLine& line,
                        const vba::LocaleProfile& locale) {
    // The file is read with the locale before the server is touched, so an unreadable file changes
    // nothing there.
    const Result<DataDocument> document = readDataDocument(line.storeFile, locale);
    if (!document)
        return storeFailed(QStringLiteral("файл данных ") + line.storeFile +
                           QStringLiteral(": не читается (") + errorText(document.error()) +
                           QLatin1Char(')'));
    // Rows the reader skipped would silently be missing on the server.
    if (document.value().skippedRows > 0)
        return storeFailed(QStringLiteral("файл данных ") + line.storeFile +
                           QStringLiteral(": строк, которые не читаются: ") +
                           QString::number(document.value().skippedRows) +
                           QStringLiteral("; ничего не перенесено"));
    // The server store is opened only after the file read with no skipped rows; importItems
    // receives line.replace unchanged.
    Result<std::unique_ptr<PgCounters>> counters = PgCounters::open(url, locale, QString::fromLatin1(CommandLineSource));
    if (!counters)
        return storeFailed(counters.error().description);
    const QVector<NumberItem>& items = document.value().items;
    if (const Status imported = counters.value()->importItems(items, line.replace); !imported)
        return storeFailed(imported.error().description);
    // The reported count is the number of items read from the file; for example, a file with 12
    // items reports 12.
    return CommandOutcome::success(QStringLiteral("перенесено элементов: ") +
                                   QString::number(items.size()) + QLatin1Char('\n'));
}

CommandOutcome exportFrom(const QString& url, const CommandLine& line,
                          const vba::LocaleProfile& locale) {
    Result<std::unique_ptr<PgCounters>> counters = PgCounters::open(url, locale, QString::fromLatin1(CommandLineSource));
    if (!counters)
        return storeFailed(counters.error().description);
    const Result<QVector<PgRow>> rows = counters.value()->rows();
    if (!rows)
        return storeFailed(rows.error().description);
    // With no FILE, the serialized document becomes the command's output text. With a FILE, it is
    // written there and nothing is printed.
    const QVector<NumberItem> items = itemsOf(rows.value());
    if (line.storeFile.isEmpty())
        return CommandOutcome::success(QString::fromUtf8(serializeDataDocument(items)));
    if (const Status written = writeDataFile(line.storeFile, items); !written)
        return storeFailed(QStringLiteral("файл данных ") + line.storeFile +
                           QStringLiteral(": не записан (") + errorText(written.error()) +
                           QLatin1Char(')'));
    // After a good write the output text is empty.
    return CommandOutcome::success({});
}

} // namespace

CommandLine parseStoreCommand(const QStringList& arguments) {
    CommandLine line;
    line.kind = CommandKind::Store;
    // No arguments after store keep the default Show action.
    if (arguments.isEmpty())
        return line;
    const QString& action = arguments.first();
    if (action == QLatin1String("init"))
        line.storeAction = StoreAction::Init;
    else if (action == QLatin1String("import"))
        line.storeAction = StoreAction::Import;
    else if (action == QLatin1String("export"))
        line.storeAction = StoreAction::Export;
    else
        return storeUsageError(QStringLiteral("неизвестная команда store ") + quoted(action) +
                               QStringLiteral(" (справка: tallyroll --help)"));
    bool haveFile = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // --replace counts only for import. For init or export it falls through to the
        // unknown-option error below.
        if (argument == QLatin1String("--replace") && line.storeAction == StoreAction::Import) {
            line.replace = true;
            continue;
        }
        // A lone "-" is not an option, so it is taken as a file name.
        if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1)
            return storeUsageError(QStringLiteral("команда store ") + action +
                                   QStringLiteral(" не знает параметра ") + quoted(argument));
        // init takes no file; import and export take at most one.
        if (line.storeAction == StoreAction::Init || haveFile)
            return storeUsageError(QStringLiteral("лишний аргумент ") + quoted(argument));
        line.storeFile = argument;
        haveFile = true;
    }
    // export may omit the file and then prints the document, but import may not.
    if (line.storeAction == StoreAction::Import && !haveFile)
        return storeUsageError(QStringLiteral("команде store import нужен файл данных"));
    return line;
}

CommandOutcome runStoreCommand(const CommandLine& line, const QString& url,
                               const vba::LocaleProfile& locale) {
    // A server URL that does not parse fails before any action, show included.
    const bool onFile = isFileStoreUrl(url);
    if (!onFile) {
        if (const Result<QList<ConnectionOption>> parsed = parseStoreUrl(url); !parsed)
            return storeFailed(parsed.error().description);
    }
    switch (line.storeAction) {
    case StoreAction::Show:
        // show prints the URL without its password, for the data file as well.
        return CommandOutcome::success(urlWithoutPassword(url) + QLatin1Char('\n'));
    case StoreAction::Init:
        return onFile ? needsServer("init") : initOn(url);
    case StoreAction::Import:
        return onFile ? needsServer("import") : importTo(url, line, locale);
    case StoreAction::Export:
        return onFile ? needsServer("export") : exportFrom(url, line, locale);
    }
    // Reached only for a storeAction value outside the four enumerators.
    return CommandOutcome::success({});
}

} // namespace tally
