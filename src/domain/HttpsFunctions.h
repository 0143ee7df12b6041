#pragma once
// The backend's HTTPS functions as the signed-in user, without holding the backend: the address
// they answer at (the setting "functions_base_url", else the file store's address followed by
// "/functions") and a POST of {"data": ...} with the user's fresh ID token; for a function whose
// address and body its caller makes itself, the user's ID token and a POST of a body as given.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

class QUrl;

namespace vindral {

class DataContext;

class HttpsFunctions
{
public:
    // What the function answered: the HTTP status and the body.
    struct Answer
    {
        int status = 0;
        QByteArray body;
    };

    explicit HttpsFunctions(std::shared_ptr<const DataContext> context);

    // Someone is signed in to the backend of the moment.
    bool signedIn() const;
    // The functions' address without a trailing "/"; empty while there is no backend.
    QString address() const;
    // POSTs {"data": data} as JSON to "<address>/<name>" with the user's fresh ID token, waiting
    // at most `timeoutMs` on the context's clock. Throws std::runtime_error with the network's
    // error text when nothing answered and "tempo esgotado" when the wait ran out; the token's
    // BackendError when none could be had.
    QCoro::Task<Answer> post(QString name, QJsonObject data, qint64 timeoutMs) const;

    // The signed-in user's ID token, fresh when `forceRefresh`; throws the backend's error when
    // none can be had ("unavailable" while there is no backend).
    QCoro::Task<QString> idToken(bool forceRefresh = false) const;
    // POSTs `body` unchanged, as JSON, to `url` with `token` as the bearer, waiting at most
    // `timeoutMs` on the context's clock: none when the wait ran out (the request is then
    // aborted). Throws std::runtime_error with the network's error text when nothing answered.
    QCoro::Task<std::optional<Answer>> postJson(QUrl url, QString token, QByteArray body, qint64 timeoutMs) const;

private:
    std::shared_ptr<const DataContext> m_context;
};

} // namespace vindral
