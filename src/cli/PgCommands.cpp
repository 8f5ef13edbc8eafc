#include "cli/PgCommands.h"

#include "cli/ItemOutcomes.h"
#include "commands/CopyText.h"

namespace tally {

namespace {

// The journal's word for a step the command line took.
constexpr char CommandLineSource[] = "command-line";

CommandOutcome storeFailed(const Error& error) {
    return CommandOutcome::failed(CommandFailure::FileFailed, error.description);
}

} // namespace

PgCommands::PgCommands(QString url, vba::LocaleProfile locale)
    : m_url(std::move(url)), m_locale(std::move(locale)) {}

CommandOutcome PgCommands::connect() {
    if (!m_counters) {
        Result<std::unique_ptr<PgCounters>> opened = PgCounters::open(m_url, m_locale);
        if (!opened)
            return storeFailed(opened.error());
        m_counters = std::move(opened.value());
    }
    return CommandOutcome::success({});
}

CommandOutcome PgCommands::list() {
    if (CommandOutcome connected = connect(); !connected.ok())
        return connected;
    Result<QVector<NumberItem>> items = m_counters->items();
    if (!items)
        return storeFailed(items.error());
    // The same order as the file store's list: the collection's name order.
    ItemCollection collection;
    collection.replaceAll(std::move(items.value()));
    return listOutcome(collection, m_locale);
}

CommandOutcome PgCommands::get(const QString& name) {
    if (CommandOutcome connected = connect(); !connected.ok())
        return connected;
    Result<QVector<NumberItem>> items = m_counters->items();
    if (!items)
        return storeFailed(items.error());
    ItemCollection collection;
    collection.replaceAll(std::move(items.value()));
    return getOutcome(collection, name, m_locale);
}

CommandOutcome PgCommands::step(const QString& name, StepDirection direction, bool copy) {
    if (copy)
        return this->copy(name);
    if (CommandOutcome connected = connect(); !connected.ok())
        return connected;
    const Result<PgStep> stepped =
        m_counters->step(name, direction, QString::fromLatin1(CommandLineSource));
    if (!stepped)
        return storeFailed(stepped.error());
    const PgStep& result = stepped.value();
    switch (result.outcome) {
    case PgStep::Outcome::NoSuchItem:
        return CommandOutcome::failed(CommandFailure::NoSuchItem, noSuchItemMessage(name));
    case PgStep::Outcome::AmbiguousName:
        return CommandOutcome::failed(CommandFailure::AmbiguousName,
                                      ambiguousNameMessage(name, result.nameCount));
    case PgStep::Outcome::CannotStep:
        return CommandOutcome::failed(CommandFailure::CannotStep,
                                      cannotStepMessage(name, direction));
    case PgStep::Outcome::Stepped:
        break;
    }
    if (result.copyText.isEmpty() && result.copyFailed.number != 0)
        return CommandOutcome::failed(CommandFailure::FormatFailed,
                                      formatFailedMessage(name, errorText(result.copyFailed)));
    return CommandOutcome::success(result.copyText);
}

CommandOutcome PgCommands::copy(const QString& name) {
    Q_UNUSED(name);
    return CommandOutcome::failed(CommandFailure::Unreachable,
                                  QStringLiteral("программа не запущена"));
}

CommandOutcome PgCommands::show() {
    return copy({});
}

} // namespace tally
