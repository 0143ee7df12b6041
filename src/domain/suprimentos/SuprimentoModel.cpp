/*
 * Turns stored maps into purchases, derives the finance expense of a purchase, and builds the
 * folder and file names used for its documents. Reading is strict about amount, addresses and
 * time: these are checked on the raw map first, and one unreadable value refuses the whole record.
 * The remaining keys are left to the record codec's defaults.
 */
#include "domain/suprimentos/SuprimentoModel.h"

#include "domain/DocumentFields.h"

#include <QLocale>
#include <QRegularExpression>

namespace vindral {

namespace {

// The addresses of a list key, or of its single-address fallback; none when unreadable.
std::optional<QStringList> enderecos(const docdb::Fields &map, const QString &lista, const QString &unico)
{
    const QVariant v = map.value(lista);
    // A list that is present wins even when empty: `[]` beside a filled single address gives no
    // addresses. The fallback is read only when the list key is absent.
    if (!isAbsent(v)) {
        if (v.metaType().id() != QMetaType::QVariantList && v.metaType().id() != QMetaType::QStringList)
            return std::nullopt;
        QStringList r;
        for (const QVariant &e : v.toList()) {
            if (e.metaType().id() != QMetaType::QString)
                return std::nullopt;
            r.append(e.toString());
        }
        return r;
    }
    const QVariant u = map.value(unico);
    if (!isAbsent(u) && !u.toString().isEmpty())
        return QStringList{u.toString()};
    return QStringList();
}

} // namespace

std::optional<SuprimentoModel> SuprimentoModel::fromDocument(const QString &id, const docdb::Fields &map, const QDateTime &agora)
{
    // The values the record cannot be read without: the amount, the addresses and the time.
    const QVariant valor = map.value(records::key<SuprimentoModel>("valor"));
    bool valorLegivel = true;
    const double montante = isAbsent(valor) ? 0 : valor.toDouble(&valorLegivel);
    if (!valorLegivel || valor.metaType().id() == QMetaType::QString)
        return std::nullopt;
    const std::optional<QStringList> notas
        = enderecos(map, records::key<SuprimentoModel>("urls_notas"), records::key<SuprimentoModel>("url_foto_nota"));
    const std::optional<QStringList> materiais
        = enderecos(map, records::key<SuprimentoModel>("urls_materiais"), records::key<SuprimentoModel>("url_foto_material"));
    if (!notas || !materiais)
        return std::nullopt;
    const QVariant data = map.value(records::key<SuprimentoModel>("data_registro"));
    if (!isAbsent(data) && data.metaType().id() != QMetaType::QDateTime)
        return std::nullopt;

    // Decoding comes first because it fills the whole record; the checked values then replace what
    // the codec read for those fields.
    SuprimentoModel s = records::decode<SuprimentoModel>(id, map);
    s.valor = montante;
    s.urlsNotas = *notas;
    s.urlsMateriais = *materiais;
    s.dataRegistro = (isAbsent(data) ? agora : s.dataRegistro).toLocalTime();
    return s;
}

Lancamento SuprimentoModel::despesa(const SuprimentoModel &s)
{
    Lancamento e;
    e.descricao = s.descricao;
    e.valor = s.valor;
    e.tipo = Lancamento::Despesa;
    e.categoria = QStringLiteral("Materiais");
    e.data = s.dataRegistro;
    e.dataPagamento = s.dataRegistro;
    e.status = QStringLiteral("Pago");
    // Without an invoice the voucher address keeps its default.
    if (!s.urlsNotas.isEmpty())
        e.comprovanteUrl = s.urlsNotas.first();
    e.usuarioId = s.registradoPor;
    e.origemModulo = QStringLiteral("suprimentos");
    // Copied as it stands, so the purchase must already have its id when the expense is built.
    e.suprimentoVinculadoId = s.id;
    return e;
}

QString SuprimentoModel::pastaDoMes(const QString &obraId, const QDateTime &instante)
{
    // The local month decides: at UTC-3, 2024-04-01 01:00 UTC is still 31 March and gives
    // ".../suprimentos/2024/03".
    const QDateTime local = instante.toLocalTime();
    return QStringLiteral("obras/%1/arquivos/suprimentos/%2/%3")
        .arg(obraId)
        .arg(local.date().year(), 4, 10, QLatin1Char('0'))
        .arg(local.date().month(), 2, 10, QLatin1Char('0'));
}

QString SuprimentoModel::nomeNotaPdf(qint64 ms, int posicao)
{
    return QStringLiteral("nota_%1_%2.pdf").arg(ms).arg(posicao);
}

QString SuprimentoModel::nomeEntradaZip(const QString &prefixo, const QString &descricao, int n, const QString &url)
{
    static const QRegularExpression outros(QStringLiteral("[^A-Za-z0-9_\\s]+"));
    // Prefix "Nota_", description "Cimento (CP-II)" and n 2 give "Nota_Cimento (CP-II)_2", cleaned
    // to "Nota_Cimento CPII_2". Accented letters are dropped too, not replaced.
    QString base = prefixo + descricao + QLatin1Char('_') + QString::number(n);
    base.remove(outros);
    base = base.trimmed();
    // The whole address is searched, not just its end, so "nota.PDF?x=1" still counts as a PDF.
    return base + (url.toLower().contains(QLatin1String(".pdf")) ? QStringLiteral(".pdf") : QStringLiteral(".jpg"));
}

} // namespace vindral
