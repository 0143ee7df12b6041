#pragma once
// The one error type of the backend layer (document database, accounts, file store, functions).
// code() is a short stable word the callers branch on: "not-found", "permission-denied",
// "unavailable", "aborted", "invalid-argument", "failed-precondition", "already-exists",
// "data-loss", "internal"; message() is a sentence for the log.

#include <QByteArray>
#include <QString>

#include <exception>

namespace vindral {

class BackendError : public std::exception
{
public:
    BackendError(QString code, QString message = {})
        : m_code(std::move(code))
        , m_message(message.isEmpty() ? m_code : std::move(message))
        , m_what((m_code + QStringLiteral(": ") + m_message).toUtf8())
    {
    }

    const QString &code() const noexcept { return m_code; }
    const QString &message() const noexcept { return m_message; }
    // "code: message", as text for logs.
    QString toString() const { return QString::fromUtf8(m_what); }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    QString m_message;
    QByteArray m_what;
};

} // namespace vindral
