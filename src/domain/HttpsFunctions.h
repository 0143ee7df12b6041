#pragma once
// The backend's HTTPS functions as the signed-in user, without holding the backend: the address
// they answer at (the setting "functions_base_url", else the file store's address followed by
// "/functions") and a POST of {"data": ...} with the user's fresh ID token.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>

#include <memory>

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
    QCoro::Task<Answer> post(QString name, QVariantMap data, qint64 timeoutMs) const;

private:
    std::shared_ptr<const DataContext> m_context;
};

} // namespace vindral
