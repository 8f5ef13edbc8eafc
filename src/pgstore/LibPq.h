#pragma once

#include "support/Error.h"

#include <libpq-fe.h>

namespace tally {

// libpq, loaded the first time the PostgreSQL store needs it rather than
// linked: a program on the data file never maps it and the TLS, Kerberos
// and LDAP libraries it brings, several MiB and milliseconds at every start.
// Qt SQL's PostgreSQL driver loads the same library when it connects.
struct LibPq {
    decltype(&PQconninfoParse) conninfoParse = nullptr;
    decltype(&PQconninfoFree) conninfoFree = nullptr;
    decltype(&PQfreemem) freemem = nullptr;
    decltype(&PQstatus) status = nullptr;
    decltype(&PQconsumeInput) consumeInput = nullptr;
    decltype(&PQprepare) prepare = nullptr;
    decltype(&PQexecPrepared) execPrepared = nullptr;
    decltype(&PQresultStatus) resultStatus = nullptr;
    decltype(&PQresultErrorField) resultErrorField = nullptr;
    decltype(&PQntuples) ntuples = nullptr;
    decltype(&PQnfields) nfields = nullptr;
    decltype(&PQgetvalue) getvalue = nullptr;
    decltype(&PQgetlength) getlength = nullptr;
    decltype(&PQclear) clear = nullptr;
};

// The library with every function found, or null when it cannot be loaded.
const LibPq* libPq();
// The failure when it cannot, in the program's words.
Error libPqMissing();

} // namespace tally
