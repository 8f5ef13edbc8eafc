#include "cli/FileCommands.h"

#include "commands/CopyText.h"
#include "store/ItemLookup.h"

#include <optional>

namespace tally {

namespace {

// The row for a name, or the failure that says why there is none.
std::optional<CommandOutcome> lookupFailure(const ExactNameMatch& match, const QString& name) {
    if (match.count == 0)
        return CommandOutcome::failed(CommandFailure::NoSuchItem, noSuchItemMessage(name));
    if (match.count > 1)
        return CommandOutcome::failed(CommandFailure::AmbiguousName,
                                      ambiguousNameMessage(name, match.count));
    return std::nullopt;
}

} // namespace

Status applyToDataFile(DataStore& store, const DataStore::Change& change) {
    return store.applyChange(change);
}

FileCommands::FileCommands(QString dataFilePath, vba::LocaleProfile locale)
    : m_dataFilePath(std::move(dataFilePath)), m_locale(std::move(locale)),
      m_store(m_items, m_dataFilePath, m_locale) {}

CommandOutcome FileCommands::fileFailed(const QString& what) const {
    return CommandOutcome::failed(CommandFailure::FileFailed, QStringLiteral("файл данных ") +
                                                                  m_dataFilePath +
                                                                  QStringLiteral(": ") + what);
}

CommandOutcome FileCommands::load() {
    m_store.reloadIfChanged();
    if (m_store.loadFailed())
        return fileFailed(QStringLiteral("не читается"));
    return CommandOutcome::success({});
}

CommandOutcome FileCommands::list() {
    if (CommandOutcome loaded = load(); !loaded.ok())
        return loaded;
    CommandOutcome outcome;
    outcome.items.reserve(m_items.count());
    for (int row = 0; row < m_items.count(); ++row) {
        const NumberItem& item = m_items.item(row);
        // A format that cannot render leaves the third field empty: the
        // other items still list.
        outcome.items.append({item.name, item.value, copyTextOf(item, m_locale).text});
    }
    return outcome;
}

CommandOutcome FileCommands::get(const QString& name) {
    if (CommandOutcome loaded = load(); !loaded.ok())
        return loaded;
    const ExactNameMatch match = findExactName(m_items, name);
    if (std::optional<CommandOutcome> failure = lookupFailure(match, name))
        return *failure;
    return copyTextOf(m_items.item(match.row), m_locale);
}

CommandOutcome FileCommands::step(const QString& name, StepDirection direction, bool copy) {
    if (copy)
        return this->copy(name);
    std::optional<CommandOutcome> outcome;
    const Status saved = applyToDataFile(m_store, [&](ItemCollection& items) {
        // Never write over a file that did not load: its rows are not here.
        if (m_store.loadFailed()) {
            outcome = fileFailed(QStringLiteral("не читается"));
            return false;
        }
        const ExactNameMatch match = findExactName(items, name);
        if ((outcome = lookupFailure(match, name)))
            return false;
        const NumberItem& item = items.item(match.row);
        const std::optional<qint32> stepped = stepValue(item.value, direction);
        if (!stepped) {
            outcome = CommandOutcome::failed(CommandFailure::CannotStep,
                                             cannotStepMessage(name, direction));
            return false;
        }
        items.setValue(match.row, *stepped);
        outcome = copyTextOf(items.item(match.row), m_locale);
        return true;
    });
    if (!saved)
        return fileFailed(errorText(saved.error()));
    return outcome.value_or(CommandOutcome::success({}));
}

CommandOutcome FileCommands::copy(const QString& name) {
    Q_UNUSED(name);
    return CommandOutcome::failed(CommandFailure::Unreachable,
                                  QStringLiteral("программа не запущена"));
}

CommandOutcome FileCommands::show() {
    return copy({});
}

} // namespace tally
