#include "domain/ocorrencias/OcorrenciaModel.h"

#include "domain/DocumentFields.h"

namespace vindral {

QStringList OcorrenciaModel::categorias()
{
    return {QStringLiteral("Acidente"), QStringLiteral("Clima"), QStringLiteral("Material"), QStringLiteral("Atraso"), Outros};
}

namespace {

std::optional<QString> textoOuNulo(const DocumentReader &d, const QString &chave)
{
    if (!d.has(chave))
        return std::nullopt;
    return d.text(chave);
}

QVariant nuloOu(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant::fromValue(nullptr);
}

} // namespace

OcorrenciaModel OcorrenciaModel::fromDocument(const QString &id, const docdb::Fields &dados, const QDateTime &agora)
{
    OcorrenciaModel o;
    const DocumentReader d(dados);
    o.id = id;
    o.obraId = d.text(Chave::obraId);
    o.titulo = d.text(Chave::titulo);
    o.descricao = d.text(Chave::descricao);
    o.tipo = d.text(Chave::tipo, o.tipo);
    o.status = d.text(Chave::status, o.status);
    o.visibilidade = d.text(Chave::visibilidade, o.visibilidade);
    o.dataAbertura = d.timestamp(Chave::dataAbertura).value_or(agora).toLocalTime();
    o.autorId = d.text(Chave::autorId);
    o.autorNome = d.text(Chave::autorNome);
    o.fotosProblema = d.texts(Chave::fotosProblema);
    o.responsaveisNotificados = d.texts(Chave::responsaveisNotificados);
    o.resolucaoDescricao = textoOuNulo(d, Chave::resolucaoDescricao);
    if (d.has(Chave::fotosResolucao))
        o.fotosResolucao = d.texts(Chave::fotosResolucao);
    if (const std::optional<QDateTime> t = d.timestamp(Chave::dataResolucao))
        o.dataResolucao = t->toLocalTime();
    o.resolvidoPorId = textoOuNulo(d, Chave::resolvidoPorId);
    o.resolvidoPorNome = textoOuNulo(d, Chave::resolvidoPorNome);
    return o;
}

docdb::Fields OcorrenciaModel::toDocument() const
{
    return {
        {Chave::obraId, obraId},
        {Chave::titulo, titulo},
        {Chave::descricao, descricao},
        {Chave::tipo, tipo},
        {Chave::status, status},
        {Chave::visibilidade, visibilidade},
        {Chave::dataAbertura, dataAbertura.toUTC()},
        {Chave::autorId, autorId},
        {Chave::autorNome, autorNome},
        {Chave::fotosProblema, storedList(fotosProblema)},
        {Chave::responsaveisNotificados, storedList(responsaveisNotificados)},
        {Chave::resolucaoDescricao, nuloOu(resolucaoDescricao)},
        {Chave::fotosResolucao, fotosResolucao ? QVariant(storedList(*fotosResolucao)) : QVariant::fromValue(nullptr)},
        {Chave::dataResolucao, storedTimestamp(dataResolucao)},
        {Chave::resolvidoPorId, nuloOu(resolvidoPorId)},
        {Chave::resolvidoPorNome, nuloOu(resolvidoPorNome)},
    };
}

bool OcorrenciaModel::dizRespeitoA(const QString &uid, const QString &email) const
{
    if (uid.isEmpty())
        return false;
    if (autorId == uid || responsaveisNotificados.contains(uid) || visibilidade == Publico)
        return true;
    return !email.isEmpty() && responsaveisNotificados.contains(email);
}

} // namespace vindral
