#pragma once

#include "pgstore/PgTransaction.h"
#include "store/ItemOperation.h"
#include "support/Error.h"
#include "vba/LocaleProfile.h"

#include <QUuid>

namespace tally {

namespace err {
// A change whose id the journal holds already: it committed before, and is
// not applied again (vbObjectError + 20).
inline constexpr qint32 PgChangeRepeated = -2147221484;
} // namespace err

// Who and what a journal row records beside the change itself.
struct PgChangeContext {
    QUuid changeId;
    QString source; // "command-line", "window", ...
    const vba::LocaleProfile& locale;
};

// The statements of one operation inside the open transaction: the change
// by the server's own arithmetic (no value read and written back by the
// client), then, when something changed, its journal row and the
// notification, in one statement. Names and formats go only as bound
// values. The caller commits a result that changed something. A change id
// the journal holds already fails with err::PgChangeRepeated, for the caller
// to roll back and report what that change did.
Result<ChangeResult> runOperation(PgTransaction& transaction, const ItemOperation& op,
                                  const PgChangeContext& context);

// A step in one statement, committed as it runs: the row changed, its
// journal row (and the copy's, when the step copies) written and the other
// desks notified, all on the condition that the row still holds the value
// and copy format the caller showed, for which the caller's copy text was
// rendered. One round trip in place of a transaction's four; nothing when
// the row is not as shown (another desk changed it, a bound, gone), for the
// caller to take the transaction's way. As there: a change id the journal
// holds already fails with err::PgChangeRepeated. statementSent tells a
// failure after the statement left, when only the server knows.
Result<std::optional<ChangeResult>> stepAsShown(PgConnection& connection, const ItemOperation& op,
                                                const PgChangeContext& context,
                                                bool& statementSent);

// A journal row for each item an import put in place.
Status journalImported(PgTransaction& transaction, ItemCollection::RowId id,
                       const NumberItem& item, const PgChangeContext& context);

// The result a journalled change reported, from its journal row: the change
// in doubt committed after all. Nothing when no row carries the id.
Result<std::optional<ChangeResult>> journalledChange(PgConnection& connection,
                                                     const QUuid& changeId);

} // namespace tally
