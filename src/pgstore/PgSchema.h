#pragma once

#include "pgstore/PgConnection.h"
#include "support/Error.h"

namespace tally {

// The schema version this program writes and reads. A later version adds a
// row and migrates from the one it finds.
inline constexpr int PgSchemaVersion = 1;

// The channel every change is announced on, with the item's id as payload.
inline constexpr char PgChangeChannel[] = "tallyroll_changes";

// Creates the schema "tallyroll" with its tables in one transaction, and
// does nothing more when they are there: safe to run again and from two
// desks at once (an advisory lock orders them). Needs the right to create a
// schema in the database, or a schema "tallyroll" the role owns.
//   tallyroll.schema_version(version)               one row per version applied
//   tallyroll.items(id, position, name, value, copy_format)
//       value with a check for 0..2147483647; names may repeat, as in the file
//   tallyroll.journal(id, change_id, at, user_name, host, source, action, item_id, name,
//       copy_format, old_value, new_value, copy_text, old_name, old_copy_format)
//       change_id is the client's own id of the change: unique, so a change
//       is journalled once, and found again when its commit went unanswered
Status createPgSchema(PgConnection& connection);

// Fails with "run tallyroll store init" when the schema is missing, and
// when it is newer than this program.
Status checkPgSchema(PgConnection& connection);

} // namespace tally
