/*
 * Builds everything the report viewer displays as one value and hands it to the view. The report
 * arrives already loaded through setRelatorio; montarVisao derives the display values from it, and
 * atualizar runs again when the report, the language or the application changes. Only the project
 * document is followed live, for the flag that shows or hides the workforce, and that flag is kept
 * outside the built value so a change needs no rebuild.
 */
#include "screens/area_cliente/tabs/rdos/VisualizarRdoClienteState.h"

#include "backend/BackendError.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/DocumentFields.h"
#include "domain/diarios/Rdo.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/RdoLista.h"
#include "screens/area_cliente/tabs/rdos/RdoClienteRegras.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"
#include "models/RecordListModel.h"

#include <QLocale>
#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcVisualizarRdoCliente, "vindral.client.report")

VisualizarRdoClienteState::VisualizarRdoClienteState(QObject *parent)
    : ScreenState(parent)
    , m_efetivo(RecordListModel::of<CargoQuantidade>(this))
{
}

VisualizarRdoClienteState::~VisualizarRdoClienteState()
{
    // The callback captures this object, so it must be detached before the members go.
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

void VisualizarRdoClienteState::setRelatorio(const Rdo &rdo)
{
    // Stored without comparing, so each assignment rebuilds the view, even with an equal report.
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
    // The start and the adoption of the application do the same work, and either may come first;
    // repeating it is harmless because ouvirObra replaces its subscription.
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
    // Done ahead of the checks, so an emptied project id or lost data ends the old subscription
    // instead of leaving it to report on another project.
    m_listener.remove();
    const std::shared_ptr<const DataContext> dados = services() ? services()->data : nullptr;
    if (!dados || !dados->available() || m_obraId.isEmpty())
        return;
    m_listener = ObrasRepository(dados).listen(
        m_obraId, this,
        [this](const std::optional<Obra> &obra, ReadInfo) {
            const bool exibir = RdoClienteRegras::exibirEfetivo(obra);
            // The listener may report changes to other fields of the project; the view is told
            // only when the flag itself changes.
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

VisaoRdoCliente VisualizarRdoClienteState::montarVisao(const Rdo &rdo, const QDateTime &agora, const QString &localeName,
                                                       const AppLocalizations &t)
{
    // Month and weekday names follow the language without its region: "pt_BR" is read as "pt", and
    // an empty name also means "pt".
    const QLocale locale(localeName.isEmpty() ? QStringLiteral("pt") : QLocale(localeName).name().section(QLatin1Char('_'), 0, 0));
    const QDateTime data = RdoClienteRegras::dataDe(rdo, agora);
    const QString clima = RdoLista::climaDe(rdo);
    const RdoClienteRegras::ClimaVisual visual = RdoClienteRegras::climaVisual(clima);
    const std::optional<QString> obs = RdoClienteRegras::observacoes(rdo);
    const DocumentReader d(rdo.armazenado);
    // Presence is kept apart from the text: an absent signature address gives temAssinatura false
    // and an empty string.
    const std::optional<QString> assinatura = d.presentText(records::key<Rdo>("assinatura_url"));
    VisaoRdoCliente v;
    v.dia = data.toString(QStringLiteral("dd"));
    v.mesAno = locale.toString(data.date(), QStringLiteral("MMMM yyyy")).toUpper();
    v.diaSemana = locale.toString(data.date(), QStringLiteral("dddd")).toUpper();
    // Takes the stored weather text, not the class found above, because an unclassified text is
    // itself the label.
    v.climaRotulo = RdoClienteRegras::rotuloClima(clima, t);
    v.icone = visual.icone;
    v.corInicio = visual.inicio;
    v.corFim = visual.fim;
    v.fotos = RdoClienteRegras::enderecosFotos(rdo);
    v.atividades = RdoClienteRegras::conteudoAtividades(rdo, t);
    v.temObservacoes = obs.has_value();
    v.observacoes = obs.value_or(QString());
    // Filled whether or not the client may see the workforce; hiding it is left to the separate
    // flag.
    v.efetivo = RdoClienteRegras::efetivo(rdo);
    // The total is the sum of the tiles, so roles of 4 and 1 give 5.
    for (const CargoQuantidade &e : std::as_const(v.efetivo))
        v.totalEfetivo += e.quantidade;
    v.temAssinatura = assinatura.has_value();
    v.assinaturaUrl = assinatura.value_or(QString());
    v.assinaturaNome = d.text(records::key<Rdo>("assinatura_nome"));
    return v;
}

void VisualizarRdoClienteState::atualizar()
{
    // Without the application there is neither clock nor catalogue. Values set before then are
    // kept, and adoptApp builds the view from them.
    if (!app())
        return;
    m_visao = montarVisao(m_rdo, app()->clock().now(), m_localeName, catalogue());
    int posicao = 0;
    // Rows are keyed by position, "0", "1" and so on, not by role. The counter starts again on
    // each call and gives true positions only if apply asks for each key once and in row order.
    m_efetivo->apply(m_visao.efetivo, [&posicao](const CargoQuantidade &) { return QString::number(posicao++); });
    Q_EMIT visaoChanged();
}

void VisualizarRdoClienteState::abrirFoto(int indice)
{
    const QStringList &fotos = m_visao.fotos;
    // The index refers to the strip last built by atualizar, and one outside it is ignored.
    if (!services() || !services()->navigator || indice < 0 || indice >= fotos.size())
        return;
    // The whole strip goes along with the index, so the pager can move to the neighbouring photos.
    services()->navigator->push(moduleUrl(u"screens/area_cliente/tabs/rdos/VisualizadorGaleria.qml"),
                                {{QStringLiteral("urls"), fotos}, {QStringLiteral("indiceInicial"), indice}});
}

void VisualizarRdoClienteState::voltar()
{
    // pop names no screen, so the call is made only while this one is still shown; a second tap on
    // back must not remove the screen beneath.
    if (services() && services()->navigator && stillShown())
        services()->navigator->pop();
}

} // namespace vindral

#include "moc_VisualizarRdoClienteState.cpp"
