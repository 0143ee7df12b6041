#include "domain/cub/TabelaCub.h"

#include "backend/PadroesCub.h"
#include "domain/DocumentFields.h"

namespace vindral {

const QStringList &TabelaCub::chavesPadrao()
{
    static const QStringList chaves = [] {
        QStringList c;
        for (const PadraoCub &p : padroesCub())
            c << p.chave.toString();
        return c;
    }();
    return chaves;
}

double TabelaCub::valorBase(const QString &chave)
{
    const PadraoCub *p = padraoCub(chave);
    return p ? p->valorBase : 0;
}

double TabelaCub::fatorRegional(const QString &uf)
{
    if (uf == QLatin1String("SP") || uf == QLatin1String("SC") || uf == QLatin1String("DF"))
        return 1.15;
    if (uf == QLatin1String("GO"))
        return 1.05;
    return 1.0;
}

TabelaCub TabelaCub::padrao(const QString &uf, const QDateTime &agora)
{
    TabelaCub t;
    t.uf = uf;
    t.atualizacao = agora;
    const double fator = fatorRegional(uf);
    for (const PadraoCub &p : padroesCub())
        t.valores.append({p.chave.toString(), p.valorBase * fator});
    return t;
}

std::optional<double> TabelaCub::valor(const QString &chave) const
{
    for (const Valor &v : valores) {
        if (v.chave == chave)
            return v.valor;
    }
    return std::nullopt;
}

bool TabelaCub::contem(const QString &chave) const
{
    for (const Valor &v : valores) {
        if (v.chave == chave)
            return true;
    }
    return false;
}

void TabelaCub::completarCom(const TabelaCub &padrao)
{
    for (const Valor &v : padrao.valores) {
        if (!contem(v.chave))
            valores.append(v);
    }
}

TabelaCub TabelaCub::fromDocument(const QString &id, const docdb::Fields &dados)
{
    const DocumentReader d(dados);
    TabelaCub t;
    t.uf = id;
    const docdb::Fields valores = dados.fields(Chave::valores);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        t.valores.append({it.key(), isNumber(it.value()) ? std::optional<double>(it.value().toDouble()) : std::nullopt});
    t.atualizacao = d.timestamp(Chave::atualizacao);
    t.outros = dados;
    t.outros.remove(Chave::valores);
    t.outros.remove(Chave::atualizacao);
    return t;
}

docdb::Fields TabelaCub::toDocument() const
{
    docdb::Fields doc = outros;
    docdb::Fields v;
    for (const Valor &e : valores)
        v.insert(e.chave, e.valor ? QVariant(*e.valor) : QVariant::fromValue(nullptr));
    doc.setFields(Chave::valores, v);
    if (atualizacao)
        doc.insert(Chave::atualizacao, storedTimestamp(atualizacao));
    return doc;
}

} // namespace vindral
