#include "pgstore/LibPq.h"

#include "support/LibrarySymbol.h"

namespace tally {

namespace {

LibPq load() {
    // The soname of libpq's stable interface; the handle stays open for the
    // program's life.
    void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    LibPq pq;
    if (!library)
        return pq;
    const bool found = resolveSymbol(library, "PQconninfoParse", pq.conninfoParse) &&
                       resolveSymbol(library, "PQconninfoFree", pq.conninfoFree) &&
                       resolveSymbol(library, "PQfreemem", pq.freemem) &&
                       resolveSymbol(library, "PQstatus", pq.status) &&
                       resolveSymbol(library, "PQconsumeInput", pq.consumeInput) &&
                       resolveSymbol(library, "PQprepare", pq.prepare) &&
                       resolveSymbol(library, "PQexecPrepared", pq.execPrepared) &&
                       resolveSymbol(library, "PQresultStatus", pq.resultStatus) &&
                       resolveSymbol(library, "PQresultErrorField", pq.resultErrorField) &&
                       resolveSymbol(library, "PQntuples", pq.ntuples) &&
                       resolveSymbol(library, "PQnfields", pq.nfields) &&
                       resolveSymbol(library, "PQgetvalue", pq.getvalue) &&
                       resolveSymbol(library, "PQgetlength", pq.getlength) &&
                       resolveSymbol(library, "PQclear", pq.clear);
    if (!found)
        pq = LibPq{};
    return pq;
}

} // namespace

Error libPqMissing() {
    return {err::FileError,
            QStringLiteral("библиотека libpq.so.5 (пакет libpq5) не загружается: хранилище "
                           "PostgreSQL недоступно")};
}

const LibPq* libPq() {
    static const LibPq loaded = load();
    return loaded.clear ? &loaded : nullptr;
}

} // namespace tally
