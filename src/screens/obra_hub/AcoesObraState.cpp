/*
 * Carries out the actions offered on a project's hub page: editing, deletion, client settings, the
 * general report, the status and opening a single report. All but the last first ask the hub's
 * recusar(), and stop there when it refuses. They then check that the services they need exist
 * before opening a dialog, pushing a page or calling the backend. Project data is read from the
 * hub at the time of the action, so this object keeps no copy of it.
 */
#include "screens/obra_hub/AcoesObraState.h"

#include "backend/BackendError.h"
#include "backend/docdb/Fields.h"
#include "core/ModuleFiles.h"
#include "domain/obras/Obra.h"
#include "functions/ObraFunctions.h"
#include "l10n/AppLocalizations.h"
#include "pdf/RelatorioObraPdfService.h"
#include "screens/obra_hub/EtapasHubState.h"
#include "screens/obra_hub/LeituraObraHub.h"
#include "screens/obra_hub/ObraHubState.h"
#include "services/GarbageCollectorService.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "shell/PdfShell.h"

#include <QPointer>

namespace vindral {

namespace {
// In milliseconds: the "processing" and "generating" messages stay for one second.
constexpr int kMensagemCurtaMs = 1000;
}

// The hub is both the QObject parent, which deletes this object, and the target of m_hub; the
// reference must not be used once the hub is gone.
AcoesObraState::AcoesObraState(ObraHubState &hub)
    : QObject(&hub)
    , m_hub(hub)
{
}

QUrl AcoesObraState::modalExclusaoUrl()
{
    return moduleUrl(u"screens/obra_hub/widgets/ModalExcluirObra.qml");
}

QUrl AcoesObraState::modalConfiguracaoClienteUrl()
{
    return moduleUrl(u"screens/obra_hub/widgets/ModalConfiguracaoCliente.qml");
}

QUrl AcoesObraState::modalStatusUrl()
{
    return moduleUrl(u"widgets/ModalStatusObra.qml");
}

QUrl AcoesObraState::cadastroObraUrl()
{
    return moduleUrl(u"screens/cadastro_obra/CadastroObraTela.qml");
}

QUrl AcoesObraState::visualizarRdoUrl()
{
    return moduleUrl(u"screens/rdo/VisualizarRdoScreen.qml");
}

void AcoesObraState::editarObra()
{
    if (m_hub.recusar(hubregras::Acao::Editar))
        return;
    // A reference is enough because nothing suspends here. The coroutines below copy the shared
    // pointer instead, to hold the services across their waits.
    const std::shared_ptr<const AppServices> &s = m_hub.services();
    if (!s || !s->navigator || !m_hub.stillShown())
        return;
    // Not waited for: the edited values come with the next read.
    s->navigator->push(cadastroObraUrl(), {{QStringLiteral("obraId"), m_hub.obraId()}, {QStringLiteral("dadosObra"), QVariant::fromValue(m_hub.obra())}});
}

QCoro::Task<> AcoesObraState::confirmarExclusao()
{
    if (m_hub.recusar(hubregras::Acao::Excluir))
        co_return;
    const std::shared_ptr<const AppServices> s = m_hub.services();
    if (!s || !s->dialogs || !m_hub.stillShown())
        co_return;
    auto operacao = m_hub.guarded([this, s](ObraHubState::Guard step) -> QCoro::Task<> {
        auto dialogo = step(s->dialogs->open(modalExclusaoUrl(), {}));
        const QVariant confirmado = co_await dialogo;
        // The type is tested as well as the value, since toBool() would also convert a number or a
        // text: only a real boolean true deletes.
        if (confirmado.metaType().id() != QMetaType::Bool || !confirmado.toBool())
            co_return;
        if (s->messages && m_hub.stillShown())
            s->messages->show(MessageBarService::Faint, m_hub.catalogue().hubDeleteProcessing(), kMensagemCurtaMs);
        // Thrown rather than returned, so a missing backend leaves the operation the same way as a
        // failed call, and neither the sweep nor pop() runs.
        if (!s->callFunction)
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
        // The backend removes the document, its sub-collections and queues its files.
        const docdb::Fields pedido{{QStringLiteral("obraId"), m_hub.obraId()}};
        auto exclusao = step.shown(s->callFunction(ObraFunctions::ExcluirObra, pedido.toValue()));
        co_await exclusao;
        // The queued files go with the next sweep (on the team server in the remote mode).
        if (AppContext *a = m_hub.app())
            a->collector().varrerFila();
        // Fetched before pop() leaves the hub page: the lines after it use only s and this text,
        // not m_hub.
        const QString sucesso = m_hub.catalogue().hubDeleteSuccess();
        if (s->navigator)
            s->navigator->pop();
        if (s->messages)
            s->messages->showSuccess(sucesso);
    });
    co_await operacao;
}

QCoro::Task<> AcoesObraState::abrirConfiguracaoCliente()
{
    if (m_hub.recusar(hubregras::Acao::AcessoCliente))
        co_return;
    const std::shared_ptr<const AppServices> s = m_hub.services();
    if (!s || !s->dialogs || !m_hub.stillShown())
        co_return;
    const Obra &o = m_hub.obra();
    // The newer key wins whenever it holds a boolean, even false: new false with old true gives
    // false. Only when it is absent or of another type does the older key decide, with false as
    // the default.
    auto flagOu = [&o](const QString &nova, const QString &antiga) {
        if (o.valor(nova).metaType().id() == QMetaType::Bool)
            return o.valor(nova).toBool();
        return o.flag(antiga, false);
    };
    const bool fotos = flagOu(Obra::Chave::permissaoDownloadFotos, Obra::Chave::clientePodeBaixarFotos);
    const bool pdfs = flagOu(Obra::Chave::permissaoDownloadRdo, Obra::Chave::clientePodeBaixarPdfs);
    // Here the two keys are joined by "or": the older flag set to true grants the full view
    // whatever the newer text says.
    const bool financeiro = o.texto(Obra::Chave::permissaoFinanceiroCliente) == Obra::FinanceiroCompleto
                            || o.flag(Obra::Chave::configClienteFinanceiroCompleto, false);
    auto dialogo = s->dialogs->open(modalConfiguracaoClienteUrl(), {{QStringLiteral("obraId"), m_hub.obraId()},
                                                                    {QStringLiteral("podeBaixarFotos"), fotos},
                                                                    {QStringLiteral("podeBaixarPdfs"), pdfs},
                                                                    {QStringLiteral("verFinanceiroCompleto"), financeiro}});
    // The answer is dropped: the dialog gets the project id and the current choices, and nothing
    // is written here.
    co_await dialogo;
}

QCoro::Task<> AcoesObraState::exportarRelatorioGeral()
{
    if (m_hub.recusar(hubregras::Acao::RelatorioGeral))
        co_return;
    const std::shared_ptr<const AppServices> s = m_hub.services();
    // Without a signed-in user the export ends before any message is shown.
    if (!s || !s->currentUser || !s->currentUser())
        co_return;
    if (s->messages && m_hub.stillShown())
        s->messages->show(MessageBarService::Cyan, m_hub.catalogue().hubGeneratingReport(), kMensagemCurtaMs);
    const ResumoHub r = m_hub.resumo();
    // A generator already set in m_geradorRelatorio takes precedence; otherwise the PDF service is
    // wrapped in one with the same parameters.
    GeradorRelatorio gerador = m_geradorRelatorio;
    if (!gerador) {
        // The QPointer turns null if the app context is destroyed, so the generator can test it
        // before use instead of holding a dangling pointer.
        QPointer<AppContext> a(m_hub.app());
        gerador = [a](QString cliente, QString endereco, QList<Etapa> etapas, QString nome, double progresso, double saldo,
                      double contrato) -> QCoro::Task<> {
            if (!a)
                co_return;
            auto geracao = RelatorioObraPdfService::gerar(pdfHost(*a), cliente, endereco, etapas, nome, progresso, saldo,
                                                          contrato);
            co_await geracao;
        };
    }
    const EtapasHubState &etapas = *m_hub.cronograma();
    auto operacao = m_hub.guarded([=, &etapas](ObraHubState::Guard step) -> QCoro::Task<> {
        // The schedule's figures are read as arguments when the generator is called, before this
        // coroutine waits. Progress, balance and contract value are all doubles: swapping them
        // would still compile.
        auto geracao = step(gerador(r.cliente, r.endereco, etapas.etapas(), r.nome, etapas.progressoPercentual(),
                                    etapas.saldoNaoLancado(), etapas.valorContrato()));
        co_await geracao;
    });
    co_await operacao;
}

QCoro::Task<> AcoesObraState::abrirEditorStatus()
{
    if (m_hub.recusar(hubregras::Acao::AlterarStatus))
        co_return;
    const std::shared_ptr<const AppServices> s = m_hub.services();
    if (!s || !s->dialogs || !m_hub.stillShown())
        co_return;
    const QString atual = m_hub.resumo().status;
    auto operacao = m_hub.guarded([this, s, atual](ObraHubState::Guard step) -> QCoro::Task<> {
        auto folha = step(s->dialogs->open(modalStatusUrl(),
                                           {{QStringLiteral("obraId"), m_hub.obraId()}, {QStringLiteral("statusAtual"), atual}},
                                           DialogHost::BottomSheet));
        // A sheet closed without a choice gives no string, and the status stays as it is. The
        // status is not sent to the backend here: the new value is only noted in the project
        // already read, and montar() must follow to rebuild from it.
        const QVariant novo = co_await folha;
        // The new status shows at once; the next read confirms it.
        if (novo.metaType().id() == QMetaType::QString && m_hub.projeto().lida()) {
            m_hub.projeto().anotarGravacao(Obra::Chave::status, novo.toString());
            m_hub.projeto().montar();
        }
    });
    co_await operacao;
}

// The page receives the report, the project and the progress as values taken now, so later changes
// in the hub do not reach it through these arguments.
void AcoesObraState::abrirRelatorio(const Rdo &relatorio)
{
    const std::shared_ptr<const AppServices> &s = m_hub.services();
    if (!s || !s->navigator || !m_hub.stillShown())
        return;
    s->navigator->push(visualizarRdoUrl(), {{QStringLiteral("obraId"), m_hub.obraId()},
                                            {QStringLiteral("relatorio"), QVariant::fromValue(relatorio)},
                                            {QStringLiteral("projeto"), QVariant::fromValue(m_hub.obra())},
                                            {QStringLiteral("progressoObra"), m_hub.cronograma()->progressoPercentual()}});
}

} // namespace vindral

#include "moc_AcoesObraState.cpp"
