#pragma once
// In-app notifications of project events (a new daily report, a new finance entry): one document
// of `notificacoes` per recipient, written in one batch. The recipients are the project's owner
// and its client members, never the sender.

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace vindral {

class DataContext;
struct AcessoMembro;

class InternalNotificationService
{
public:
    // Notifies the owner and the client members of the project, read and written through the
    // repositories of `data` as the signed-in `remetente` (none: nothing is sent). Never fails:
    // problems are logged. Callers do not wait for it.
    static QCoro::Task<> enviarAlerta(std::shared_ptr<const DataContext> data, QString remetente, QString obraId,
                                      QString titulo, QString mensagem, QString tipo);

    // An access grant of a client: `papel` "cliente", or a function label naming a client.
    static bool isCliente(const AcessoMembro &grant);
};

} // namespace vindral
