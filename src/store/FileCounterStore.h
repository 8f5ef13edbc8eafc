#pragma once

#include "store/CounterStore.h"
#include "store/DataStore.h"

#include <memory>

namespace tally {

// The data file as the window's store: DataStore's procedures behind the
// common face. Each attempt of a change is a transaction of its own on the
// rows as the file holds them then (a failed one left nothing), so the
// change id plays no part.
class FileCounterStore : public CounterStore {
    Q_OBJECT
public:
    FileCounterStore(ItemCollection& items, QString dataFilePath, vba::LocaleProfile locale,
                     QObject* parent = nullptr);

    DataStore& dataStore() { return m_store; }

    Kind kind() const override { return Kind::File; }
    QString place() const override { return m_store.dataFilePath(); }
    void refresh() override { m_store.reloadInBackground(); }
    Status catchUp() override { return m_store.catchUp(); }
    void setRefreshAdmission(std::function<bool()> admit) override {
        m_store.setBackgroundLoadAdmission(std::move(admit));
    }
    Result<ChangeResult> apply(const ItemOperation& operation, const QUuid& changeId) override;
    std::optional<ChangeResult> showUnsaved(const ItemOperation& operation) override {
        return m_store.showUnsaved(operation);
    }
    bool loadFailed() const override { return m_store.loadFailed(); }
    const Error& loadError() const override { return m_store.loadError(); }

private:
    DataStore m_store;
};

} // namespace tally
