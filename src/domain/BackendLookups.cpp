/*
 * Wraps two reads of the backend's store as callables for later use. Each captures a bare pointer
 * to the store and owns nothing, so the store must outlive them.
 */
#include "domain/BackendLookups.h"

#include "backend/Backend.h"
#include "backend/docdb/Database.h"

namespace vindral {

DocumentLookup BackendLookups::documento(Backend &backend)
{
    docdb::DocumentStore *store = &backend.store();
    return [store](const QString &path) { return store->lookup(path); };
}

DocumentQuery BackendLookups::ondeCampoIgual(Backend &backend)
{
    docdb::DocumentStore *store = &backend.store();
    return [store](const QString &collection, const QString &field, const QVariant &value) {
        return store->documentsWhere(collection, field, value);
    };
}

} // namespace vindral
