#include "domain/obras/Obra.h"
#include "domain/DocumentFields.h"

#include "backend/ProjectRoles.h"
#include "backend/docdb/FieldValue.h"
#include "domain/obras/ObraStatusManager.h"


namespace vindral {

namespace {

QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

QVariant textoOuNulo(const QString &texto)
{
    return texto.isEmpty() ? nulo() : QVariant(texto);
}

} // namespace

QString Obra::caminho(const QString &obraId)
{
    return Colecao + QLatin1Char('/') + obraId;
}

QString Obra::caminhoSub(const QString &obraId, const QString &sub)
{
    return caminho(obraId) + QLatin1Char('/') + sub;
}

QString Obra::pastaCapa(const QString &obraId)
{
    return caminho(obraId) + QStringLiteral("/capa");
}

// ---- readers ----

QString Obra::dono(const QVariantMap &obra)
{
    return projectroles::ownerUid(obra);
}

QString Obra::texto(const QVariantMap &obra, const QString &chave)
{
    const QVariant v = obra.value(chave);
    return v.metaType().id() == QMetaType::QString ? v.toString() : QString();
}

double Obra::numero(const QVariantMap &obra, const QString &chave, double padrao)
{
    const QVariant v = obra.value(chave);
    return isNumber(v) ? v.toDouble() : padrao;
}

bool Obra::flag(const QVariantMap &obra, const QString &chave, bool padrao)
{
    const QVariant v = obra.value(chave);
    return v.metaType().id() == QMetaType::Bool ? v.toBool() : padrao;
}

std::optional<QDateTime> Obra::data(const QVariant &valor)
{
    switch (valor.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime d = valor.toDateTime();
        return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
    }
    case QMetaType::QString: {
        QDateTime d = QDateTime::fromString(valor.toString(), Qt::ISODateWithMs);
        if (!d.isValid())
            d = QDateTime::fromString(valor.toString(), Qt::ISODate);
        return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QDateTime::fromMSecsSinceEpoch(valor.toLongLong(), Qt::UTC);
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> Obra::primeiraData(const QVariantMap &obra, const QStringList &chaves)
{
    for (const QString &chave : chaves) {
        if (const std::optional<QDateTime> d = data(obra.value(chave)))
            return d;
    }
    return std::nullopt;
}

QString Obra::status(const QVariantMap &obra, double limiarConcluida)
{
    return ObraStatusManager::statusDaObra(obra, limiarConcluida);
}

double Obra::areaDoCartao(const QVariantMap &obra)
{
    const QVariant total = obra.value(Chave::areaTotal);
    if (isNumber(total))
        return total.toDouble();
    return numero(obra, Chave::area);
}

QString Obra::capaDoCartao(const QVariantMap &obra)
{
    const QVariant thumb = obra.value(Chave::imagemCapaThumb);
    if (thumb.metaType().id() == QMetaType::QString)
        return thumb.toString();
    return texto(obra, Chave::imagemCapa);
}

int Obra::tamanhoEquipe(const QVariantMap &obra)
{
    const QVariant membros = obra.value(Chave::membros);
    if (membros.metaType().id() == QMetaType::QVariantList)
        return int(membros.toList().size()) + 1;
    const QVariant antigos = obra.value(Chave::compartilhadoCom);
    if (antigos.metaType().id() == QMetaType::QVariantList)
        return int(antigos.toList().size()) + 1;
    return 1;
}

std::optional<qint64> Obra::totalRdosArmazenado(const QVariantMap &obra)
{
    const QVariant v = obra.value(Chave::totalRdos);
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong();
    default:
        return std::nullopt;
    }
}

QVariantList Obra::membros(const QVariantMap &obra)
{
    QVariantList lista;
    for (const QVariant &m : obra.value(Chave::membros).toList())
        if (m.metaType().id() == QMetaType::QVariantMap)
            lista.append(m);
    return lista;
}

QStringList Obra::membrosEmails(const QVariantMap &obra)
{
    QStringList lista;
    for (const QVariant &e : obra.value(Chave::membrosEmails).toList())
        if (e.metaType().id() == QMetaType::QString)
            lista.append(e.toString());
    return lista;
}

QMap<QString, QStringList> Obra::servicosContratados(const QVariantMap &obra)
{
    QMap<QString, QStringList> escopo;
    const QVariantMap mapa = obra.value(Chave::servicosContratados).toMap();
    for (auto it = mapa.begin(); it != mapa.end(); ++it) {
        if (it.value().metaType().id() != QMetaType::QVariantList)
            continue;
        QStringList itens;
        for (const QVariant &i : it.value().toList())
            itens.append(i.toString());
        escopo.insert(it.key(), itens);
    }
    return escopo;
}

QString Obra::permissaoFinanceiroCliente(const QVariantMap &obra)
{
    const QString v = texto(obra, Chave::permissaoFinanceiroCliente);
    return v.isEmpty() ? FinanceiroBloqueado : v;
}

// ---- writers ----

QDateTime Obra::meiaNoiteLocal(const QDate &dia)
{
    return QDateTime(dia, QTime(0, 0), Qt::LocalTime).toUTC();
}

QVariantMap Obra::dadosBasicos(const DadosBasicos &dados)
{
    const QString cliente = dados.cliente.trimmed();
    double area = dados.area;
    if (!dados.detalhesArea.isEmpty()) {
        area = 0.0;
        for (const QVariant &parte : dados.detalhesArea)
            area += parte.toMap().value(ChaveArea::m2).toDouble();
    }
    QVariantMap escopo;
    for (auto it = dados.servicosContratados.begin(); it != dados.servicosContratados.end(); ++it)
        if (!it.value().isEmpty())
            escopo.insert(it.key(), QVariant(it.value()).toList());
    const QVariant entrega = dados.dataEntrega ? QVariant(meiaNoiteLocal(*dados.dataEntrega)) : nulo();
    const QString capaLocal = dados.caminhoLocalCapa;
    return {
        {Chave::nome, dados.nome.trimmed()},
        {Chave::cliente, cliente},
        {Chave::clienteNome, cliente},
        {Chave::proprietario, cliente},
        {Chave::endereco, dados.endereco.trimmed()},
        {Chave::valorContrato, dados.valorContrato},
        {Chave::area, area},
        {Chave::areaTotal, area},
        {Chave::detalhesArea, dados.detalhesArea},
        {Chave::dataInicio, dados.momentoInicio ? *dados.momentoInicio : meiaNoiteLocal(dados.dataInicio)},
        {Chave::dataEntrega, entrega},
        {Chave::previsaoEntrega, entrega},
        {Chave::dataFim, entrega},
        {Chave::status, dados.status},
        {Chave::servicosContratados, escopo},
        {Chave::ultimaAtualizacao, docdb::FieldValue::serverTimestamp()},
        {Chave::imagemCapa, textoOuNulo(dados.imagemCapa)},
        {Chave::imagemCapaThumb, textoOuNulo(dados.imagemCapaThumb)},
        {Chave::uploadPendente, !capaLocal.isEmpty()},
        {Chave::caminhoLocalCapa, textoOuNulo(capaLocal)},
    };
}

QVariantMap Obra::documentoNovo(const QString &uid, const DadosBasicos &dados, const QVariantList &etapas,
                                const QString &tipoOrcamento)
{
    QVariantMap doc = dadosBasicos(dados);
    doc.insert(Chave::usuarioId, uid);
    doc.insert(Chave::uid, uid);
    doc.insert(Chave::etapas, etapas);
    doc.insert(Chave::progresso, 0.0);
    doc.insert(Chave::fase, FaseInicial);
    doc.insert(Chave::tipoOrcamento, tipoOrcamento);
    doc.insert(Chave::criadoEm, docdb::FieldValue::serverTimestamp());
    doc.insert(Chave::permissaoDownloadFotos, false);
    doc.insert(Chave::permissaoDownloadRdo, false);
    doc.insert(Chave::exibirEfetivoRdo, false);
    return doc;
}

QVariantMap Obra::mudancaStatus(const QString &status)
{
    return {{Chave::status, status}};
}

QVariantMap Obra::salvamentoEtapas(const QVariantList &etapas, double progresso, const QString &status)
{
    return {{Chave::etapas, etapas}, {Chave::progresso, progresso}, {Chave::status, status}};
}

QVariantMap Obra::convite(const QVariantMap &membro, const QString &email)
{
    return {{Chave::membros, docdb::FieldValue::arrayUnion({membro})},
            {Chave::membrosEmails, docdb::FieldValue::arrayUnion({email})}};
}

QVariantMap Obra::reescalaEtapas(const QVariantList &etapas)
{
    return {{Chave::etapas, etapas}};
}

QVariantMap Obra::capaEnviada(const QString &imagemCapa, const QString &imagemCapaThumb)
{
    return {{Chave::imagemCapa, textoOuNulo(imagemCapa)},
            {Chave::imagemCapaThumb, textoOuNulo(imagemCapaThumb)},
            {Chave::uploadPendente, false},
            {Chave::caminhoLocalCapa, nulo()}};
}

QVariantMap Obra::capaRemovida()
{
    return {{Chave::imagemCapa, nulo()}, {Chave::imagemCapaThumb, nulo()}};
}

} // namespace vindral
