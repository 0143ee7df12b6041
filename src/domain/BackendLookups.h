#pragma once
// The backend's own synchronous reads of its store, past the access rules: what the access rules
// (backend/AccessRules.h) take to decide for a function's caller, and the lookups a function makes
// beside that decision. For the backend's functions only, never a screen's.

#include "backend/AccessRules.h"

namespace vindral {

class Backend;

struct BackendLookups
{
    // A document by its path, as stored; none when it does not exist.
    static DocumentLookup documento(Backend &backend);
    // The documents of a collection whose field equals a value.
    static DocumentQuery ondeCampoIgual(Backend &backend);
};

} // namespace vindral
