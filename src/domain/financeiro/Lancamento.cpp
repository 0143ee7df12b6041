#include "domain/financeiro/Lancamento.h"

#include "backend/docdb/FieldValue.h"
#include "domain/DocumentFields.h"

namespace vindral {

namespace {

// A text field: none when absent or null; a value that is not a text reads as empty text.
std::optional<QString> textoOpcional(const QVariantMap &m, const QString &chave)
{
    const QVariant v = m.value(chave);
    if (isAbsent(v))
        return std::nullopt;
    return v.metaType().id() == QMetaType::QString ? v.toString() : QString();
}

QString texto(const QVariantMap &m, const QString &chave)
{
    return textoOpcional(m, chave).value_or(QString());
}

QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

QVariant opcional(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : nulo();
}

QVariant instante(const std::optional<QDateTime> &v)
{
    return v ? QVariant(*v) : nulo();
}

} // namespace

Lancamento Lancamento::fromDocument(const QString &id, const QVariantMap &dados)
{
    Lancamento e;
    const DocumentReader d(dados);
    e.id = id;
    e.descricao = textoOpcional(dados, Chave::descricao);
    if (d.has(Chave::valor))
        e.valor = d.number(Chave::valor);
    e.tipo = textoOpcional(dados, Chave::tipo);
    e.data = d.timestamp(Chave::data);
    e.etapaVinculada = textoOpcional(dados, Chave::etapaVinculada);
    const QVariant colaborador = dados.value(Chave::colaboradorId);
    if (colaborador.metaType().id() == QMetaType::QString)
        e.colaboradorId = colaborador.toString();
    e.categoria = texto(dados, Chave::categoria);
    e.dataPagamento = d.timestamp(Chave::dataPagamento);
    e.status = texto(dados, Chave::status);
    e.comprovanteUrl = textoOpcional(dados, Chave::comprovanteUrl);
    e.usuarioId = texto(dados, Chave::usuarioId);
    e.criadoEm = d.timestamp(Chave::criadoEm);
    e.origemModulo = texto(dados, Chave::origemModulo);
    e.suprimentoVinculadoId = texto(dados, Chave::suprimentoVinculadoId);
    e.geradoAutomaticamente = d.flag(Chave::geradoAutomaticamente, e.geradoAutomaticamente);
    e.tagPeriodoFolha = texto(dados, Chave::tagPeriodoFolha);
    return e;
}

QVariantMap Lancamento::toMap(Origem origem) const
{
    QVariantMap m{
        {Chave::descricao, descricao.value_or(QString())},
        {Chave::valor, quantia()},
        {Chave::tipo, textoTipo()},
    };
    switch (origem) {
    case Origem::Formulario:
        m.insert(Chave::etapaVinculada, opcional(etapaVinculada));
        m.insert(Chave::data, instante(data));
        m.insert(Chave::colaboradorId, opcional(colaboradorId));
        break;
    case Origem::Suprimentos:
        m.insert(Chave::categoria, categoria);
        m.insert(Chave::data, data ? QVariant(data->toUTC()) : nulo());
        m.insert(Chave::dataPagamento, dataPagamento ? QVariant(dataPagamento->toUTC()) : nulo());
        m.insert(Chave::status, status);
        m.insert(Chave::comprovanteUrl, opcional(comprovanteUrl));
        m.insert(Chave::usuarioId, usuarioId);
        m.insert(Chave::criadoEm, criadoEm ? QVariant(*criadoEm) : docdb::FieldValue::serverTimestamp());
        m.insert(Chave::origemModulo, origemModulo);
        m.insert(Chave::suprimentoVinculadoId, suprimentoVinculadoId);
        break;
    case Origem::Folha:
        m.insert(Chave::data, instante(data));
        m.insert(Chave::colaboradorId, opcional(colaboradorId));
        m.insert(Chave::geradoAutomaticamente, geradoAutomaticamente);
        m.insert(Chave::tagPeriodoFolha, tagPeriodoFolha);
        break;
    }
    return m;
}

QVariantMap Lancamento::toVariant() const
{
    QVariantMap m{{Chave::id, id}};
    const auto texto = [&m](const QString &chave, const std::optional<QString> &v) {
        if (v)
            m.insert(chave, *v);
    };
    texto(Chave::descricao, descricao);
    if (valor)
        m.insert(Chave::valor, *valor);
    texto(Chave::tipo, tipo);
    if (data)
        m.insert(Chave::data, *data);
    texto(Chave::etapaVinculada, etapaVinculada);
    texto(Chave::colaboradorId, colaboradorId);
    if (!categoria.isEmpty())
        m.insert(Chave::categoria, categoria);
    return m;
}

bool Lancamento::receitaNoControlador() const
{
    const QString t = textoTipo().toLower();
    return t == Receita || t == Entrada;
}

bool Lancamento::despesaNoControlador() const
{
    const QString t = textoTipo().toLower();
    return t == Despesa || t == Saida;
}

bool Lancamento::despesaExata() const
{
    return tipo && (*tipo == Despesa || *tipo == Saida);
}

bool Lancamento::receitaExata() const
{
    return tipo && (*tipo == Receita || *tipo == Entrada);
}

bool Lancamento::passaFiltroTipo(const QString &filtro) const
{
    if (filtro == QLatin1String("todos"))
        return true;
    const QString t = textoTipo().toLower();
    if (filtro == Receita)
        return t.contains(Receita) || t.contains(Entrada);
    if (filtro == Despesa)
        return t.contains(Despesa) || t.contains(Saida);
    return t.contains(filtro.toLower());
}

} // namespace vindral
