/*
 * Turns the argument list, without the program name, into a CommandLine, and runs the counter
 * commands against a CounterCommands object. parseCommandLine decides by the first word. --store
 * is peeled off, the rest is parsed recursively, and the store is set on the result. store and
 * history go to their own parsers. Help, version and the autostart option accept nothing after
 * them, and a single-dash word is left to Qt as a tray start. The words in CommandWords are parsed
 * here, with -- ending options. A failure comes back as a CommandLine that holds only usageError;
 * runCommand dispatches the counter kinds and answers an empty success for the rest.
 */
#include "cli/CommandLine.h"

#include "AppInfo.h"
#include "cli/StoreCommand.h"
#include "cli/HistoryCommand.h"
#include "support/AppObject.h"
#include "support/TextUtils.h"

namespace tally {

namespace {

// One counter word: takesName means exactly one name is required, and takesCopy means both --copy
// and --drop-unreadable-rows are accepted.
struct CommandWord {
    const char* word;
    CommandKind kind;
    bool takesName;
    bool takesCopy;
};

// The lookup below scans every entry without stopping, so a word listed twice would resolve to its
// later entry.
constexpr CommandWord CommandWords[] = {
    {"list", CommandKind::List, false, false}, {"get", CommandKind::Get, true, false},
    {"raise", CommandKind::Raise, true, true}, {"lower", CommandKind::Lower, true, true},
    {"copy", CommandKind::Copy, true, false},  {"show", CommandKind::Show, false, false},
};

// Every field but usageError keeps its CommandLine default.
CommandLine usageError(QString reason) {
    CommandLine line;
    line.usageError = std::move(reason);
    return line;
}

} // namespace

// True for the commands that go through the running program: copy and show always, raise and lower
// only with --copy. For example, "raise foo" gives false and "raise foo --copy" gives true.
bool CommandLine::needsProgram() const {
    return kind == CommandKind::Copy || kind == CommandKind::Show ||
           ((kind == CommandKind::Raise || kind == CommandKind::Lower) && copy);
}

CommandLine parseCommandLine(const QStringList& arguments) {
    // No arguments gives the default CommandLine, the same result as a leading Qt option further
    // down.
    if (arguments.isEmpty())
        return {};
    const QString& first = arguments.first();
    if (first == QLatin1String("--store")) {
        if (arguments.size() < 2)
            return usageError(QStringLiteral("после --store нужен адрес хранилища"));
        // The rest is parsed on its own, so "--store URL list" gives List with the store set, and
        // "--store URL" alone gives the default line with it. A usage error from the rest still
        // carries the store fields. With "--store a --store b", a wins, because the outer call
        // writes last.
        CommandLine line = parseCommandLine(arguments.mid(2));
        line.storeUrl = arguments.at(1);
        line.storeGiven = true;
        return line;
    }
    if (first == QLatin1String("store"))
        return parseStoreCommand(arguments.mid(1));
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        if (arguments.size() > 1)
            return usageError(QStringLiteral("лишний аргумент ") + quoted(arguments.at(1)));
        CommandLine line;
        line.kind = CommandKind::Help;
        return line;
    }
    if (first == QLatin1String("--version")) {
        if (arguments.size() > 1)
            return usageError(QStringLiteral("лишний аргумент ") + quoted(arguments.at(1)));
        CommandLine line;
        line.kind = CommandKind::Version;
        return line;
    }
    // Only fromAutostart is marked and kind keeps its default, so main decides the tray start as
    // for no arguments and picks the silent second start.
    if (first == QLatin1String(AutostartOption)) {
        if (arguments.size() > 1)
            return usageError(QStringLiteral("лишний аргумент ") + quoted(arguments.at(1)));
        CommandLine line;
        line.fromAutostart = true;
        return line;
    }
    // Qt's own options for the tray start ("-platform xcb", "-style ...").
    if (first.startsWith(QLatin1Char('-')) && !first.startsWith(QLatin1String("--")) &&
        first.size() > 1)
        return {};

    // history receives the whole list, its own word included, whereas store receives only what
    // follows it.
    if (first == QLatin1String("history"))
        return parseHistoryCommand(arguments);

    // Exact, case-sensitive match against the fixed table; anything else that reaches here is an
    // unknown command.
    const CommandWord* command = nullptr;
    for (const CommandWord& candidate : CommandWords) {
        if (first == QLatin1String(candidate.word))
            command = &candidate;
    }
    if (!command)
        return usageError(QStringLiteral("неизвестная команда ") + quoted(first) +
                          QStringLiteral(" (справка: tallyroll --help)"));

