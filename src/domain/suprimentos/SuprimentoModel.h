#pragma once
// SuprimentoModel: a purchase of a project, obras/{obraId}/suprimentos/{id}: description, total
// value, the addresses of its invoices and of its material photos, when and by whom it was
// recorded, and the finance expense it posted, if any. Written whole once, never changed.
// Also the names the purchase gives its stored files and its vouchers in an export.

#include "domain/financeiro/Lancamento.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include "domain/RecordCodec.h"

#include <optional>

namespace vindral {

struct SuprimentoModel
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(QString obra_id MEMBER obraId)
    Q_PROPERTY(QString descricao MEMBER descricao)
    Q_PROPERTY(double valor MEMBER valor)
    Q_PROPERTY(QStringList urls_notas MEMBER urlsNotas)
    Q_PROPERTY(QStringList urls_materiais MEMBER urlsMateriais)
    // The first address of each list, as purchases before the lists stored it.
    Q_PROPERTY(QString url_foto_nota READ urlFotoNota)
    Q_PROPERTY(QString url_foto_material READ urlFotoMaterial)
    Q_PROPERTY(QDateTime data_registro MEMBER dataRegistro)
    Q_PROPERTY(QString registrado_por MEMBER registradoPor)
    Q_PROPERTY(bool lancado_no_financeiro MEMBER lancadoNoFinanceiro)
    Q_PROPERTY(std::optional<QString> financeiro_id MEMBER financeiroId)

public:
    static inline const QString Colecao = QStringLiteral("suprimentos");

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
    // records::encode writes the eleven stored keys.
    static std::optional<SuprimentoModel> fromDocument(const QString &id, const docdb::Fields &map, const QDateTime &agora);

    QString urlFotoNota() const { return urlsNotas.value(0); }
    QString urlFotoMaterial() const { return urlsMateriais.value(0); }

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
