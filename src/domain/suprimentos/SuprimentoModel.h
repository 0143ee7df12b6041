#pragma once
// SuprimentoModel: a purchase of a project, obras/{obraId}/suprimentos/{id}: description, total
// value, the addresses of its invoices and of its material photos, when and by whom it was
// recorded, and the finance expense it posted, if any. Written whole once, never changed.
// Also the names the purchase gives its stored files and its vouchers in an export.

#include "domain/financeiro/Lancamento.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include "backend/docdb/Fields.h"

#include <optional>

namespace vindral {

struct SuprimentoModel
{
    static inline const QString Colecao = QStringLiteral("suprimentos");

    struct Chave
    {
        static inline const QString obraId = QStringLiteral("obra_id");
        static inline const QString descricao = QStringLiteral("descricao");
        static inline const QString valor = QStringLiteral("valor");
        static inline const QString urlsNotas = QStringLiteral("urls_notas");
        static inline const QString urlsMateriais = QStringLiteral("urls_materiais");
        static inline const QString urlFotoNota = QStringLiteral("url_foto_nota");
        static inline const QString urlFotoMaterial = QStringLiteral("url_foto_material");
        static inline const QString dataRegistro = QStringLiteral("data_registro");
        static inline const QString registradoPor = QStringLiteral("registrado_por");
        static inline const QString lancadoNoFinanceiro = QStringLiteral("lancado_no_financeiro");
        static inline const QString financeiroId = QStringLiteral("financeiro_id");
    };

    QString id;
    QString obraId;
    QString descricao;
    double valor = 0;
    QStringList urlsNotas;
    QStringList urlsMateriais;
    QDateTime dataRegistro; // local time
    QString registradoPor;
    bool lancadoNoFinanceiro = false;
    std::optional<QString> financeiroId;

    // The record of a stored map, with the readers' defaults and the single-address fallbacks of
    // older purchases; none when a value has a type it cannot be read as (a `data_registro` that
    // is not a timestamp, an address that is not a text). `agora` stands in for a missing time.
    static std::optional<SuprimentoModel> fromDocument(const QString &id, const docdb::Fields &map, const QDateTime &agora);
    // The eleven stored keys.
    docdb::Fields toDocument() const;

    // The finance expense a purchase posts (a finance entry of "Materiais", paid), written by
    // supplies into `obras/{obraId}/financeiro/{financeiroId}` (its creation time the server's).
    static Lancamento despesa(const SuprimentoModel &s);

    // The month folder of a save: "obras/{obraId}/arquivos/suprimentos/{yyyy}/{MM}".
    static QString pastaDoMes(const QString &obraId, const QDateTime &instante);
    // An invoice converted to PDF: "nota_{ms}_{i}.pdf".
    static QString nomeNotaPdf(qint64 ms, int posicao);
    // An export entry: prefix + description + "_" + n, with every run of characters other than
    // ASCII letters, digits, "_" and white space removed, trimmed, plus ".pdf" when the address
    // holds ".pdf", else ".jpg".
    static QString nomeEntradaZip(const QString &prefixo, const QString &descricao, int n, const QString &url);
};

} // namespace vindral
