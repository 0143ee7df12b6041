#pragma once
// TicketSuporte: a support request, one document of `tickets_suporte` created with a generated
// id: a technical or finance ticket, or a suggestion. Filed by the help centre and the client
// area, read by their author and the support desk, whose only change is `status`.

#include "domain/RecordCodec.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vindral {

struct TicketSuporte
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(QString id_usuario MEMBER uidUsuario)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString nome_usuario MEMBER nomeUsuario)
    Q_PROPERTY(std::optional<QDateTime> data_envio MEMBER dataEnvio)
    Q_PROPERTY(std::optional<QString> email MEMBER email)
    Q_PROPERTY(QString tipo MEMBER tipo)
    Q_PROPERTY(std::optional<QString> assunto MEMBER assunto)
    Q_PROPERTY(std::optional<QString> descricao MEMBER descricao)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(std::optional<QDateTime> data_criacao MEMBER dataCriacao)
    Q_PROPERTY(QString origem_atendimento MEMBER origemAtendimento)
    Q_CLASSINFO("id_usuario", "fallback=usuario_id also=uid,usuarioId")
    Q_CLASSINFO("nome_usuario", "read-only")
    Q_CLASSINFO("data_envio", "read-only")
    Q_CLASSINFO("assunto", "none-as-empty")
    Q_CLASSINFO("descricao", "none-as-empty")
    Q_CLASSINFO("data_criacao", "server-time also=createdAt")

public:
    static inline const QString Colecao = QStringLiteral("tickets_suporte");

    static inline const QString Tecnico = QStringLiteral("tecnico");
    static inline const QString Financeiro = QStringLiteral("financeiro");
    static inline const QString Sugestao = QStringLiteral("sugestao");
    static inline const QString Aberto = QStringLiteral("aberto");
    static inline const QString Resolvido = QStringLiteral("resolvido");

    static inline const QString AssuntoSugestaoApp = QStringLiteral("Ideia / Sugestão (Via App)");
    static inline const QString OrigemCentralAjuda = QStringLiteral("App / Central de Ajuda");
    static inline const QString NomePadraoCentralAjuda = QStringLiteral("Usuário");
    // The client area's suggestion form.
    static inline const QString AssuntoSugestaoCliente = QStringLiteral("Ideia / Sugestão (Área do Cliente)");
    static inline const QString OrigemAreaCliente = QStringLiteral("App / Área do Cliente");
    static inline const QString NomePadraoCliente = QStringLiteral("Cliente");

    // The longest description a ticket and a suggestion take.
    static constexpr int LimiteTicket = 3000;
    static constexpr int LimiteSugestao = 2000;
    // The client area's message field takes more than its hint says.
    static constexpr int LimiteSugestaoCliente = 5000;

    QString id;
    // The author's uid, stored under three keys (id_usuario, uid, usuarioId); older requests
    // name it `usuario_id`.
    QString uidUsuario;
    QString nome;
    // The name and the time under the older keys; empty or none when absent.
    QString nomeUsuario;
    std::optional<QDateTime> dataEnvio;
    // None: stored as null (an account without an address).
    std::optional<QString> email;
    // A request without `tipo` counts as a technical ticket.
    QString tipo = Tecnico;
    // False when the request has no `tipo` (the support desk's rows then show it as finance).
    bool tipoGravado = false;
    // None when absent or null (the details then say so); an empty text stays empty.
    std::optional<QString> assunto;
    std::optional<QString> descricao;
    // Empty when absent; a new request is "aberto".
    QString status;
    // None while the server has not set it.
    std::optional<QDateTime> dataCriacao;
    QString origemAtendimento;

    // A new request of the user, open.
    static TicketSuporte novo(const QString &uid, const QString &nome, const std::optional<QString> &email,
                              const QString &tipo, const QString &assunto, const QString &descricao,
                              const QString &origem);
    // A stored request (records::decode) and whether it has a `tipo`. records::encode writes the
    // twelve keys a new request is filed with: both time keys the server time, `email` null when
    // there is none.
    static TicketSuporte fromDocument(const QString &id, const docdb::Fields &dados);

    bool aberto() const { return status == Aberto; }
};

} // namespace vindral
