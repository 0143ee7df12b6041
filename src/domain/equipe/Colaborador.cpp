#include "domain/equipe/Colaborador.h"

#include "domain/DocumentFields.h"

#include <stdexcept>

namespace vindral {

namespace {

bool ausente(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

QString texto(const docdb::Fields &map, const QString &chave, const QString &padrao)
{
    const QVariant v = map.value(chave);
    if (ausente(v))
        return padrao;
    if (v.metaType().id() != QMetaType::QString)
        throw std::invalid_argument(QStringLiteral("'%1' não é texto").arg(chave).toStdString());
    return v.toString();
}

QVariant ouNulo(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant::fromValue(nullptr);
}

} // namespace

QString Colaborador::colecao(const QString &uid)
{
    return QStringLiteral("usuarios/%1/%2").arg(uid, Subcolecao);
}

Colaborador Colaborador::fromDocument(const QString &id, const docdb::Fields &map)
{
    Colaborador c;
    c.id = id;
    c.nome = texto(map, Chave::nome, QString());
    c.apelido = DocumentReader(map).presentText(Chave::apelido);
    c.cpf = texto(map, Chave::cpf, QString());
    c.chavePix = DocumentReader(map).presentText(Chave::chavePix);
    c.cargo = texto(map, Chave::cargo, QStringLiteral("Não informado"));
    c.tipo = tipoDe(map.value(Chave::tipo));
    c.vinculo = vinculoDe(map.value(Chave::vinculo));
    const QVariant valor = map.value(Chave::valorPadrao);
    if (!ausente(valor)) {
        const int t = valor.metaType().id();
        if (t != QMetaType::Double && t != QMetaType::LongLong && t != QMetaType::Int)
            throw std::invalid_argument("'valor_padrao' não é número");
        c.valorPadrao = valor.toDouble();
    }
    const QVariant ativo = map.value(Chave::ativo);
    c.ativo = ausente(ativo) ? true : ativo.toBool();
    c.telefone = DocumentReader(map).presentText(Chave::telefone);
    c.fotoUrl = DocumentReader(map).presentText(Chave::fotoUrl);
    return c;
}

docdb::Fields Colaborador::toDocument(const QDateTime &agora) const
{
    return {
        {Chave::nome, nome},
        {Chave::apelido, ouNulo(apelido)},
        {Chave::cpf, cpf},
        {Chave::chavePix, ouNulo(chavePix)},
        {Chave::cargo, cargo},
        {Chave::tipo, nomeDoTipo(tipo)},
        {Chave::vinculo, nomeDoVinculo(vinculo)},
        {Chave::valorPadrao, valorPadrao},
        {Chave::ativo, ativo},
        {Chave::telefone, ouNulo(telefone)},
        {Chave::fotoUrl, ouNulo(fotoUrl)},
        {Chave::dataAtualizacao, agora.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))},
    };
}

QString Colaborador::nomeDoTipo(TipoContrato tipo)
{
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
