/*
 * Keeps an editable copy of the project's stages and saves it together with the progress.
 * recarregar fills the copy, the dialogs and sliders change it and report through
 * marcarAlteracoes, and salvarAlteracoes writes a snapshot through the controller that iniciar
 * creates; before iniciar a save answers false. m_nomesArmazenados runs parallel to m_etapas, so
 * an insertion or removal must touch both, or renames are matched to the wrong stage. The dialogs,
 * the save and the finance pass wait under the hub's guard, and the list may change during such a
 * wait.
 */
#include "screens/obra_hub/EtapasHubState.h"

#include "domain/DocumentFields.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/financeiro/LancamentosRepository.h"
#include "domain/obras/Etapa.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "screens/obra_hub/CronogramaActions.h"
#include "screens/obra_hub/LeituraObraHub.h"
#include "screens/obra_hub/ObraController.h"
#include "screens/obra_hub/ObraHubState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "widgets/SafeStreamBuilder.h"

#include <QLoggingCategory>
#include <QSet>

namespace vindral {

Q_LOGGING_CATEGORY(lcEtapasHub, "vindral.projects.hub.stages")

namespace {

constexpr qint64 kRolagemAposNovaEtapaMs = 300;

// What a saved stage dialog answered, over the stage.
void aplicar(Etapa &etapa, const CronogramaActions::EtapaEditada &e)
{
    // The other fields of the stage, such as its completion and last measurement, stay as they
    // were. The weights are left to the caller, who recalculates them over the whole list.
    etapa.nome = e.nome;
    etapa.valorOrcado = e.valorOrcado;
    etapa.subEtapas = e.subEtapas;
    etapa.microgerenciamento = e.microgerenciamento;
    etapa.dataInicio = DataEtapa::de(e.dataInicio);
    etapa.dataFim = DataEtapa::de(e.dataFim);
}

} // namespace

EtapasHubState::EtapasHubState(ObraHubState &hub)
    : QObject(&hub)
    , m_hub(hub)
{
}

EtapasHubState::~EtapasHubState() = default;

QUrl EtapasHubState::modalRegressoUrl()
{
    return moduleUrl(u"screens/obra_hub/widgets/ModalRegresso.qml");
}

void EtapasHubState::iniciar()
{
    // The project id and the services are read from the hub at this moment, so the hub must have
    // both before this call.
    m_controller = new ObraController(m_hub.obraId(), this);
    m_controller->setServices(m_hub.services());
}

void EtapasHubState::iniciarFinanceiro()
{
    const std::shared_ptr<const AppServices> &s = m_hub.services();
    if (!s || !s->clock || !s->data)
        return;
    // The timer runs on the services' clock, at the same interval as the re-read of the project.
    m_timerFinanceiro = new ClockTimer(*s->clock, SafeStreamBuilder::kRefreshMs, true, this);
    connect(m_timerFinanceiro, &ClockTimer::timeout, this, [this] { sincronizarFinanceiro(); });
    m_timerFinanceiro->start();
    sincronizarFinanceiro();
}

void EtapasHubState::parar()
{
    // This ends the ticks only: a pass already waiting for its entries goes on under the hub's
    // guard.
    if (m_timerFinanceiro)
        m_timerFinanceiro->stop();
}

// ---- the working list ----

void EtapasHubState::recarregar()
{
    // Unsaved edits are not checked for: the working list is replaced outright, so the caller must
    // decide whether it may go. The weights are recalculated from the contract value before the
    // listeners hear of the new list.
    const Obra &obra = m_hub.obra();
    m_valorContrato = obra.valorContrato();
    m_etapas = obra.etapas();
    m_progressoOriginal = obra.progresso();
    ObraController::recalcularPesos(m_etapas, m_valorContrato);
    lembrarNomesArmazenados();
    Q_EMIT etapasChanged();
}

void EtapasHubState::lembrarNomesArmazenados()
{
    m_nomesArmazenados.clear();
    for (const Etapa &e : std::as_const(m_etapas))
        m_nomesArmazenados.append(e.nome);
}

// Compares stored and current names by position. With Base and Piso stored and Fundação and Piso
// now, the result is the pair (Base, Fundação). If two stages swap names, both stored names are
// still in use and nothing is reported. If two stages stored as Base become X and Y, only the
// first pair (Base, X) is kept, since entries known by one name can move to one place only.
QList<std::pair<QString, QString>> EtapasHubState::renomeacoes() const
{
    QSet<QString> atuais;
    for (const Etapa &e : m_etapas)
        atuais.insert(e.nomeOuVazio());
    QList<std::pair<QString, QString>> lista;
    QSet<QString> vistos;
    for (int i = 0; i < m_etapas.size() && i < m_nomesArmazenados.size(); ++i) {
        const std::optional<QString> &antigo = m_nomesArmazenados.at(i);
        const QString novo = m_etapas.at(i).nomeOuVazio();
        // A name another stage still carries keeps its entries.
        if (!antigo || antigo->isEmpty() || *antigo == novo || atuais.contains(*antigo) || vistos.contains(*antigo))
            continue;
        vistos.insert(*antigo);
        lista.append({*antigo, novo});
    }
    return lista;
}

QStringList EtapasHubState::nomesEtapas() const
{
    QStringList nomes;
    for (const Etapa &e : m_etapas)
        nomes.append(e.nomeOuVazio());
    return nomes;
}

double EtapasHubState::progressoPercentual() const
{
    return ObraController::getProgressoPercentual(m_etapas);
}

double EtapasHubState::saldoNaoLancado() const
{
    return ObraController::getSaldoNaoLancado(m_etapas, m_valorContrato);
}

void EtapasHubState::setTemAlteracoes(bool valor)
{
    if (m_temAlteracoes == valor)
        return;
    m_temAlteracoes = valor;
    Q_EMIT temAlteracoesChanged();
}

void EtapasHubState::setSalvando(bool valor)
{
    if (m_salvando == valor)
        return;
    m_salvando = valor;
    Q_EMIT salvandoChanged();
}

void EtapasHubState::marcarAlteracoes()
{
    // The count rises even when the unsaved mark is already set; that is how a save under way
    // notices a further edit.
    ++m_revisao;
    setTemAlteracoes(true);
    Q_EMIT etapasChanged();
}

// ---- the finance pass ----

QCoro::Task<> EtapasHubState::sincronizarFinanceiro()
{
    const std::shared_ptr<const AppServices> s = m_hub.services();
    if (!s || !s->data || m_hub.obraId().isEmpty())
        co_return;
    auto passe = m_hub.guarded([this, s](ObraHubState::Guard step) -> QCoro::Task<> {
        QList<Lancamento> lancamentos;
        try {
            auto leitura = step(LancamentosRepository(s->data).all(m_hub.obraId()));
            lancamentos = co_await leitura;
        } catch (const std::exception &e) {
            // A failed read leaves the amounts as they are until a later tick tries again; a
            // refused one is passed on, as it may mean that access to the project is lost.
            qCDebug(lcEtapasHub) << "finance pass skipped:" << e.what();
            m_hub.projeto().verificarAcesso(e);
            co_return;
        }
        // The entries are applied to the list as it stands after the wait, so edits made meanwhile
        // are kept.
        if (ObraController::sincronizarValoresPagos(m_etapas, lancamentos))
            Q_EMIT etapasChanged();
    });
    co_await passe;
}

// ---- the save ----

QCoro::Task<bool> EtapasHubState::salvarAlteracoes(std::function<void()> aposSucesso)
{
    // A second press while the reason is asked or the writes wait would ask again and record the
    // regression twice.
    if (!m_controller || m_salvando)
        co_return false;
    // The operation below sets this through a reference, so this coroutine must wait for it before
    // returning. It stays false when the regression dialog is left or cannot be shown.
    bool salvo = false;
    // The guard switches m_salvando through this function, and the check above relies on it to
    // refuse a second save.
    const auto flag = [this](bool v) { setSalvando(v); };
    auto operacao = m_hub.guarded(flag, [this, aposSucesso, &salvo](ObraHubState::Guard step) -> QCoro::Task<> {
        // The percentage becomes the fraction the project stores: 45 gives 0.45. A drop from 0.60
        // to 0.45 is then a regression of 0.15, to be measured against the tolerance.
        const double progresso = progressoPercentual() / 100.0;
        std::optional<QString> justificativa;
        if (progresso < m_progressoOriginal - ObraController::ToleranciaRegresso) {
            // The progress goes back: a reason first, recorded in the daily reports.
            const std::shared_ptr<const AppServices> s = m_hub.services();
            if (!s || !s->dialogs)
                co_return;
            auto dialogo = step(s->dialogs->open(modalRegressoUrl(), {}));
            const QVariant resposta = CronogramaActions::respostaNormal(co_await dialogo);
            // An answer without fields means the dialog was left: the save ends before anything is
            // written and the edits stay unsaved.
            if (!docdb::Fields::holdsFields(resposta))
                co_return;
            justificativa = resposta.toMap().value(QStringLiteral("motivo")).toString();
        }
        // The revision, the known status, the stages and the renames are taken with no wait
        // between them, so the revision stands for exactly the edits that this write carries.
        const quint64 revisao = m_revisao;
        const QString statusConhecido = m_hub.obra().statusArmazenado();
        const QList<Etapa> etapas = m_etapas;
        auto escrita = step(m_controller->salvarAlteracoes(etapas, progresso, justificativa, statusConhecido, renomeacoes()));
        co_await escrita;
        // The write is accepted: the hub builds its project again and tells its listeners.
        m_hub.projeto().montar();
        // The next save measures a regression from the progress just written.
        m_progressoOriginal = progresso;
        // The last read of the project takes the written values too; otherwise a rebuild from it
        // would bring back the earlier stages and progress until the next re-read.
        m_hub.projeto().anotarGravacao(Obra::Chave::etapas, Etapa::documentoDe(etapas));
        m_hub.projeto().anotarGravacao(Obra::Chave::progresso, progresso);
        // Edits made while the write ran stay unsaved.
        if (m_revisao == revisao) {
            setTemAlteracoes(false);
            lembrarNomesArmazenados();
        }
        if (!justificativa)
            m_hub.showSuccess(m_hub.catalogue().hubSaveSuccess());
        salvo = true;
        // salvar() passes an empty function, and calling one would throw.
        if (aposSucesso)
            aposSucesso();
    });
    co_await operacao;
    co_return salvo;
}

// ---- the stage dialogs ----

QCoro::Task<> EtapasHubState::abrirNovaEtapa()
{
    if (!m_hub.papel().gere() || !m_hub.services())
        co_return;
    auto operacao = m_hub.guarded([this](ObraHubState::Guard step) -> QCoro::Task<> {
        const std::shared_ptr<const AppServices> s = m_hub.services();
        auto dialogo = step(CronogramaActions::mostrarDialogoNovaEtapa(s->dialogs, saldoNaoLancado()));
        const std::optional<CronogramaActions::EtapaEditada> e = co_await dialogo;
        if (!e)
            co_return;
        Etapa etapa;
        aplicar(etapa, *e);
        m_etapas.append(etapa);
        // A new stage has no stored name. The empty place keeps the two lists aligned and stops
        // renomeacoes from reporting the stage as renamed.
        m_nomesArmazenados.append(std::nullopt);
        ObraController::recalcularPesos(m_etapas, m_valorContrato);
        marcarAlteracoes();
        if (s->clock)
            s->clock->schedule(kRolagemAposNovaEtapaMs, this, [this] { Q_EMIT rolarParaFinal(); });
    });
    co_await operacao;
}

QCoro::Task<> EtapasHubState::abrirEditarEtapa(int indice)
{
    if (!m_hub.papel().gere() || indice < 0 || indice >= m_etapas.size() || !m_hub.services())
        co_return;
    auto operacao = m_hub.guarded([this, indice](ObraHubState::Guard step) -> QCoro::Task<> {
        auto dialogo = step(CronogramaActions::mostrarDialogoEditarEtapa(m_hub.services()->dialogs,
                                                                         m_etapas.at(indice), saldoNaoLancado()));
        const std::optional<CronogramaActions::EtapaEditada> e = co_await dialogo;
        // The list may have changed meanwhile (a reload without unsaved changes).
        if (!e || indice >= m_etapas.size())
            co_return;
        // The stored name at this index is left alone on purpose: a changed name is recognised by
        // its difference from it.
        aplicar(m_etapas[indice], *e);
        ObraController::recalcularPesos(m_etapas, m_valorContrato);
        marcarAlteracoes();
    });
    co_await operacao;
}

QCoro::Task<> EtapasHubState::executarExclusaoEtapa(int indice)
{
    if (!m_hub.papel().gere() || indice < 0 || indice >= m_etapas.size() || !m_hub.services())
        co_return;
    auto operacao = m_hub.guarded([this, indice](ObraHubState::Guard step) -> QCoro::Task<> {
        const Etapa etapa = m_etapas.at(indice);
        auto dialogo = step(CronogramaActions::mostrarDialogoExclusao(m_hub.services()->dialogs, etapa.nomeOuVazio()));
        const bool confirmado = co_await dialogo;
        // The removal goes by position, so the stage found there after the wait must still equal
        // the one confirmed. If the list moved on meanwhile, nothing is deleted.
        if (!confirmado || indice >= m_etapas.size() || m_etapas.at(indice) != etapa)
            co_return;
        m_etapas.removeAt(indice);
        // The stored name goes with its stage. With A, B and C stored and B deleted, a list left
        // at A, B, C would set C against B and report a false rename.
        if (indice < m_nomesArmazenados.size())
            m_nomesArmazenados.removeAt(indice);
        ObraController::recalcularPesos(m_etapas, m_valorContrato);
        marcarAlteracoes();
    });
    co_await operacao;
}

void EtapasHubState::alterarConclusao(int indice, double valor)
{
    if (!m_hub.papel().gere() || indice < 0 || indice >= m_etapas.size())
        return;
    Etapa &etapa = m_etapas[indice];
    etapa.concluido = valor;
    // The measurement time comes from the hub. No budget changes here, so the weights need no
    // recalculation.
    etapa.dataUltimaMedicao = m_hub.agora();
    marcarAlteracoes();
}

void EtapasHubState::alterarSubEtapa(int indice, int posicao, double valor)
{
    if (!m_hub.papel().gere() || indice < 0 || indice >= m_etapas.size())
        return;
    QList<SubEtapa> &subs = m_etapas[indice].subEtapas;
    if (posicao < 0 || posicao >= subs.size() || !subs.at(posicao).ehMapa)
        return;
    // The sub-stage is written first because the stage's completion is worked out from the whole
    // list; alterarConclusao then stamps the measurement and sends the one change signal.
    subs[posicao].concluido = valor;
    alterarConclusao(indice, Etapa::conclusaoPorSubEtapas(subs));
}

void EtapasHubState::detalhesEtapa(int indice)
{
    const std::shared_ptr<const AppServices> &s = m_hub.services();
    if (!s || indice < 0 || indice >= m_etapas.size())
        return;
    // No role is asked for, since this dialog changes nothing. It gets a copy of the stage, so
    // later changes to the list do not reach it.
    CronogramaActions::mostrarDialogoDetalhes(s->dialogs, m_etapas.at(indice));
}

} // namespace vindral

#include "moc_EtapasHubState.cpp"
