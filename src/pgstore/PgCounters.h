#pragma once

#include "pgstore/PgConnection.h"
#include "store/Items.h"
#include "store/ValueRule.h"
#include "support/Error.h"
#include "vba/LocaleProfile.h"

#include <QString>
#include <QVector>
#include <memory>

namespace tally {

// The channel every change is announced on, with the item's id as payload.
inline constexpr char PgChangeChannel[] = "tallyroll_changes";

// What a step did on the server.
struct PgStep {
    enum class Outcome {
        Stepped,       // item holds the value the transaction committed
        NoSuchItem,    // no item carries the name
        AmbiguousName, // nameCount items carry it: nothing changed
        CannotStep,    // at 0 or 2147483647: nothing changed
    };
    Outcome outcome = Outcome::Stepped;
    int nameCount = 0;
    NumberItem item;
    // The value through the copy format; empty (and copyFailed set) when
    // the format does not render it: the step is committed all the same.
    QString copyText;
    Error copyFailed;
};

// The counters on a PostgreSQL server with the schema in place. Every change
// is one transaction in the server: the row locked and changed by the
// server's own arithmetic, its journal row, the notification to the other
// desks, the commit; what it reports is what that transaction committed.
class PgCounters {
public:
    // Connects and checks the schema.
    static Result<std::unique_ptr<PgCounters>> open(const QString& url,
                                                   vba::LocaleProfile locale);

    // The items in list position order.
    Result<QVector<NumberItem>> items();

    // Raise or lower the item named exactly so by one. source is the
    // journal's word for where the step came from ("command-line").
    Result<PgStep> step(const QString& name, StepDirection direction, const QString& source);

    // Puts a data file's items in place of an empty list, or of any list
    // with replace; one transaction. Refuses a list that is not empty
    // without replace.
    Status importItems(const QVector<NumberItem>& items, bool replace);

    const QString& host() const { return m_connection->host(); }

private:
    PgCounters(std::unique_ptr<PgConnection> connection, vba::LocaleProfile locale);

    std::unique_ptr<PgConnection> m_connection;
    vba::LocaleProfile m_locale;
};

} // namespace tally
