#pragma once
// AcessoMembro: the access grant of a project member with an account, the document
// obras/{obraId}/membros/{uid}. Always written as a merge, so a later grant keeps the tool-store
// permission that only the tool store writes.

#include "backend/docdb/Fields.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vindral {

struct AcessoMembro
{
    struct Chave
    {
        static inline const QString uid = QStringLiteral("uid");
        static inline const QString email = QStringLiteral("email");
        static inline const QString papel = QStringLiteral("papel");
        static inline const QString funcaoExibicao = QStringLiteral("funcao_exibicao");
        static inline const QString funcao = QStringLiteral("funcao");
        static inline const QString dataEntrada = QStringLiteral("data_entrada");
        static inline const QString ativo = QStringLiteral("ativo");
        static inline const QString permissaoAlmoxarifado = QStringLiteral("permissao_almoxarifado");
    };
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
    bool ativo = true;
    // Written only by the tool store; read only when stored as a boolean.
    std::optional<bool> permissaoAlmoxarifado;

    // "obras/{obraId}/membros/{uid}"
    static QString caminho(const QString &obraId, const QString &uid);

    static AcessoMembro fromDocument(const QString &id, const docdb::Fields &map);
    // The tool-store right: only a stored `true` grants it.
    bool podeMovimentarAlmoxarifado() const { return permissaoAlmoxarifado.value_or(false); }
    // The keys to merge; `permissao_almoxarifado` only when set.
    docdb::Fields toDocument() const;
};

} // namespace vindral
