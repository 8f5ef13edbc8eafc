/*
 * Runs list, get, raise and lower against the PostgreSQL store through a PgCounters opened lazily
 * and kept in m_counters for the object's life. list and get read all rows and answer through the
 * same outcome helpers as the data file. step looks the name up on the server and applies a step
 * by the row's id. copy and show always fail as Unreachable.
 */
#include "cli/PgCommands.h"

#include "cli/ItemOutcomes.h"
#include "commands/CommandFailures.h"

#include <QUuid>

namespace tally {

namespace {

// Every store error maps to FileFailed, the data file's failure kind, with the error's description
// as the message.
CommandOutcome storeFailed(const Error& error) {
    return CommandOutcome::failed(CommandFailure::FileFailed, error.description);
}

} // namespace

PgCommands::PgCommands(QString url, vba::LocaleProfile locale)
    : m_url(std::move(url)), m_locale(std::move(locale)) {}

std::optional<CommandOutcome> PgCommands::connectFailure() {
    // Once opened, the connection is reused. A failed open leaves m_counters null, so the next
    // call tries again.
    if (m_counters)
        return std::nullopt;
    Result<std::unique_ptr<PgCounters>> opened =
        PgCounters::open(m_url, m_locale, QString::fromLatin1(CommandLineSource));
    if (!opened)
        return storeFailed(opened.error());
    m_counters = std::move(opened.value());
    return std::nullopt;
}

CommandOutcome PgCommands::onItems(
    const std::function<CommandOutcome(const ItemCollection&)>& answer) {
    if (std::optional<CommandOutcome> failure = connectFailure())
        return *failure;
    const Result<QVector<PgRow>> rows = m_counters->rows();
    if (!rows)
        return storeFailed(rows.error());
    // The collection gives the file store's name order.
    ItemCollection collection;
    // The rows pass through replaceAll, so list and get see the same ordering as on the data file.
    collection.replaceAll(itemsOf(rows.value()));
    return answer(collection);
}

CommandOutcome PgCommands::list() {
    return onItems([&](const ItemCollection& items) { return listOutcome(items, m_locale); });
}

CommandOutcome PgCommands::get(const QString& name) {
    return onItems([&](const ItemCollection& items) { return getOutcome(items, name, m_locale); });
}

CommandOutcome PgCommands::step(const QString& name, StepDirection direction, bool copy) {
    if (copy)
        return this->copy(name);
    if (std::optional<CommandOutcome> failure = connectFailure())
        return *failure;
    // Only rows with exactly this name come back. Their count feeds the same lookup failure as the
    // file store, and first() is reached only past that check.
    const Result<QVector<PgRow>> named = m_counters->rowsNamed(name);
    if (!named)
        return storeFailed(named.error());
    if (std::optional<CommandOutcome> failure =
            nameLookupFailure(name, static_cast<int>(named.value().size())))
        return *failure;
    const PgRow& row = named.value().first();
    const Result<ChangeResult> stepped =
        m_counters->apply(ItemOperation::step(row.id, row.item, direction), QUuid::createUuid());
    if (!stepped)
        return storeFailed(stepped.error());
    // The text reports the value from the change result the server returned.
    return stepOutcome(name, direction, stepped.value(), m_locale);
}

CommandOutcome PgCommands::copy(const QString& name) {
    Q_UNUSED(name);
    // The clipboard lives in the session's program: the command line sends
    // these to it (CountersClient), never here.
    return CommandOutcome::failed(
        CommandFailure::Unreachable,
        QStringLiteral("copy, --copy и show выполняет программа в области уведомлений"));
}

// show gives the same outcome as copy.
CommandOutcome PgCommands::show() {
    return copy({});
}

} // namespace tally
