#pragma once
// Checking the ID token a client sends as "Authorization: Bearer <token>". The accounts service
// provides the verifier; the file store's upload endpoint and the HTTPS functions take it as a
// plain function so that they do not depend on how accounts are kept.

#include "backend/Identity.h"
#include "backend/LocalServer.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vindral {

// Resolves an ID token to its user; throws BackendError when the token is malformed, expired or
// forged.
using IdTokenVerifier = std::function<QCoro::Task<Identity>(QString token)>;

// The caller of an HTTP request: nullopt when the request carries no bearer token or the verifier
// rejects it (the endpoint then answers 401).
QCoro::Task<std::optional<Identity>> authenticateRequest(HttpRequest request, IdTokenVerifier verify);

} // namespace vindral
