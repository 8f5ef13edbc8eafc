#pragma once

#include "pgstore/PgConnection.h"
#include "store/ItemOperation.h"
#include "store/Items.h"
#include "support/Error.h"
#include "vba/LocaleProfile.h"

#include <QSet>
#include <QString>
#include <QUuid>
#include <QVector>
#include <chrono>
#include <memory>
#include <optional>

namespace tally {

// An item on the server with its id there: the RowId an ItemOperation on
// this store addresses.
struct PgRow {
    ItemCollection::RowId id = 0;
    NumberItem item;
};

// The items alone, in the same order.
QVector<NumberItem> itemsOf(const QVector<PgRow>& rows);

// The counters on a PostgreSQL server with the schema in place. The change
// operations are the file store's (ItemOperation), each one transaction in
// the server: the row locked and changed by the server's own arithmetic, its
// journal row, the notification to the other desks, the commit; what apply
// reports is what that transaction committed.
//
// Every change carries an id of the caller's (a UUID) that its journal row
// keeps, unique. When the answer to COMMIT is lost, apply reconnects, makes
// sure the old connection's server process has ended, and looks for that
// row: the change is reported done only if it is there. Applying the same
// change id again after a failure first looks for the row too, so a retry
// never applies a change twice.
class PgCounters {
public:
    // How long a change in doubt waits for the server to come back.
    static constexpr std::chrono::milliseconds InDoubtPatience{30000};

    // Connects and checks the schema. source is the journal's word for
    // where the changes come from ("command-line"); empty, each operation's
    // own (ItemOperation::source: the window's and the scripts' changes).
    // Every connection, the first and each one after a loss, waits at most
    // connectTimeout seconds unless the URL says otherwise.
    static Result<std::unique_ptr<PgCounters>> open(const QString& url,
                                                   vba::LocaleProfile locale,
                                                   QString source,
                                                   int connectTimeout = DefaultConnectTimeout);

    // Every item in list position order; the rows carrying exactly the name.
    Result<QVector<PgRow>> rows();
    Result<QVector<PgRow>> rowsNamed(const QString& name);

    // The operation as one transaction (see the class comment). op.row is
    // the item's id on the server.
    Result<ChangeResult> apply(const ItemOperation& op, const QUuid& changeId);

    // Puts a data file's items in place of an empty list, or of any list
    // with replace; one transaction, a journal row for each item. Refuses
    // a list that is not empty without replace.
    Status importItems(const QVector<NumberItem>& items, bool replace);

    const QString& host() const { return m_host; }
    void setInDoubtPatience(std::chrono::milliseconds patience) { m_patience = patience; }

private:
    PgCounters(QString url, std::unique_ptr<PgConnection> connection, vba::LocaleProfile locale,
               QString source, int connectTimeout);

    // A new connection when the last one was lost.
    Status connected();
    Result<QVector<PgRow>> select(const QString& sql, const QString& name);
    // One attempt; commitSent tells whether COMMIT went out.
    Result<ChangeResult> applyOnce(const ItemOperation& op, const QUuid& changeId,
                                   bool& commitSent);
    // Whether the change in doubt committed: its result when it did.
    Result<std::optional<ChangeResult>> settle(const QUuid& changeId);

    QString m_url;
    QString m_host;
    std::unique_ptr<PgConnection> m_connection;
    vba::LocaleProfile m_locale;
    QString m_source;
    int m_connectTimeout = DefaultConnectTimeout;
    std::chrono::milliseconds m_patience = InDoubtPatience;
    // Changes whose commit went unanswered, with the server process that
    // served them, until the server tells whether they committed.
    QHash<QUuid, PgConnection::Backend> m_inDoubt;
};

} // namespace tally
