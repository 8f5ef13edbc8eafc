#include "cli/ItemOutcomes.h"

namespace tally {

std::optional<CommandOutcome> lookupFailure(const ExactNameMatch& match, const QString& name) {
    if (match.count == 0)
        return CommandOutcome::failed(CommandFailure::NoSuchItem, noSuchItemMessage(name));
    if (match.count > 1)
        return CommandOutcome::failed(CommandFailure::AmbiguousName,
                                      ambiguousNameMessage(name, match.count));
    return std::nullopt;
}

CommandOutcome listOutcome(const ItemCollection& items, const vba::LocaleProfile& locale) {
    CommandOutcome outcome;
    outcome.items.reserve(items.count());
    for (int row = 0; row < items.count(); ++row) {
        const NumberItem& item = items.item(row);
        outcome.items.append({item.name, item.value, copyTextOf(item, locale).text});
    }
    return outcome;
}

CommandOutcome getOutcome(const ItemCollection& items, const QString& name,
                          const vba::LocaleProfile& locale) {
    const ExactNameMatch match = findExactName(items, name);
    if (std::optional<CommandOutcome> failure = lookupFailure(match, name))
        return *failure;
    return copyTextOf(items.item(match.row), locale);
}

} // namespace tally
