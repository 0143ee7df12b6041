#pragma once
// What the start-up screens (first verification, e-mail verification, terms acceptance) use of
// the rest of the application, as replaceable operations: the application wires them to the
// backend and the services, a test replaces the ones it needs to control (a read that hangs, an
// access gate that only counts).

#include "backend/auth/AuthUser.h"
#include "backend/docdb/Database.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace vindral {

class AppContext;
class AppLocalizations;
class Clock;
class MessageBarService;
class Navigator;

struct InicioDependencies
{
    Clock *clock = nullptr;
    Navigator *navigator = nullptr;
    MessageBarService *messages = nullptr;

    // The signed-in user as last known locally; none when signed out.
    std::function<std::optional<AuthUser>()> currentUser;
    // True when the network is reachable; a failure counts as online.
    std::function<QCoro::Task<bool>()> checkConnectivity;
    // Reads the signed-in user's fields again from the accounts backend.
    std::function<QCoro::Task<>()> reloadUser;
    // usuarios/{uid} from the given source; none when the document does not exist.
    std::function<QCoro::Task<std::optional<QVariantMap>>(QString uid, docdb::Source source)> readUserDocument;
    // Records the acceptance of the terms in usuarios/{uid} (an update: fails without a document).
    std::function<QCoro::Task<>(QString uid)> acceptTerms;
    // Chooses the user's home and opens it, unless the calling page (pageId) is gone meanwhile.
    std::function<QCoro::Task<>(int pageId, AuthUser user)> accessGate;
    // Sends the verification e-mail again: none when sent (or when the wait ran out), else the
    // error's text.
    std::function<QCoro::Task<std::optional<QString>>(QString email)> resendVerificationEmail;
    std::function<QCoro::Task<>()> logout;
    // The text catalogue of the user's locale.
    std::function<const AppLocalizations &()> textos;

    // The operations of the running application.
    static InicioDependencies fromApp(AppContext &app);
};

} // namespace vindral
