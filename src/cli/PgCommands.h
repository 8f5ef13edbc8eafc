#pragma once

#include "commands/CounterCommands.h"
#include "pgstore/PgCounters.h"
#include "vba/LocaleProfile.h"

#include <functional>
#include <memory>
#include <optional>

namespace tally {

// The journal's word for a change the command line made.
inline constexpr char CommandLineSource[] = "command-line";

// list, get, raise and lower on the PostgreSQL store, running program or
// not, with the data file's messages and statuses. A raise or lower finds
// the item by its name, then is the store's step operation on the item's id:
// one transaction in the server, and the text it prints is the value that
// transaction committed. copy, --copy and show need the clipboard or the
// window, which live in the session's program: the command line sends them
// there, and here they fail with a message that says so.
class PgCommands : public CounterCommands {
public:
    explicit PgCommands(QString url, vba::LocaleProfile locale = vba::LocaleProfile::current());

    CommandOutcome list() override;
    CommandOutcome get(const QString& name) override;
    CommandOutcome step(const QString& name, StepDirection direction, bool copy) override;
    CommandOutcome copy(const QString& name) override;
    CommandOutcome show() override;

private:
    // Connects on first use; the failure when the store cannot be reached.
    std::optional<CommandOutcome> connectFailure();
    // The answer on every item in the list's name order, or why there is none.
    CommandOutcome onItems(
        const std::function<CommandOutcome(const ItemCollection&)>& answer);

    QString m_url;
    vba::LocaleProfile m_locale;
    std::unique_ptr<PgCounters> m_counters;
};

} // namespace tally