    CommandLine line;
    line.kind = command->kind;
    bool haveName = false;
    bool optionsEnded = false;
    // After the command word come options until a "--", and at most one name. For example, "get --
    // -x" sets the name to "-x", "get -x" is an unknown option, and a lone "-" counts as a name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Only the first "--" ends the options; a later "--" is taken as the name.
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // Repeating --copy or --drop-unreadable-rows is accepted, and the flag simply stays
            // set.
            if (argument == QLatin1String("--copy") && command->takesCopy) {
                line.copy = true;
                continue;
            }
            // The commands that take --copy are the ones that write the file.
            if (argument == QLatin1String("--drop-unreadable-rows") && command->takesCopy) {
                line.dropUnreadableRows = true;
                continue;
            }
            return usageError(QStringLiteral("команда ") + QLatin1String(command->word) +
                              QStringLiteral(" не знает параметра ") + quoted(argument));
        }
        // A second name, or any name at all for list or show, is reported as an extra argument.
        if (!command->takesName || haveName)
            return usageError(QStringLiteral("лишний аргумент ") + quoted(argument));
        line.name = argument;
        haveName = true;
    }
    // For example, "raise" alone or "raise --copy" ends here, because the loop never saw a name.
    if (command->takesName && !haveName)
        return usageError(QStringLiteral("команде ") + QLatin1String(command->word) +
                          QStringLiteral(" нужно имя элемента"));
    return line;
}

// The text is fixed and not derived from CommandWords or the parsers, so a new command or option
// needs its line added here by hand.
QString helpText() {
    return QStringLiteral(
        "Использование:\n"
        "  tallyroll                      запустить программу в области уведомлений\n"
        "  tallyroll list                 вывести все элементы: имя, TAB, значение, TAB,\n"
        "                                 значение в формате копирования\n"
        "  tallyroll get ИМЯ              вывести значение элемента в формате копирования\n"
        "  tallyroll raise ИМЯ [--copy] [--drop-unreadable-rows]\n"
        "                                 увеличить значение на единицу, как \"+\", и вывести\n"
        "                                 его; с --copy ещё и скопировать, как Ctrl+\"+\"\n"
        "  tallyroll lower ИМЯ [--copy] [--drop-unreadable-rows]\n"
        "                                 то же с \"-\": уменьшить на единицу\n"
        "  tallyroll copy ИМЯ             скопировать значение в буфер обмена, как Ctrl+Insert\n"
        "  tallyroll show                 открыть главное окно\n"
        "  tallyroll store                какое хранилище используется (адрес без пароля)\n"
        "  tallyroll store init           создать схему на сервере PostgreSQL\n"
        "  tallyroll store import ФАЙЛ [--replace]\n"
        "                                 перенести элементы файла данных на сервер\n"
        "  tallyroll store export [ФАЙЛ]  записать элементы сервера как файл данных\n"
        "  tallyroll --store АДРЕС [КОМАНДА]\n"
        "                                 программа или команда с хранилищем АДРЕС: file\n"
        "                                 или адрес PostgreSQL (иначе TALLYROLL_STORE,\n"
        "                                 Store/url)\n"
        "  tallyroll history [ИМЯ] [--since ГГГГ-ММ-ДД] [--until ГГГГ-ММ-ДД] [--csv]\n"
        "                                 журнал выданных номеров, старые записи первыми:\n"
        "                                 время, пользователь, компьютер, источник,\n"
        "                                 действие, имя, старое и новое значение, текст\n"
        "                                 копирования, unconfirmed; даты местные,\n"
        "                                 включительно; --csv - CSV с заголовком\n"
        "  tallyroll --help               эта справка\n"
        "  tallyroll --version            версия программы\n"
        "\n"
        "ИМЯ сравнивается точно, с учётом регистра. Имя, которое начинается с \"-\",\n"
        "пишут после \"--\": tallyroll get -- -имя\n"
        "\n"
        "Если программа запущена, команду выполняет она (через D-Bus), как из окна.\n"
        "Иначе list, get, raise и lower работают прямо с файлом данных, а copy, --copy\n"
        "и show сначала запускают программу.\n"
        "\n"
        "С хранилищем PostgreSQL list, get, raise и lower идут прямо на сервер, а copy,\n"
        "--copy и show - в программу (если она не запущена, она запускается с тем же\n"
        "хранилищем). Программой, которая работает с другим хранилищем, команда не\n"
        "пользуется: она завершается с ошибкой.\n"
        "\n"
        "Файл данных, который не читается, команда не перезаписывает. Файл, часть строк\n"
        "которого прочитать не удалось, тоже: с --drop-unreadable-rows raise и lower\n"
        "записывают его без этих строк, сохранив прежний файл рядом\n"
        "(Numbers.v2.XML.skipped-rows-...).\n"
        "\n"
        "Код завершения: 0 - успех; 1 - элемента нет, имя носят несколько элементов,\n"
        "значение нельзя изменить (0 или 2147483647), файл данных занят другой\n"
        "программой, файл блокировки нельзя использовать, ошибка файла или журнал\n"
        "не читается, сервер PostgreSQL недоступен или отказал, программа работает\n"
        "с другим хранилищем; 2 - ошибка в командной строке.\n");
}

QString versionText() {
    return QStringLiteral("tallyroll ") + QString::fromUtf8(appinfo::Version);
}

CommandOutcome runCommand(CounterCommands& commands, const CommandLine& line) {
    // Any refusal from the name-length check is returned before dispatch, whatever the kind.
    if (std::optional<CommandOutcome> refused = refuseOverlongName(line.name))
        return *refused;
    // raise and lower share step, differing only in direction, with --copy passed through. The
    // kinds that have no counter action here fall out of the switch into an empty success rather
    // than an error.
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
    case CommandKind::Store:
    case CommandKind::Help:
    case CommandKind::Version:
    case CommandKind::History:
        break;
    }
    return CommandOutcome::success({});
}

} // namespace tally
