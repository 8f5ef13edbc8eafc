#pragma once

#include "vba/LocaleProfile.h"
#include "commands/CounterCommands.h"
#include "store/DataStore.h"

#include <functional>

namespace tally {

// The one path every change of a command-line process takes to the data
// file: under the writers' lock, fresh rows from the file, the change, one
// save when the change says so. The window takes the same lock, so a command
// and the window acting at once never lose each other's step.
Status applyToDataFile(DataStore& store, const DataStore::Change& change);

// list, get, raise and lower on the data file itself, for when no program
// runs: Qt Core only, no display. copy, --copy and show need the program and
// fail here.
class FileCommands : public CounterCommands {
public:
    explicit FileCommands(QString dataFilePath,
                          vba::LocaleProfile locale = vba::LocaleProfile::current());

    CommandOutcome list() override;
    CommandOutcome get(const QString& name) override;
    CommandOutcome step(const QString& name, StepDirection direction, bool copy) override;
    CommandOutcome copy(const QString& name) override;
    CommandOutcome show() override;

private:
    // Reads the file into m_items; a failure when it exists and does not load.
    CommandOutcome load();
    CommandOutcome fileFailed(const QString& what) const;

    QString m_dataFilePath;
    vba::LocaleProfile m_locale;
    ItemCollection m_items;
    DataStore m_store;
};

} // namespace tally
