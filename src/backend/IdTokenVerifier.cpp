/*
 * Reduces a request's bearer token to a caller or nullopt; a BackendError from the verifier counts
 * as a rejection, while an exception of another type passes on to the awaiting code.
 */
#include "backend/IdTokenVerifier.h"

#include "backend/BackendError.h"

namespace vindral {

QCoro::Task<std::optional<Identity>> authenticateRequest(HttpRequest request, IdTokenVerifier verify)
{
    const QString token = request.bearerToken();
    if (token.isEmpty() || !verify)
        co_return std::nullopt;
    try {
        Identity caller = co_await verify(token);
        if (!caller.isSignedIn())
            co_return std::nullopt;
        co_return caller;
    } catch (const BackendError &) {
        co_return std::nullopt;
    }
}

} // namespace vindral
