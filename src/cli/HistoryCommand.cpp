/*
 * Parses the history command's arguments and prints the journal as tab-separated lines or as CSV.
 * printHistory builds a HistoryQuery from the parsed line, hands it to a reader, and formats each
 * visited entry's columns. The file overload only binds readHistory to a data file path, so every
 * store is formatted by the same code. The CSV header is written lazily through a shared flag, so
 * a read that fails before its first entry leaves standard output empty.
 */
#include "cli/HistoryCommand.h"

#include "support/TextUtils.h"

namespace tally {

namespace {

// The result has only the reason set and its kind stays StartTray; ok() tests usageError alone.
CommandLine usageError(QString reason) {
    CommandLine line;
    line.usageError = std::move(reason);
    return line;
}

// A local calendar date as YYYY-MM-DD, nothing else.
std::optional<QDate> parseDate(const QString& text) {
    // Only exactly ten characters go on to Qt's parsing, and an impossible day still fails
    // isValid.
    if (text.size() != 10)
        return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Commas, quotes, tabs and line breaks force quoting; any other field is written unchanged.
bool needsCsvQuotes(const QString& field) {
    for (const QChar c : field) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\t') ||
            c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    }
    return false;
}

} // namespace

CommandLine parseHistoryCommand(const QStringList& arguments) {
    CommandLine line;
    line.kind = CommandKind::History;
    bool optionsEnded = false;
    // Index 0 is the word history itself, so the scan starts at 1.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is not an option: it falls through and is taken as the name.
        if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            if (argument == QLatin1String("--csv")) {
                line.csv = true;
                continue;
            }
            const bool since = argument == QLatin1String("--since");
            if (!since && argument != QLatin1String("--until"))
                return usageError(QStringLiteral("команда history не знает параметра ") +
                                  quoted(argument));
            // --since or --until given as the last argument has no date to take.
            if (i + 1 == arguments.size())
                return usageError(QStringLiteral("после ") + argument +
                                  QStringLiteral(" нужна дата ГГГГ-ММ-ДД"));
            // ++i consumes the date so the loop never sees it as a name. A repeated --since or
            // --until overwrites the earlier date.
            const std::optional<QDate> date = parseDate(arguments.at(++i));
            if (!date)
                return usageError(QStringLiteral("дата ") + quoted(arguments.at(i)) +
                                  QStringLiteral(" не в виде ГГГГ-ММ-ДД"));
            (since ? line.since : line.until) = date;
            continue;
        }
        // Only one name is allowed; a second argument that is not an option is a usage error.
        if (line.nameGiven)
            return usageError(QStringLiteral("лишний аргумент ") + quoted(argument));
        line.name = argument;
        line.nameGiven = true;
    }
    return line;
}

// Replacement scans only the bytes appended for the current field, from start. Tab, LF and CR are
// single ASCII bytes that never occur inside a multibyte UTF-8 sequence, so no character is split.
// For example, the columns "a<tab>b" and "c" become "a b<tab>c" followed by LF.
QByteArray historyTextLine(const QStringList& columns) {
    // The separators are the only tabs: fields lose theirs to spaces.
    QByteArray line;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            line += '\t';
        const qsizetype start = line.size();
        line += columns.at(i).toUtf8();
        for (qsizetype at = start; at < line.size(); ++at) {
            if (line[at] == '\t' || line[at] == '\n' || line[at] == '\r')
                line[at] = ' ';
        }
    }
    return line + '\n';
}

// For example, a field holding say "hi" is written as "say ""hi""" with its outer quotes. Fields
// are joined by commas and the record ends in CRLF.
QByteArray historyCsvLine(const QStringList& columns) {
    QString text;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        const QString& field = columns.at(i);
        if (needsCsvQuotes(field)) {
            QString doubled = field;
            doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
            text += QLatin1Char('"') + doubled + QLatin1Char('"');
        } else {
            text += field;
        }
    }
    return text.toUtf8() + "\r\n";
}

ExitStatus printHistory(const HistoryReader& read, const CommandLine& line,
                        const std::function<void(QByteArrayView)>& out,
                        const std::function<void(const QString&)>& warn) {
    HistoryQuery query;
    if (line.nameGiven)
        query.name = line.name;
    query.since = line.since;
    query.until = line.until;
    // The header comes with the first entry or the end of a good read: a
    // journal that cannot be read at all (a server out of reach) leaves
    // standard output empty.
    bool headed = !line.csv;
    // Without --csv, headed starts true, so head never prints anything. With --csv it prints the
    // header once, on the first entry or after a good read.
    const auto head = [&] {
        if (!headed)
            out(historyCsvLine(historyColumnNames()));
        headed = true;
    };
    const Status done = read(
        query,
        [&](const HistoryEntry& entry) {
            head();
            const QStringList columns = historyColumns(entry);
            out(line.csv ? historyCsvLine(columns) : historyTextLine(columns));
        },
        warn);
    // On failure the entries already printed stay, the reason goes to warn, and no header follows.
    // An unreadable journal under --csv therefore leaves output empty.
    if (!done) {
        warn(QStringLiteral("журнал не прочитан: ") + done.error().description);
        return ExitStatus::Failure;
    }
    // A read that succeeded with no entries still gets its CSV header here.
    head();
    return ExitStatus::Success;
}

ExitStatus printHistory(const QString& dataFilePath, const CommandLine& line,
                        const std::function<void(QByteArrayView)>& out,
                        const std::function<void(const QString&)>& warn) {
    // The data file's journal is read through the same printing path as a server's.
    return printHistory(
        [&](const HistoryQuery& query, const HistoryVisitor& visit, const HistoryWarning& warning) {
            return readHistory(dataFilePath, query, visit, warning);
        },
        line, out, warn);
}

} // namespace tally
