/*
 * Builds the list and get outcomes from an ItemCollection, so each store only has to supply the
 * collection and the locale.
 */
#include "cli/ItemOutcomes.h"

#include "commands/CommandFailures.h"
#include "commands/CopyText.h"
#include "store/ItemLookup.h"

#include <optional>

namespace tally {

CommandOutcome listOutcome(const ItemCollection& items, const vba::LocaleProfile& locale) {
    CommandOutcome outcome;
    outcome.items.reserve(items.count());
    for (int row = 0; row < items.count(); ++row) {
        const NumberItem& item = items.item(row);
        // Each entry holds the name, the value and the copy text, in the collection's row order.
        outcome.items.append({item.name, item.value, copyTextOf(item, locale).text});
    }
    return outcome;
}

CommandOutcome getOutcome(const ItemCollection& items, const QString& name,
                          const vba::LocaleProfile& locale) {
    // A name that finds no item, or several, returns its lookup failure. Otherwise the outcome is
    // that one item's copy text.
    const ExactNameMatch match = findExactName(items, name);
    if (std::optional<CommandOutcome> failure = nameLookupFailure(name, match.count))
        return *failure;
    return copyTextOf(items.item(match.row), locale);
}

} // namespace tally
