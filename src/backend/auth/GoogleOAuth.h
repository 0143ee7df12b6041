#pragma once
// Google sign-in for a desktop application: OAuth 2.0 authorization code with PKCE (S256) and a
// redirect to a one-off listener on 127.0.0.1, scopes "email" and "profile". The client id, the
// optional client secret and the three endpoints are deployment settings; opening the browser is
// given by the caller so that the backend does not depend on the desktop.

#include "backend/Settings.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>

namespace vindral {

class Clock;

// What the browser step of a sign-in brings back: the one-use code and what redeeming it needs.
struct GoogleAuthorization
{
    QString code;
    QString codeVerifier;
    QString redirectUri;
};

struct GoogleProfile
{
    QString email;
    bool emailVerified = false;
    QString name;
    QString picture;
};

class GoogleOAuth
{
public:
    // True when the system accepted to open the address.
    using BrowserOpener = std::function<QCoro::Task<bool>(QUrl)>;

    // How long the listener waits for the browser to come back.
    static constexpr qint64 kRedirectWaitMs = 5 * 60 * 1000;

    GoogleOAuth(const Settings &settings, Clock &clock);

    bool isConfigured() const { return !m_clientId.isEmpty(); }

    // The profile of the account the user chose. Errors: "operation-not-allowed" (no client id or
    // no browser), "canceled" (the user declined or never came back), "invalid-credential" (wrong
    // state, refused code, unusable answer), "network-request-failed".
    QCoro::Task<GoogleProfile> signIn(BrowserOpener openBrowser);

    // The two halves of signIn(), for a sign-in whose code is redeemed by the team server (which
    // holds the client secret): the browser step on the user's machine, for the given client id
    // (this one's when empty)...
    QCoro::Task<GoogleAuthorization> authorize(BrowserOpener openBrowser, QString clientId = {});
    // ... and the exchange of its code for the account's profile.
    QCoro::Task<GoogleProfile> exchange(GoogleAuthorization authorization);

private:
    QString m_clientId;
    QString m_clientSecret;
    QUrl m_authorizationEndpoint;
    QUrl m_tokenEndpoint;
    QUrl m_userinfoEndpoint;
    Clock &m_clock;
};

} // namespace vindral
