/*
 * Turns one project event into a batch of notification documents. The project record gives the
 * owner, the access grants give the client members, and both merge into one list of user ids
 * without the sender, from which one Notificacao per id is built and handed over in a single call.
 * The reads and the write are awaited in that order inside one try block, so a std::exception from
 * any of them ends as a log line.
 */
#include "services/InternalNotificationService.h"

#include "backend/BackendError.h"
#include "domain/DataContext.h"
#include "domain/notificacoes/NotificacoesRepository.h"
#include "domain/obras/AcessoMembro.h"
#include "domain/obras/MembrosRepository.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObrasRepository.h"
#include "services/ErrorMessage.h"
#include "services/PapelMembro.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcNotificacoes, "vindral.notifications")

namespace {

// The first of the texts that is not empty.
QString primeiroTexto(std::initializer_list<QString> textos)
{
    for (const QString &t : textos)
        if (!t.isEmpty())
            return t;
    return {};
}

} // namespace

bool InternalNotificationService::isCliente(const AcessoMembro &grant)
{
    if (grant.papel.toLower() == PapelMembro::Cliente)
        return true;
    // The display label counts just when `funcao` is empty: a grant with another function there is
    // not a client on the strength of `funcaoExibicao`.
    return PapelMembro::rotuloDeCliente(primeiroTexto({grant.funcao, grant.funcaoExibicao}));
}

// The parameters are taken by value because the coroutine outlives the call: references to a
// caller's strings could dangle after the first suspension.
QCoro::Task<> InternalNotificationService::enviarAlerta(std::shared_ptr<const DataContext> data, QString remetente,
                                                        QString obraId, QString titulo, QString mensagem, QString tipo)
{
    try {
        if (!data || remetente.isEmpty())
            co_return;
        // Thrown inside the try, so a bad id is logged by the handler below and nothing is read.
        if (obraId.isEmpty() || obraId.contains(QLatin1Char('/')))
            throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador de obra inválido: ") + obraId);

        const ObrasRepository obras(data);
        auto leituraObra = obras.read(obraId);
        const auto obra = co_await leituraObra;
        if (!obra)
            co_return;
        // First filled field wins; with all three empty there is no owner and the clients alone
        // are notified.
        const QString dono = primeiroTexto({obra->texto(Obra::Chave::usuarioId), obra->texto(Obra::Chave::uidProprietario),
                                            obra->texto(Obra::Chave::uid)});

        const MembrosRepository membros(data);
        auto leituraMembros = membros.grants(obraId);
        const QList<AcessoMembro> grants = co_await leituraMembros;

        // In order of first appearance, each recipient once.
        QStringList destinatarios;
        if (!dono.isEmpty() && dono != remetente)
            destinatarios.append(dono);
        // With sender A as owner and client grants B, B, C, the list becomes B, C.
        for (const AcessoMembro &grant : grants) {
            if (isCliente(grant) && !grant.uid.isEmpty() && grant.uid != remetente && !destinatarios.contains(grant.uid))
                destinatarios.append(grant.uid);
        }
        if (destinatarios.isEmpty()) {
            qCInfo(lcNotificacoes).noquote()
                << QStringLiteral("ℹ️ Nenhum destinatário (Cliente ou Dono) encontrado para esta notificação.");
            co_return;
        }

        QList<Notificacao> notificacoes;
        for (const QString &uid : std::as_const(destinatarios)) {
            Notificacao n;
            n.obraId = obraId;
            n.usuarioId = uid;
            n.titulo = titulo;
            n.mensagem = mensagem;
            n.tipo = tipo;
            n.enviadoPor = remetente;
            notificacoes.append(n);
        }
        auto gravacao = NotificacoesRepository(data).enviar(notificacoes);
        co_await gravacao;
        qCInfo(lcNotificacoes).noquote()
            << QStringLiteral("🔔 Notificações RDO/Global entregues para %1 membro(s) (Dono/Clientes).").arg(destinatarios.size());
    } catch (const std::exception &e) {
        qCWarning(lcNotificacoes).noquote() << QStringLiteral("❌ Erro no InternalNotificationService: ") + errorMessage(e);
    }
}

} // namespace vindral
