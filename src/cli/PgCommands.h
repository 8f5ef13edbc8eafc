#pragma once

#include "commands/CounterCommands.h"
#include "pgstore/PgCounters.h"
#include "vba/LocaleProfile.h"

#include <memory>

namespace tally {

// list, get, raise and lower on the PostgreSQL store, for when no program
// runs. Each raise or lower is one transaction in the server, and the text
// it prints is the value that transaction committed. copy, --copy and show
// need the program and fail here.
class PgCommands : public CounterCommands {
public:
    explicit PgCommands(QString url, vba::LocaleProfile locale = vba::LocaleProfile::current());

    CommandOutcome list() override;
    CommandOutcome get(const QString& name) override;
    CommandOutcome step(const QString& name, StepDirection direction, bool copy) override;
    CommandOutcome copy(const QString& name) override;
    CommandOutcome show() override;

private:
    // Connects on first use; a failure when the store cannot be reached.
    CommandOutcome connect();

    QString m_url;
    vba::LocaleProfile m_locale;
    std::unique_ptr<PgCounters> m_counters;
};

} // namespace tally
