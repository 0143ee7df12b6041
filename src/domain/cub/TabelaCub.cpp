/*
 * Supplies the built-in cost table and converts stored tables to and from documents. padrao scales
 * each base value by the state's factor, and completarCom uses such a table to fill gaps in a
 * stored one.
 */
#include "domain/cub/TabelaCub.h"

#include "backend/PadroesCub.h"

namespace vindral {

const QStringList &TabelaCub::chavesPadrao()
{
    // Built once, on the first call; the returned reference stays valid afterwards.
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
    // Codes must be in capitals: "sp" would get 1.0.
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
    // A base value of 2000 becomes 2300 in SP and 2100 in GO.
    for (const PadraoCub &p : padroesCub())
        t.valores.insert(p.chave.toString(), p.valorBase * fator);
    return t;
}

void TabelaCub::completarCom(const TabelaCub &padrao)
{
    for (auto it = padrao.valores.cbegin(); it != padrao.valores.cend(); ++it) {
        if (!valores.contains(it.key()))
            valores.insert(it.key(), *it);
    }
}

TabelaCub TabelaCub::fromDocument(const QString &id, const docdb::Fields &dados)
{
    TabelaCub t = records::decode<TabelaCub>(id, dados);
    t.outros = dados;
    t.outros.remove(records::key<TabelaCub>("valores"));
    t.outros.remove(records::key<TabelaCub>("atualizacao"));
    return t;
}

docdb::Fields TabelaCub::toDocument() const
{
    docdb::Fields doc = outros;
    doc.insert(records::encode(*this));
    return doc;
}

} // namespace vindral
