#pragma once
// A project's file record (a document of `obras/{obraId}/arquivos`): one stored file of the
// files tab, read and written (the eight keys the upload writes) by records::decode and
// records::encode.

#include <QDateTime>
#include <QString>
#include "domain/RecordCodec.h"

#include <optional>

namespace vindral {

struct ArquivoObra
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(std::optional<QString> nome MEMBER nome)
    Q_PROPERTY(std::optional<QString> nome_armazenado MEMBER nomeArmazenado)
    Q_PROPERTY(std::optional<QString> categoria MEMBER categoria)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(std::optional<QString> tipo MEMBER tipo)
    Q_PROPERTY(qint64 tamanho MEMBER tamanho)
    Q_PROPERTY(std::optional<QDateTime> data_upload MEMBER dataUpload)
    Q_PROPERTY(QString autor MEMBER autor)
    Q_CLASSINFO("nome", "none-as-empty")
    Q_CLASSINFO("nome_armazenado", "none-as-empty")
    Q_CLASSINFO("categoria", "none-as-empty")
    Q_CLASSINFO("tipo", "none-as-empty")
    Q_CLASSINFO("data_upload", "lenient-time")

public:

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

    // The record of a file just stored: `nome` the picked file's name, its `tipo` what follows
    // the name's last "." (the whole name when it has none).
    static ArquivoObra doUpload(const QString &nome, const QString &armazenado, const QString &pasta, const QString &url,
                                qint64 tamanho, const QDateTime &agora);
};

} // namespace vindral
