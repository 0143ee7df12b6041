#include "screens/obra_hub/ObraController.h"

#include "backend/docdb/Database.h"
#include "backend/docdb/FieldValue.h"
#include "core/Clock.h"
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
    if (!(valorContrato > 0))
        return;
    for (QVariant &item : etapas) {
        if (!ehMapa(item))
            continue;
        QVariantMap etapa = item.toMap();
        const double valor = numero(etapa, Chave::valorOrcado);
        if (valor > 0) {
            etapa.insert(Chave::peso, valor / valorContrato * 100.0);
        } else {
            const double peso = numero(etapa, Chave::peso);
            if (peso > 0)
                etapa.insert(Chave::valorOrcado, peso / 100.0 * valorContrato);
        }
        const QVariant subs = etapa.value(Chave::subEtapas);
        const QVariant micro = etapa.value(Chave::microgerenciamento);
        if (micro.metaType().id() == QMetaType::Bool && micro.toBool()
            && subs.metaType().id() == QMetaType::QVariantList) {
            double soma = 0;
            for (const QVariant &sub : subs.toList()) {
                if (!ehMapa(sub))
                    continue;
                const QVariantMap s = sub.toMap();
                soma += numero(s, Chave::concluido) * numero(s, Chave::peso) / 100.0;
            }
            etapa.insert(Chave::concluido, std::clamp(soma, 0.0, 100.0));
        }
        item = etapa;
    }
}

double ObraController::getProgressoPercentual(const QVariantList &etapas)
{
    double soma = 0;
    for (const QVariant &item : etapas) {
        const QVariantMap etapa = item.toMap();
        soma += numero(etapa, Chave::peso) * numero(etapa, Chave::concluido);
    }
    return soma / 100.0;
}

double ObraController::getSaldoNaoLancado(const QVariantList &etapas, double valorContrato)
{
    double alocado = 0;
    for (const QVariant &item : etapas)
        alocado += numero(item.toMap(), Chave::valorOrcado);
    return std::max(0.0, valorContrato - alocado);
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
                                               std::optional<QString> justificativaRegresso, QString statusConhecido)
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

    auto escrita = s->updateDocument(Obra::caminho(obraId), Obra::salvamentoEtapas(etapas, progresso, status));
    co_await escrita;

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
