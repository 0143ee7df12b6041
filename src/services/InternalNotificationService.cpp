#include "services/InternalNotificationService.h"

#include "backend/Backend.h"
#include "domain/DataContext.h"
#include "domain/notificacoes/NotificacoesRepository.h"
#include "services/PapelMembro.h"
#include "services/ErrorMessage.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcNotificacoes, "vindral.notifications")

namespace {

QString primeiroTexto(const QVariantMap &map, std::initializer_list<const char *> chaves)
{
    for (const char *chave : chaves) {
        const QString valor = map.value(QLatin1String(chave)).toString();
        if (!valor.isEmpty())
            return valor;
    }
    return {};
}

} // namespace

bool InternalNotificationService::isCliente(const QVariantMap &grant)
{
    if (grant.value(QStringLiteral("papel")).toString().toLower() == PapelMembro::Cliente)
        return true;
    return PapelMembro::rotuloDeCliente(primeiroTexto(grant, {"funcao", "funcao_exibicao"}));
}

QCoro::Task<> InternalNotificationService::enviarAlerta(Backend &backend, QString obraId, QString titulo,
                                                        QString mensagem, QString tipo)
{
    try {
        const std::optional<AuthUser> &usuario = backend.auth().currentUser();
        if (!usuario)
            co_return;
        const QString remetente = usuario->uid;
        if (obraId.isEmpty() || obraId.contains(QLatin1Char('/')))
            throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador de obra inválido: ") + obraId);

        const docdb::Database db = backend.db();
        const docdb::DocumentReference obra = db.collection(QStringLiteral("obras")).doc(obraId);
        auto leituraObra = obra.get();
        const docdb::DocumentSnapshot documento = co_await leituraObra;
        if (!documento.exists())
            co_return;
        const QString dono = primeiroTexto(documento.data(), {"usuario_id", "uid_proprietario", "uid"});

        auto leituraMembros = obra.collection(QStringLiteral("membros")).get();
        const docdb::QuerySnapshot membros = co_await leituraMembros;

        // In order of first appearance, each recipient once.
        QStringList destinatarios;
        if (!dono.isEmpty() && dono != remetente)
            destinatarios.append(dono);
        for (const docdb::DocumentSnapshot &membro : membros.docs()) {
            const QVariantMap grant = membro.data();
            const QString uid = grant.value(QStringLiteral("uid")).toString();
            if (isCliente(grant) && !uid.isEmpty() && uid != remetente && !destinatarios.contains(uid))
                destinatarios.append(uid);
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
        auto gravacao = NotificacoesRepository(DataContext::over(db, backend.clock())).enviar(notificacoes);
        co_await gravacao;
        qCInfo(lcNotificacoes).noquote()
            << QStringLiteral("🔔 Notificações RDO/Global entregues para %1 membro(s) (Dono/Clientes).").arg(destinatarios.size());
    } catch (const std::exception &e) {
        qCWarning(lcNotificacoes).noquote() << QStringLiteral("❌ Erro no InternalNotificationService: ") + errorMessage(e);
    }
}

} // namespace vindral
