/*
 * Decodes stored incidents, bringing their times to local time, and decides from author, notified
 * list and visibility whether one concerns a viewer.
 */
#include "domain/ocorrencias/OcorrenciaModel.h"

namespace vindral {

QStringList OcorrenciaModel::categorias()
{
    return {QStringLiteral("Acidente"), QStringLiteral("Clima"), QStringLiteral("Material"), QStringLiteral("Atraso"), Outros};
}

OcorrenciaModel OcorrenciaModel::fromDocument(const QString &id, const docdb::Fields &dados, const QDateTime &agora)
{
    OcorrenciaModel o = records::decode<OcorrenciaModel>(id, dados);
    o.dataAbertura = (o.dataAbertura.isValid() ? o.dataAbertura : agora).toLocalTime();
    if (o.dataResolucao)
        o.dataResolucao = o.dataResolucao->toLocalTime();
    return o;
}

bool OcorrenciaModel::dizRespeitoA(const QString &uid, const QString &email) const
{
    // Without this, an empty uid would equal an empty `autorId`, and public incidents would match
    // with no viewer identified.
    if (uid.isEmpty())
        return false;
    if (autorId == uid || responsaveisNotificados.contains(uid) || visibilidade == Publico)
        return true;
    return !email.isEmpty() && responsaveisNotificados.contains(email);
}

} // namespace vindral
