#include "screens/obra_hub/ObraController.h"

#include "backend/docdb/Database.h"
#include "backend/docdb/FieldValue.h"
#include "core/Clock.h"
#include "models/Etapa.h"
#include "models/Obra.h"
#include "services/AppServices.h"
#include "utils/ObraStatusManager.h"

#include <QHash>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace vindral {

Q_LOGGING_CATEGORY(lcObraController, "vindral.projects.hub.stages")

namespace {

double numero(const QVariantMap &m, const QString &chave)
{
    return Obra::numero(m, chave);
}

bool ehMapa(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QVariantMap;
}

} // namespace

ObraController::ObraController(const QString &obraId, QObject *parent)
    : QObject(parent)
    , m_obraId(obraId)
{
}

ObraController::~ObraController() = default;

void ObraController::recalcularPesos(QVariantList &etapas, double valorContrato)
{
    Etapa::recalcularPesos(etapas, valorContrato);
}

double ObraController::getProgressoPercentual(const QVariantList &etapas)
{
    return Etapa::progressoPercentual(etapas);
}

double ObraController::getSaldoNaoLancado(const QVariantList &etapas, double valorContrato)
{
    return Etapa::saldoNaoLancado(etapas, valorContrato);
}

bool ObraController::sincronizarValoresPagos(QVariantList &etapas, const QVariantList &lancamentos)
{
    QHash<QString, double> somas;
    for (const QVariant &item : lancamentos) {
        const QVariantMap l = item.toMap();
        const QString etapa = Obra::texto(l, QStringLiteral("etapa_vinculada"));
        if (Obra::texto(l, QStringLiteral("tipo")) != QLatin1String("despesa") || etapa.isEmpty())
            continue;
        somas[etapa] += numero(l, QStringLiteral("valor"));
    }
    bool mudou = false;
    for (QVariant &item : etapas) {
        if (!ehMapa(item))
            continue;
        QVariantMap etapa = item.toMap();
        const double soma = somas.value(Obra::texto(etapa, Chave::nome), 0.0);
        if (std::abs(soma - numero(etapa, Chave::valorPago)) > ToleranciaPagamento) {
            etapa.insert(Chave::valorPago, soma);
            item = etapa;
            mudou = true;
        }
    }
    return mudou;
}

QString ObraController::statusAutomatico(const QString &statusArmazenado, double progresso)
{
    const QString atual = statusArmazenado.isEmpty() ? ObraStatusManager::aIniciar : statusArmazenado;
    return ObraStatusManager::calcularStatusAutomatico(atual, std::min(progresso, 1.0));
}

QVariantMap ObraController::entradaRegresso(const QDateTime &agora, const QString &motivo)
{
    return {
        {QStringLiteral("data"), agora},
        {QStringLiteral("clima"), QStringLiteral("Sistema")},
        {QStringLiteral("atividades"), QStringLiteral("REGISTRO AUTOMÁTICO: REGRESSO DE OBRA")},
        {QStringLiteral("observacoes"), QStringLiteral("Motivo: ") + motivo},
        {QStringLiteral("autor"), QStringLiteral("Sistema")},
        {QStringLiteral("data_criacao"), docdb::FieldValue::serverTimestamp()},
    };
}

QCoro::Task<> ObraController::salvarAlteracoes(QVariantList etapas, double progresso,
                                               std::optional<QString> justificativaRegresso, QString statusConhecido,
                                               QList<std::pair<QString, QString>> renomeacoes)
{
    QPointer<ObraController> self(this);
    const std::shared_ptr<const AppServices> s = m_services;
    const QString obraId = m_obraId;
    if (!s || !s->readDocument || !s->updateDocument)
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));

    QString status;
    try {
        auto leitura = s->readDocument(Obra::caminho(obraId), docdb::Source::Default);
        const std::optional<QVariantMap> doc = co_await leitura;
        status = statusAutomatico(doc ? Obra::texto(*doc, Obra::Chave::status) : QString(), progresso);
    } catch (const std::exception &e) {
        qCDebug(lcObraController) << "stored status not read, the last known one is kept:" << e.what();
        status = statusAutomatico(statusConhecido, progresso);
    }

    // The entries of renamed stages, moved in the same batch as the stages.
    QList<std::pair<QString, QVariantMap>> escritas{{Obra::caminho(obraId), Obra::salvamentoEtapas(etapas, progresso, status)}};
    if (!renomeacoes.isEmpty() && s->queryDocuments && s->updateDocuments) {
        const QString colecao = Obra::caminhoSub(obraId, Obra::Sub::financeiro);
        for (const auto &[antigo, novo] : renomeacoes) {
            auto consulta = s->queryDocuments(colecao, QStringLiteral("etapa_vinculada"), antigo);
            const QVariantList docs = co_await consulta;
            for (const QVariant &d : docs) {
                escritas.append({colecao + QLatin1Char('/') + d.toMap().value(QStringLiteral("id")).toString(),
                                 QVariantMap{{QStringLiteral("etapa_vinculada"), novo}}});
            }
        }
    }
    if (escritas.size() > 1) {
        auto escrita = s->updateDocuments(escritas);
        co_await escrita;
    } else {
        auto escrita = s->updateDocument(Obra::caminho(obraId), escritas.first().second);
        co_await escrita;
    }

    if (justificativaRegresso) {
        if (!s->addDocument)
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
        const QDateTime agora = s->clock ? s->clock->now() : QDateTime::currentDateTimeUtc();
        auto entrada = s->addDocument(Obra::caminhoSub(obraId, Obra::Sub::diarios),
                                      entradaRegresso(agora, *justificativaRegresso));
        co_await entrada;
    }
    if (self && !self->m_disposed)
        Q_EMIT self->changed();
}

} // namespace vindral

#include "moc_ObraController.cpp"
