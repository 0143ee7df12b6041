#include "domain/cub/TabelaCub.h"

#include "domain/DocumentFields.h"

namespace vindral {

namespace {

struct Base
{
    const char *chave;
    double valor;
};

const Base kBase[] = {
    {"R1_BAIXO", 2450},      {"R1_NORMAL", 3100},     {"R1_ALTO", 4200},       {"PP_4_BAIXO", 2300},
    {"PP_4_NORMAL", 2950},   {"R8_BAIXO", 2200},      {"R8_NORMAL", 2800},     {"R8_ALTO", 3600},
    {"PIS_BAIXO", 1950},     {"CAL_8_NORMAL", 3200},  {"CAL_8_ALTO", 3900},    {"CSL_8_NORMAL", 3150},
    {"CSL_8_ALTO", 3850},    {"CSL_16_NORMAL", 3100}, {"CSL_16_ALTO", 3800},   {"GI", 1500},
};

} // namespace

const QStringList &TabelaCub::chavesPadrao()
{
    static const QStringList chaves = [] {
        QStringList c;
        for (const Base &b : kBase)
            c << QLatin1String(b.chave);
        return c;
    }();
    return chaves;
}

double TabelaCub::valorBase(const QString &chave)
{
    for (const Base &b : kBase) {
        if (chave == QLatin1String(b.chave))
            return b.valor;
    }
    return 0;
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
    for (const Base &b : kBase)
        t.valores.append({QLatin1String(b.chave), b.valor * fator});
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
