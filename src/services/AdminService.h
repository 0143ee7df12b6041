#pragma once
// AdminService: the administration console's writes that reach other users: a direct in-app
// message to one user (`notificacoes`, `tipo` "admin_msg"), which the recipient's bell shows.

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace vindral {

class DataContext;

class AdminService
{
public:
    explicit AdminService(std::shared_ptr<const DataContext> data);

    // Adds the message for `uid` (the text as given, not trimmed) and completes once the
    // database accepted it; its refusal or failure is thrown to the caller.
    QCoro::Task<> enviarNotificacao(QString mensagem, QString titulo, QString uid) const;

private:
    std::shared_ptr<const DataContext> m_data;
};

} // namespace vindral
