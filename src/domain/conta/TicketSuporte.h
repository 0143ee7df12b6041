#pragma once
// TicketSuporte: a support request, one document of `tickets_suporte` created with a generated
// id: a technical or finance ticket, or a suggestion. Filed by the help centre and the client
// area, read by their author and the support desk, whose only change is `status`.

#include "backend/docdb/Fields.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vindral {

struct TicketSuporte
{
    static inline const QString Colecao = QStringLiteral("tickets_suporte");

    struct Chave
    {
        static inline const QString idUsuario = QStringLiteral("id_usuario");
        static inline const QString uid = QStringLiteral("uid");
        static inline const QString usuarioId = QStringLiteral("usuarioId");
        static inline const QString nome = QStringLiteral("nome");
        static inline const QString email = QStringLiteral("email");
        static inline const QString tipo = QStringLiteral("tipo");
        static inline const QString assunto = QStringLiteral("assunto");
        static inline const QString descricao = QStringLiteral("descricao");
        static inline const QString status = QStringLiteral("status");
        static inline const QString dataCriacao = QStringLiteral("data_criacao");
        static inline const QString createdAt = QStringLiteral("createdAt");
        static inline const QString origemAtendimento = QStringLiteral("origem_atendimento");
        // Older requests name their author and time under these keys.
        static inline const QString usuarioIdAntigo = QStringLiteral("usuario_id");
        static inline const QString nomeUsuario = QStringLiteral("nome_usuario");
        static inline const QString dataEnvio = QStringLiteral("data_envio");
    };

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
    static TicketSuporte fromDocument(const QString &id, const docdb::Fields &dados);
    // The twelve keys a request is filed with (it is written once): both time keys the server
    // time, `email` null when there is none.
    docdb::Fields toDocument() const;

    bool aberto() const { return status == Aberto; }
};

} // namespace vindral
