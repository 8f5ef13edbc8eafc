#pragma once

#include "vba/LocaleProfile.h"
#include "commands/CounterCommands.h"
#include "store/DataStore.h"

#include <optional>

namespace tally {

// list, get, raise and lower on the data file itself, for when no program
// runs: Qt Core only, no display. copy, --copy and show need the program and
// fail here. A step is one transaction of the store (DataStore::apply) under
// the writers' lock the window takes too, so a command and the window acting
// at once never lose each other's step. A file that does not load is never
// written over; nor is one that lost rows in the reading, unless
// dropUnreadableRows says so (the file is then kept beside it first).
class FileCommands : public CounterCommands {
public:
    explicit FileCommands(QString dataFilePath,
                          vba::LocaleProfile locale = vba::LocaleProfile::current(),
                          bool dropUnreadableRows = false);
    DataStore& store() { return m_store; }

    CommandOutcome list() override;
    CommandOutcome get(const QString& name) override;
    CommandOutcome step(const QString& name, StepDirection direction, bool copy) override;
    CommandOutcome copy(const QString& name) override;
    CommandOutcome show() override;

private:
    // Reads the file into m_items when it changed; a failure when it exists
    // and cannot be examined or does not load.
    std::optional<CommandOutcome> loadFailure();

    QString m_dataFilePath;
    vba::LocaleProfile m_locale;
    ItemCollection m_items;
    DataStore m_store;
};

} // namespace tally
