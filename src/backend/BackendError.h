#pragma once
// The error every backend operation throws: a stable code ("not-found", "permission-denied",
// "unavailable", "invalid-argument", "wrong-password", ...) and a human-readable message.

#include <QString>

#include <exception>

namespace vindral {

class BackendError : public std::exception
{
public:
    BackendError(QString code, QString message = {})
        : m_code(std::move(code))
        , m_message(message.isEmpty() ? m_code : std::move(message))
        , m_what(QStringLiteral("[%1] %2").arg(m_code, m_message).toUtf8())
    {
    }

    const QString &code() const noexcept { return m_code; }
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    QString m_message;
    QByteArray m_what;
};

} // namespace vindral
