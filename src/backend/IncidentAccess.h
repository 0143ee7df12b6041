#pragma once
// Who reads a project's incident, as the incidents' access rule decides it, for the backend
// functions that answer about an incident (backend/rules/OcorrenciasRules.cpp).

#include "backend/AccessRules.h"

namespace vindral::access {

// The caller may read the incident `ocorrencia` of project `obraId`: its staff (owner, managers,
// team) and the super administrator read every incident; its client those they wrote, those
// naming their uid or verified address, and those visible to the client ("Publico").
bool mayReadIncident(const QString &obraId, const docdb::Fields &ocorrencia, const Identity &caller,
                     const DocumentLookup &lookup, const AccessPolicy &policy);

} // namespace vindral::access
