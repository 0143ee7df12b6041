#pragma once
// A project's file record (a document of `obras/{obraId}/arquivos`): one stored file of the
// files tab, with each key's reading once and the eight keys the upload writes.

#include <QDateTime>
#include <QString>
#include "backend/docdb/Fields.h"

#include <optional>

namespace vindral {

struct ArquivoObra
{
    struct Chave
    {
        static inline const QString nome = QStringLiteral("nome");
        static inline const QString nomeArmazenado = QStringLiteral("nome_armazenado");
        static inline const QString categoria = QStringLiteral("categoria");
        static inline const QString url = QStringLiteral("url");
        static inline const QString tipo = QStringLiteral("tipo");
        static inline const QString tamanho = QStringLiteral("tamanho");
        static inline const QString dataUpload = QStringLiteral("data_upload");
        static inline const QString autor = QStringLiteral("autor");
    };

    static inline const QString SemNome = QStringLiteral("Sem nome");
    // The folder of a file without `categoria`.
    static inline const QString PastaPadrao = QStringLiteral("Outros");
    static inline const QString TipoDesconhecido = QStringLiteral("?");
    static inline const QString AutorUpload = QStringLiteral("Admin");

    QString id;
    // Absent or null: none.
    std::optional<QString> nome;
    std::optional<QString> nomeArmazenado;
    std::optional<QString> categoria;
    std::optional<QString> tipo;
    // Absent or null: empty.
    QString url;
    qint64 tamanho = 0;
    // A timestamp, an ISO 8601 text or milliseconds since the epoch; none otherwise.
    std::optional<QDateTime> dataUpload;
    QString autor = AutorUpload;

    // The readers' defaults: "Sem nome", the shown name, "Outros", "?".
    QString nomeExibido() const { return nome.value_or(SemNome); }
    QString armazenado() const { return nomeArmazenado.value_or(nomeExibido()); }
    QString pasta() const { return categoria.value_or(PastaPadrao); }
    QString tipoExibido() const { return tipo.value_or(TipoDesconhecido); }

    static ArquivoObra fromDocument(const QString &id, const docdb::Fields &dados);
    // The eight keys the upload writes.
    docdb::Fields toDocument() const;

    // The record of a file just stored: `nome` the picked file's name, its `tipo` what follows
    // the name's last "." (the whole name when it has none).
    static ArquivoObra doUpload(const QString &nome, const QString &armazenado, const QString &pasta, const QString &url,
                                qint64 tamanho, const QDateTime &agora);
};

} // namespace vindral
