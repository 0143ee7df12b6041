#include "domain/notas/NotaModel.h"

#include "domain/DocumentFields.h"

namespace vindral {

NotaModel NotaModel::fromDocument(const QString &id, const docdb::Fields &dados, const QDateTime &agora)
{
    NotaModel n;
    const DocumentReader d(dados);
    n.id = id;
    n.obraId = d.text(Chave::obraId);
    n.titulo = d.text(Chave::titulo);
    n.descricao = d.text(Chave::descricao);
    n.dataCriacao = d.timestamp(Chave::dataCriacao).value_or(agora);
    n.dataLembrete = d.timestamp(Chave::dataLembrete);
    n.cor = d.text(Chave::cor, n.cor);
    n.resolvido = d.flag(Chave::resolvido, n.resolvido);
    n.repetirDiariamente = d.flag(Chave::repetirDiariamente, n.repetirDiariamente);
    n.diasSemana = d.integers(Chave::diasSemana);
    n.emailsPermitidos = d.texts(Chave::emailsPermitidos);
    return n;
}

docdb::Fields NotaModel::toDocument() const
{
    return {
        {Chave::obraId, obraId},
        {Chave::titulo, titulo},
        {Chave::descricao, descricao},
        {Chave::dataCriacao, dataCriacao.toUTC()},
        {Chave::dataLembrete, storedTimestamp(dataLembrete)},
        {Chave::cor, cor},
        {Chave::resolvido, resolvido},
        {Chave::repetirDiariamente, repetirDiariamente},
        {Chave::diasSemana, storedList(diasSemana)},
        {Chave::emailsPermitidos, storedList(emailsPermitidos)},
    };
}

QStringList NotaModel::chavesCores()
{
    return {QStringLiteral("blue"), QStringLiteral("orange"), QStringLiteral("green"), QStringLiteral("pink"),
            QStringLiteral("grey")};
}

int NotaModel::idLembrete(const QString &id)
{
    quint32 h = 2166136261u;
    for (const QChar c : id) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return int(h & 0x7FFFFFFF);
}

} // namespace vindral
