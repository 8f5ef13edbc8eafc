#include "pgstore/LibPq.h"

#include <dlfcn.h>

namespace tally {

namespace {

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

LibPq load() {
    // The soname of libpq's stable interface; the handle stays open for the
    // program's life.
    void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    LibPq pq;
    if (!library)
        return pq;
    const bool found =
        resolve(library, "PQconninfoParse", pq.conninfoParse) &&
        resolve(library, "PQconninfoFree", pq.conninfoFree) &&
        resolve(library, "PQfreemem", pq.freemem) && resolve(library, "PQstatus", pq.status) &&
        resolve(library, "PQconsumeInput", pq.consumeInput) &&
        resolve(library, "PQprepare", pq.prepare) &&
        resolve(library, "PQexecPrepared", pq.execPrepared) &&
        resolve(library, "PQresultStatus", pq.resultStatus) &&
        resolve(library, "PQresultErrorField", pq.resultErrorField) &&
        resolve(library, "PQntuples", pq.ntuples) && resolve(library, "PQnfields", pq.nfields) &&
        resolve(library, "PQgetvalue", pq.getvalue) &&
        resolve(library, "PQgetlength", pq.getlength) && resolve(library, "PQclear", pq.clear);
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
