#include "screens/area_cliente/tabs/rdos/VisualizarRdoClienteState.h"

#include "backend/BackendError.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/diarios/Rdo.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/RdoLista.h"
#include "screens/area_cliente/tabs/rdos/RdoClienteRegras.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"

#include <QLocale>
#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcVisualizarRdoCliente, "vindral.client.report")

VisualizarRdoClienteState::VisualizarRdoClienteState(QObject *parent)
    : ScreenState(parent)
{
}

VisualizarRdoClienteState::~VisualizarRdoClienteState()
{
    m_listener.remove();
}

void VisualizarRdoClienteState::setObraId(const QString &id)
{
    if (m_obraId == id)
        return;
    m_obraId = id;
    Q_EMIT obraIdChanged();
    ouvirObra();
}

void VisualizarRdoClienteState::setRdo(const QVariantMap &rdo)
{
    m_rdo = rdo;
    atualizar();
}

void VisualizarRdoClienteState::setLocaleName(const QString &nome)
{
    if (m_localeName == nome)
        return;
    m_localeName = nome;
    atualizar();
}

void VisualizarRdoClienteState::onStart()
{
    ouvirObra();
    atualizar();
}

void VisualizarRdoClienteState::adoptApp()
{
    ouvirObra();
    atualizar();
}

void VisualizarRdoClienteState::ouvirObra()
{
    m_listener.remove();
    const std::shared_ptr<const DataContext> dados = services() ? services()->data : nullptr;
    if (!dados || !dados->available() || m_obraId.isEmpty())
        return;
    m_listener = ObrasRepository(dados).listen(
        m_obraId, this,
        [this](const std::optional<Obra> &obra, ReadInfo) {
            const bool exibir = RdoClienteRegras::exibirEfetivo(obra);
            if (exibir != m_exibirEfetivo) {
                m_exibirEfetivo = exibir;
                Q_EMIT visaoChanged();
            }
        },
        [](const BackendError &e) {
            // The workforce stays shown when the project cannot be followed.
            qCDebug(lcVisualizarRdoCliente) << "project not followed:" << e.message();
        });
}

QVariantMap VisualizarRdoClienteState::montarVisao(const QVariantMap &rdo, const QDateTime &agora, const QString &localeName,
                                                   const AppLocalizations &t)
{
    const QLocale locale(localeName.isEmpty() ? QStringLiteral("pt") : QLocale(localeName).name().section(QLatin1Char('_'), 0, 0));
    const QDateTime data = RdoClienteRegras::dataDe(rdo, agora);
    const QString clima = RdoLista::climaDe(rdo);
    const RdoClienteRegras::ClimaVisual visual = RdoClienteRegras::climaVisual(clima);
    const QVariantList efetivo = RdoClienteRegras::efetivo(rdo);
    int total = 0;
    for (const QVariant &e : efetivo)
        total += e.toMap().value(QStringLiteral("quantidade")).toInt();
    const std::optional<QString> obs = RdoClienteRegras::observacoes(rdo);
    const QVariant assinatura = rdo.value(Rdo::Chave::assinaturaUrl);
    const QVariant nome = rdo.value(Rdo::Chave::assinaturaNome);
    const bool temAssinatura = assinatura.isValid() && !assinatura.isNull();
    return {
        {QStringLiteral("dia"), data.toString(QStringLiteral("dd"))},
        {QStringLiteral("mesAno"), locale.toString(data.date(), QStringLiteral("MMMM yyyy")).toUpper()},
        {QStringLiteral("diaSemana"), locale.toString(data.date(), QStringLiteral("dddd")).toUpper()},
        {QStringLiteral("climaRotulo"), RdoClienteRegras::rotuloClima(clima, t)},
        {QStringLiteral("icone"), visual.icone},
        {QStringLiteral("corInicio"), visual.inicio},
        {QStringLiteral("corFim"), visual.fim},
        {QStringLiteral("fotos"), RdoClienteRegras::enderecosFotos(rdo.value(Rdo::Chave::fotos))},
        {QStringLiteral("atividades"), RdoClienteRegras::conteudoAtividades(rdo.value(Rdo::Chave::atividades), t)},
        {QStringLiteral("temObservacoes"), obs.has_value()},
        {QStringLiteral("observacoes"), obs.value_or(QString())},
        {QStringLiteral("efetivo"), efetivo},
        {QStringLiteral("totalEfetivo"), total},
        {QStringLiteral("temAssinatura"), temAssinatura},
        {QStringLiteral("assinaturaUrl"), temAssinatura ? assinatura.toString() : QString()},
        {QStringLiteral("assinaturaNome"), nome.isValid() && !nome.isNull() ? nome.toString() : QString()},
    };
}

void VisualizarRdoClienteState::atualizar()
{
    if (!app())
        return;
    m_visao = montarVisao(m_rdo, app()->clock().now(), m_localeName, catalogue());
    Q_EMIT visaoChanged();
}

void VisualizarRdoClienteState::abrirFoto(int indice)
{
    const QStringList fotos = m_visao.value(QStringLiteral("fotos")).toStringList();
    if (!services() || !services()->navigator || indice < 0 || indice >= fotos.size())
        return;
    services()->navigator->push(moduleUrl(u"screens/area_cliente/tabs/rdos/VisualizadorGaleria.qml"),
                                {{QStringLiteral("urls"), fotos}, {QStringLiteral("indiceInicial"), indice}});
}

void VisualizarRdoClienteState::voltar()
{
    if (services() && services()->navigator && stillShown())
        services()->navigator->pop();
}

} // namespace vindral

#include "moc_VisualizarRdoClienteState.cpp"
