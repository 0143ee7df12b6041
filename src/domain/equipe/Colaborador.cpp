/*
 * Reads a collaborator's document into a Colaborador and maps its two enums to and from their
 * stored names. Reading first checks the raw types of the fields and throws on a wrong one, then
 * leaves the conversion to the records codec. The name mappings do not throw: an unknown name
 * falls back to a default.
 */
#include "domain/equipe/Colaborador.h"

#include <stdexcept>

namespace vindral {

namespace {

bool ausente(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// A key read as text must hold one when present.
void exigirTexto(const docdb::Fields &map, const QString &chave)
{
    const QVariant v = map.value(chave);
    // An absent or null key passes here and is left to the decoder.
    if (!ausente(v) && v.metaType().id() != QMetaType::QString)
        throw std::invalid_argument(QStringLiteral("'%1' não é texto").arg(chave).toStdString());
}

} // namespace

QString Colaborador::colecao(const QString &uid)
{
    return QStringLiteral("usuarios/%1/%2").arg(uid, Subcolecao);
}

Colaborador Colaborador::fromDocument(const QString &id, const docdb::Fields &map)
{
    for (const char *chave : {"nome", "cpf", "cargo"})
        exigirTexto(map, records::key<Colaborador>(chave));
    const QVariant valor = map.value(records::key<Colaborador>("valor_padrao"));
    // A rate held as text, such as "120", throws here, while folha::registroDe passes over such a
    // rate and lets payroll go on.
    if (!ausente(valor)) {
        const int t = valor.metaType().id();
        if (t != QMetaType::Double && t != QMetaType::LongLong && t != QMetaType::Int)
            throw std::invalid_argument("'valor_padrao' não é número");
    }
    Colaborador c = records::decode<Colaborador>(id, map);
    if (!map.has(records::key<Colaborador>("cargo")))
        c.cargo = QStringLiteral("Não informado");
    return c;
}

QString Colaborador::nomeDoTipo(TipoContrato tipo)
{
    // There is no default label; `diaria` breaks out to the last return, which also serves a value
    // outside the enum.
    switch (tipo) {
    case TipoContrato::mensal:
        return QStringLiteral("mensal");
    case TipoContrato::empreitada:
        return QStringLiteral("empreitada");
    case TipoContrato::porHora:
        return QStringLiteral("porHora");
    case TipoContrato::diaria:
        break;
    }
    return QStringLiteral("diaria");
}

TipoContrato Colaborador::tipoDe(const QVariant &stored)
{
    // The type is tested before the text, so null or a number gives `diaria`. The comparison is
    // case-sensitive: "Mensal" is `diaria` too.
    if (stored.metaType().id() != QMetaType::QString)
        return TipoContrato::diaria;
    const QString t = stored.toString();
    if (t == QLatin1String("mensal"))
        return TipoContrato::mensal;
    if (t == QLatin1String("empreitada"))
        return TipoContrato::empreitada;
    if (t == QLatin1String("porHora"))
        return TipoContrato::porHora;
    return TipoContrato::diaria;
}

QString Colaborador::nomeDoVinculo(TipoVinculo vinculo)
{
    return vinculo == TipoVinculo::carteiraAssinada ? QStringLiteral("carteiraAssinada") : QStringLiteral("autonomo");
}

TipoVinculo Colaborador::vinculoDe(const QVariant &stored)
{
    return stored.metaType().id() == QMetaType::QString && stored.toString() == QLatin1String("carteiraAssinada")
               ? TipoVinculo::carteiraAssinada
               : TipoVinculo::autonomo;
}

} // namespace vindral
