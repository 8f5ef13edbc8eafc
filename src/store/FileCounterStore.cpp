/*
 * Wraps a DataStore over the given rows and path as a CounterStore, routing each change straight
 * to DataStore::apply.
 */
#include "store/FileCounterStore.h"

namespace tally {

FileCounterStore::FileCounterStore(ItemCollection& items, QString dataFilePath,
                                   vba::LocaleProfile locale, QObject* parent)
    : CounterStore(parent), m_store(items, std::move(dataFilePath), std::move(locale)) {
    // Re-emits the store's red-state flag unchanged, so listeners on the CounterStore see every
    // change of it.
    connect(&m_store, &DataStore::loadFailedChanged, this, &CounterStore::loadFailedChanged);
}

Result<ChangeResult> FileCounterStore::apply(const ItemOperation& operation,
                                             const QUuid& changeId) {
    Q_UNUSED(changeId);
    return m_store.apply(operation);
}

} // namespace tally
