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
    SuprimentoModel s;
    const DocumentReader d(map);
    s.id = id;
    s.obraId = d.text(Chave::obraId);
    s.descricao = d.text(Chave::descricao);
    const QVariant valor = d.value(Chave::valor);
    if (!isAbsent(valor)) {
        bool ok = false;
        s.valor = valor.toDouble(&ok);
        if (!ok || valor.metaType().id() == QMetaType::QString)
            return std::nullopt;
    }
    const std::optional<QStringList> notas = enderecos(map, Chave::urlsNotas, Chave::urlFotoNota);
    const std::optional<QStringList> materiais = enderecos(map, Chave::urlsMateriais, Chave::urlFotoMaterial);
    if (!notas || !materiais)
        return std::nullopt;
    s.urlsNotas = *notas;
    s.urlsMateriais = *materiais;
    const QVariant data = d.value(Chave::dataRegistro);
    if (!isAbsent(data)) {
        if (data.metaType().id() != QMetaType::QDateTime)
            return std::nullopt;
        s.dataRegistro = data.toDateTime().toLocalTime();
    } else {
        s.dataRegistro = agora.toLocalTime();
    }
    s.registradoPor = d.text(Chave::registradoPor);
    s.lancadoNoFinanceiro = d.flag(Chave::lancadoNoFinanceiro, s.lancadoNoFinanceiro);
    if (d.has(Chave::financeiroId))
        s.financeiroId = d.text(Chave::financeiroId);
    return s;
}

docdb::Fields SuprimentoModel::toDocument() const
{
    return {
        {Chave::obraId, obraId},
        {Chave::descricao, descricao},
        {Chave::valor, valor},
        {Chave::urlsNotas, QVariant(QVariantList(urlsNotas.cbegin(), urlsNotas.cend()))},
        {Chave::urlsMateriais, QVariant(QVariantList(urlsMateriais.cbegin(), urlsMateriais.cend()))},
        {Chave::urlFotoNota, urlsNotas.isEmpty() ? QString() : urlsNotas.first()},
        {Chave::urlFotoMaterial, urlsMateriais.isEmpty() ? QString() : urlsMateriais.first()},
        {Chave::dataRegistro, dataRegistro.toUTC()},
        {Chave::registradoPor, registradoPor},
        {Chave::lancadoNoFinanceiro, lancadoNoFinanceiro},
        {Chave::financeiroId, financeiroId ? QVariant(*financeiroId) : QVariant::fromValue(nullptr)},
    };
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
    if (!s.urlsNotas.isEmpty())
        e.comprovanteUrl = s.urlsNotas.first();
    e.usuarioId = s.registradoPor;
    e.origemModulo = QStringLiteral("suprimentos");
    e.suprimentoVinculadoId = s.id;
    return e;
}

QString SuprimentoModel::pastaDoMes(const QString &obraId, const QDateTime &instante)
{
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
    QString base = prefixo + descricao + QLatin1Char('_') + QString::number(n);
    base.remove(outros);
    base = base.trimmed();
    return base + (url.toLower().contains(QLatin1String(".pdf")) ? QStringLiteral(".pdf") : QStringLiteral(".jpg"));
}

} // namespace vindral
