#pragma once
// AcessoMembro: the access grant of a project member with an account, the document
// obras/{obraId}/membros/{uid}. Always written as a merge, so a later grant keeps the tool-store
// permission that only the tool store writes.

#include "domain/RecordCodec.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vindral {

struct AcessoMembro
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(QString uid MEMBER uid)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString papel MEMBER papel)
    Q_PROPERTY(QString funcao_exibicao MEMBER funcaoExibicao)
    Q_PROPERTY(QString funcao MEMBER funcao)
    Q_PROPERTY(QDateTime data_entrada MEMBER dataEntrada)
    Q_PROPERTY(bool ativo MEMBER ativo)
    Q_PROPERTY(std::optional<bool> permissao_almoxarifado MEMBER permissaoAlmoxarifado)
    Q_CLASSINFO("nome", "read-only")
    Q_CLASSINFO("funcao", "read-only")
    Q_CLASSINFO("data_entrada", "server-time")
    Q_CLASSINFO("ativo", "null-false")
    Q_CLASSINFO("permissao_almoxarifado", "bool-only omit-empty")

public:
    static inline const QString PapelCliente = QStringLiteral("cliente");
    static inline const QString PapelColaborador = QStringLiteral("colaborador");
    static inline const QString PapelGestor = QStringLiteral("gestor");

    // The document's id: the member's uid (read; the grant's path names it).
    QString id;
    QString uid;
    QString email; // lower case, trimmed
    // A name some grants carry; read, never written.
    QString nome;
    QString papel;
    QString funcaoExibicao;
    // The function label older grants stored under `funcao`; read, never written.
    QString funcao;
    QDateTime dataEntrada; // invalid: the server time of the write
    bool ativo = true; // absent: active; a stored null: not
    // Written only by the tool store; read only when stored as a boolean.
    std::optional<bool> permissaoAlmoxarifado;

    // "obras/{obraId}/membros/{uid}"
    static QString caminho(const QString &obraId, const QString &uid);

    // The tool-store right: only a stored `true` grants it.
    bool podeMovimentarAlmoxarifado() const { return permissaoAlmoxarifado.value_or(false); }
};

} // namespace vindral
