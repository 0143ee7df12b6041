#pragma once
// Notificacao: an in-app notification to one user, a document of `notificacoes` (the home's bell)
// or of `notificacoes_obra` (a project's notifications the client area lists too), with a
// generated id. Project events are written by the application (nine keys; an incident's also
// name the incident, `referencia_id`); the backend's functions add an archive's address
// (`link_acao`); a system message to its own sender carries neither project nor sender; the
// recipient marks it read (`lida`) and its download used (`download_usado`).

#include "domain/RecordCodec.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vindral {

struct Notificacao
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(QString obra_id MEMBER obraId)
    Q_PROPERTY(QString usuario_id MEMBER usuarioId)
    Q_PROPERTY(std::optional<QString> titulo MEMBER titulo)
    Q_PROPERTY(QString mensagem MEMBER mensagem)
    Q_PROPERTY(QString tipo MEMBER tipo)
    Q_PROPERTY(bool lida MEMBER lida)
    Q_PROPERTY(std::optional<QDateTime> data MEMBER data)
    Q_PROPERTY(QString enviado_por MEMBER enviadoPor)
    Q_PROPERTY(QString link_acao MEMBER linkAcao)
    Q_PROPERTY(bool download_usado MEMBER downloadUsado)
    Q_PROPERTY(QString referencia_id MEMBER referenciaId)
    Q_PROPERTY(std::optional<QDateTime> data_criacao MEMBER dataCriacao)
    Q_CLASSINFO("titulo", "none-as-empty")
    Q_CLASSINFO("lida", "bool-only")
    Q_CLASSINFO("data", "server-time")
    Q_CLASSINFO("link_acao", "omit-empty")
    Q_CLASSINFO("download_usado", "bool-only read-only")
    Q_CLASSINFO("referencia_id", "omit-empty")
    Q_CLASSINFO("data_criacao", "server-time")

public:
    static inline const QString Colecao = QStringLiteral("notificacoes");
    static inline const QString ColecaoObra = QStringLiteral("notificacoes_obra");

    // The keys a new notification is written with, besides the recipient, title, message, kind
    // and `lida`, as each writer has always stored them.
    enum class Forma {
        // A project event: `obra_id`, `data`, `data_criacao` and `enviado_por`.
        Evento,
        // A project event the backend writes without a sender: `obra_id`, `data`, `data_criacao`.
        EventoSemRemetente,
        // A message of the system to its own user: `data_criacao` only.
        Sistema,
        // The super administrator's direct message to one user: `data` only, no project and no
        // sender.
        Direta,
    };

    QString id;
    QString obraId;
    QString usuarioId;
    // None when absent or null (the bell's list then shows its default title).
    std::optional<QString> titulo;
    QString mensagem;
    QString tipo;
    // Only the stored boolean true counts as read.
    bool lida = false;
    // None while the server has not set it.
    std::optional<QDateTime> data;
    QString enviadoPor;
    // The address of a file the backend prepared; empty when none.
    QString linkAcao;
    // Only the stored boolean true counts as used.
    bool downloadUsado = false;
    // The incident the notification is about; empty when none (not written then).
    QString referenciaId;
    Forma forma = Forma::Evento;
    // The moment of creation; none while absent or not a timestamp.
    std::optional<QDateTime> dataCriacao;

    // The stamp the panels order and label by: `data_criacao`, else `data`.
    std::optional<QDateTime> carimbo() const { return dataCriacao ? dataCriacao : data; }

    // A message of the system to its own user (`tipo` "sistema").
    static Notificacao doSistema(const QString &uid, const QString &titulo, const QString &mensagem);
    // The super administrator's direct message (`tipo` "admin_msg").
    static Notificacao mensagemDireta(const QString &uid, const QString &titulo, const QString &mensagem);
    // A new notification's document: the keys of its form (`lida` false, `data` and
    // `data_criacao` the server time), with `link_acao` and `referencia_id` when set.
    docdb::Fields toDocument() const;

    bool operator==(const Notificacao &) const = default;
};

} // namespace vindral
