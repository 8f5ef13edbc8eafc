/*
 * Carries out list, get, raise and lower on the data file when no program runs; copy and show
 * always fail as unreachable. Each reading or stepping command first brings m_items up to date
 * through the store's catchUp, then answers from those rows. The store is built over m_items,
 * m_dataFilePath and m_locale, so those members must already be constructed when it is. The
 * lossy-file policy is set once here and governs every later apply.
 */
#include "cli/FileCommands.h"

#include "cli/ItemOutcomes.h"
#include "commands/CommandFailures.h"
#include "store/ItemLookup.h"

#include <optional>

namespace tally {

FileCommands::FileCommands(QString dataFilePath, vba::LocaleProfile locale,
                           bool dropUnreadableRows)
    : m_dataFilePath(std::move(dataFilePath)), m_locale(std::move(locale)),
      m_store(m_items, m_dataFilePath, m_locale) {
    // This setting only matters for step, the one method here that writes the file.
    m_store.setLossyFile(dropUnreadableRows ? DataStore::LossyFile::DropSkippedRows
                                            : DataStore::LossyFile::Refuse);
}

std::optional<CommandOutcome> FileCommands::loadFailure() {
    // catchUp reads the file only when it changed. Its error becomes the data file's outcome, with
    // the path, so every command reports a load failure the same way.
    if (Status fresh = m_store.catchUp(); !fresh)
        return dataFileFailure(m_dataFilePath, fresh.error());
    return std::nullopt;
}

CommandOutcome FileCommands::list() {
    if (std::optional<CommandOutcome> failure = loadFailure())
        return *failure;
    return listOutcome(m_items, m_locale);
}

CommandOutcome FileCommands::get(const QString& name) {
    if (std::optional<CommandOutcome> failure = loadFailure())
        return *failure;
    return getOutcome(m_items, name, m_locale);
}

CommandOutcome FileCommands::step(const QString& name, StepDirection direction, bool copy) {
    if (copy)
        return this->copy(name);
    // The name is looked up in the rows as last read; the step itself
    // finds its row again by id in the rows as the file holds them under
    // the lock, and never runs on rows that were not loaded.
    if (std::optional<CommandOutcome> failure = loadFailure())
        return *failure;
    // The count of exact matches decides what happens next: a failure for it returns before apply
    // is reached, so match.row is used only past that check.
    const ExactNameMatch match = findExactName(m_items, name);
    if (std::optional<CommandOutcome> failure = nameLookupFailure(name, match.count))
        return *failure;
    // The operation carries both the row id and the item as last read, and is marked as a
    // command-line change for the journal.
    const Result<ChangeResult> stepped = m_store.apply(
        ItemOperation::step(m_items.rowId(match.row), m_items.item(match.row), direction)
            .from(JournalSource::CommandLine));
    if (!stepped)
        return dataFileFailure(m_dataFilePath, stepped.error());
    // The printed value comes from the change the store applied, not from m_items as read before
    // the step.
    return stepOutcome(name, direction, stepped.value(), m_locale);
}

CommandOutcome FileCommands::copy(const QString& name) {
    Q_UNUSED(name);
    // Without the program there is no clipboard, so this always fails with Unreachable.
    return CommandOutcome::failed(CommandFailure::Unreachable,
                                  QStringLiteral("программа не запущена"));
}

// show gives the same Unreachable outcome as copy.
CommandOutcome FileCommands::show() {
    return copy({});
}

} // namespace tally
