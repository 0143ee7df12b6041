/*
 * Works out the figures of a project's finance tab from two live sources, the project document and
 * its entries, newest first. Each snapshot, filter change or language change stores its input and
 * runs recalcularTudo(), which rebuilds the filtered list, the totals, the rows and the panel
 * together; dadosChanged follows, so the view reads figures that agree with each other. init()
 * chooses the project and aoTrocarApp() reacts to the app, and whichever completes the pair starts
 * the listeners. Deleting an entry does not edit the list here: the change comes back through the
 * listener.
 */
#include "screens/obra_hub/tabs/financeiro/FinanceiroController.h"

#include "backend/Backend.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "models/Lancamento.h"
#include "models/Obra.h"
#include "pdf/ExtratoFinanceiroPdf.h"
#include "services/AppContext.h"
#include "services/AppServices.h"
#include "services/DialogHost.h"
#include "services/MessageBarService.h"
#include "services/Navigator.h"
#include "services/TextoDoErro.h"
#include "utils/CurrencyHelper.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

namespace vindral {

Q_LOGGING_CATEGORY(lcFinanceiro, "vindral.finance")

namespace {

// A date-time becomes a local day such as "05/03/2024", a missing or null value an empty text. Any
// other type, for instance a date stored as text, is shown as it stands.
QString dataDaLinha(const QVariant &valor)
{
    if (valor.metaType().id() == QMetaType::QDateTime)
        return valor.toDateTime().toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
    if (!valor.isValid() || valor.isNull())
        return QString();
    return valor.toString();
}

} // namespace

FinanceiroController::FinanceiroController(QObject *parent)
    : ControladorTela(parent)
{
    // The rows hold translated texts and amounts formatted for the locale, so a new language needs
    // a full recalculation and not just a signal.
    connect(this, &ControladorTela::catalogoChanged, this, [this] {
        recalcularTudo();
        Q_EMIT dadosChanged();
    });
}

FinanceiroController::~FinanceiroController()
{
    // Both subscriptions have callbacks that capture this and must not outlive it.
    m_subObra.remove();
    m_subFinanceiro.remove();
}

void FinanceiroController::aoTrocarApp()
{
    if (!m_obraId.isEmpty())
        iniciarOuvintes();
}

void FinanceiroController::init(const QString &obraId)
{
    // A repeated call for a project already loaded does nothing; one made while it is still
    // loading subscribes again.
    if (obraId == m_obraId && !m_isLoading)
        return;
    m_obraId = obraId;
    m_isLoading = true;
    Q_EMIT dadosChanged();
    // iniciarOuvintes() removes them too, but it returns early without a backend, and snapshots of
    // the former project would then still arrive under the new id.
    m_subObra.remove();
    m_subFinanceiro.remove();
    iniciarOuvintes();
}

void FinanceiroController::iniciarOuvintes()
{
    Backend *b = backend();
    if (!b || m_obraId.isEmpty())
        return;
    m_subObra.remove();
    m_subFinanceiro.remove();
    m_subObra = b->db().doc(Obra::caminho(m_obraId)).addSnapshotListener(
        this,
        [this](const docdb::DocumentSnapshot &snap) {
            processarDadosObra(snap.exists() ? std::optional<QVariantMap>(snap.data()) : std::nullopt);
        },
        [](const BackendError &e) { qCWarning(lcFinanceiro).noquote() << "Erro stream obra: " << e.what(); });
    // Only this stream decides the loading state: its first snapshot or its error ends it. An
    // error in the project's stream is just logged.
    m_subFinanceiro = b->db()
                          .collection(Obra::caminhoSub(m_obraId, Obra::Sub::financeiro))
                          .orderBy(Lancamento::Chave::data, docdb::Direction::Descending)
                          .addSnapshotListener(
                              this,
                              [this](const docdb::QuerySnapshot &snap) {
                                  QVariantList lista;
                                  for (const docdb::DocumentSnapshot &d : snap.docs()) {
                                      QVariantMap dados = d.data();
                                      // The document's id is not among its fields. It is added
                                      // here so that each entry carries it through the filters
                                      // into the rows, where it identifies the entry.
                                      dados.insert(Lancamento::Chave::id, d.id());
                                      lista.append(dados);
                                  }
                                  processarLancamentos(lista);
                              },
                              [this](const BackendError &e) {
                                  qCWarning(lcFinanceiro).noquote() << "Erro stream financeiro: " << e.what();
                                  m_isLoading = false;
                                  Q_EMIT dadosChanged();
                              });
}

void FinanceiroController::processarDadosObra(const std::optional<QVariantMap> &dados)
{
    // Set for a missing project as well: it says that an answer came, not that the project exists.
    m_obraRecebida = true;
    if (!dados) {
        // A project that does not exist: empty project data for the view; the controller's
        // own figures keep their last values.
        m_obra.clear();
        recalcularTudo();
        Q_EMIT dadosChanged();
        return;
    }
    m_obra = *dados;
    const QString nome = Obra::texto(m_obra, Obra::Chave::nome);
    // The default name stands in only when the key is absent; a key that is present goes through
    // Obra::texto(), whatever it holds. The client below follows the same rule.
    m_nomeObra = m_obra.contains(Obra::Chave::nome) ? nome : QStringLiteral("Obra Sem Nome");
    m_nomeCliente = m_obra.contains(Obra::Chave::cliente) ? Obra::texto(m_obra, Obra::Chave::cliente)
                                                           : QStringLiteral("Cliente Não Informado");
    m_valorContrato = Lancamento::contrato(m_obra);
    m_totalOrcado = Lancamento::totalOrcado(m_obra);
    // Takes m_valorContrato as input, so the contract value must be set first.
    m_progressoFisico = Lancamento::progressoFisicoHub(m_obra, m_valorContrato);
    recalcularTudo();
    Q_EMIT dadosChanged();
}

void FinanceiroController::processarLancamentos(const QVariantList &entradasComId)
{
    m_transacoes = entradasComId;
    recalcularTudo();
    // Cleared after the recalculation and before the signal, so the view leaves its loading state
    // with the figures ready.
    m_isLoading = false;
    Q_EMIT dadosChanged();
}

void FinanceiroController::setFiltroTexto(const QString &texto)
{
    m_filtroTexto = texto;
    recalcularTudo();
    Q_EMIT dadosChanged();
}

void FinanceiroController::setFiltroTipo(const QString &tipo)
{
    m_filtroTipo = tipo;
    recalcularTudo();
    Q_EMIT dadosChanged();
}

void FinanceiroController::setFiltroEtapa(const QString &etapa)
{
    m_filtroEtapa = etapa;
    recalcularTudo();
    Q_EMIT dadosChanged();
}

QString FinanceiroController::moeda(double valor) const
{
    return CurrencyHelper::formatar(catalogo().localeName(), valor);
}

QString FinanceiroController::traduzirEtapa(const QString &nome) const
{
    return nome;
}

// The order matters: the filters fill m_filtradas first, and the totals, the rows and the panel
// all read it. Filtering therefore changes every sum made from the entries, while the contract
// value and the physical progress come from the project and stay the same.
void FinanceiroController::recalcularTudo()
{
    // The filters.
    const QString busca = m_filtroTexto.toLower();
    m_filtradas.clear();
    for (const QVariant &item : std::as_const(m_transacoes)) {
        const QVariantMap e = item.toMap();
        // One match in description, category or stage is enough, anywhere in the text and
        // regardless of case: "cim" finds "Cimento".
        if (!busca.isEmpty()) {
            const bool achou = Lancamento::texto(e, Lancamento::Chave::descricao).toLower().contains(busca)
                               || Lancamento::texto(e, Lancamento::Chave::categoria).toLower().contains(busca)
                               || Lancamento::texto(e, Lancamento::Chave::etapaVinculada).toLower().contains(busca);
            if (!achou)
                continue;
        }
        if (!Lancamento::passaFiltroTipo(e, m_filtroTipo))
            continue;
        // "todas" stands for no stage filter. Any other value must equal the entry's stage
        // exactly, case included, unlike the search above.
        if (m_filtroEtapa != QLatin1String("todas")
            && Lancamento::texto(e, Lancamento::Chave::etapaVinculada) != m_filtroEtapa)
            continue;
        m_filtradas.append(e);
    }

    // The totals.
    m_totalEntradas = 0;
    m_totalSaidas = 0;
    for (const QVariant &item : std::as_const(m_filtradas)) {
        const QVariantMap e = item.toMap();
        // An entry that passes neither test counts in neither total, and one that passed both
        // would count as income only.
        if (Lancamento::receitaNoControlador(e))
            m_totalEntradas += Lancamento::valor(e);
        else if (Lancamento::despesaNoControlador(e))
            m_totalSaidas += Lancamento::valor(e);
    }

    // The rows of the list.
    const AppLocalizations &t = catalogo();
    m_linhas.clear();
    for (const QVariant &item : std::as_const(m_filtradas)) {
        const QVariantMap e = item.toMap();
        // The rows use receitaExata() where the totals use receitaNoControlador(). They are
        // separate tests, so a change to one does not carry over to the other.
        const bool receita = Lancamento::receitaExata(e);
        // `entrada` keeps the raw entry beside the display texts, in the form abrirModal() takes.
        // The default description is used only when the key is missing, and `valor` is already
        // formatted text, not a number to calculate with.
        m_linhas.append(QVariantMap{
            {QStringLiteral("id"), e.value(Lancamento::Chave::id)},
            {QStringLiteral("entrada"), e},
            {QStringLiteral("receita"), receita},
            {QStringLiteral("descricao"), e.contains(Lancamento::Chave::descricao)
                                              ? Lancamento::texto(e, Lancamento::Chave::descricao)
                                              : t.financeListNoDesc()},
            {QStringLiteral("data"), dataDaLinha(e.value(Lancamento::Chave::data))},
            {QStringLiteral("etapa"), e.contains(Lancamento::Chave::etapaVinculada)
                                          ? traduzirEtapa(Lancamento::texto(e, Lancamento::Chave::etapaVinculada))
                                          : QString()},
            {QStringLiteral("temEtapa"), e.contains(Lancamento::Chave::etapaVinculada)
                                             && !e.value(Lancamento::Chave::etapaVinculada).isNull()},
            {QStringLiteral("valor"), moeda(Lancamento::valor(e))},
        });
    }

    // The figures of the header and of the summary layout.
    const QVariantMap metricas = Lancamento::metricas(m_obra, m_filtradas);
    const double contrato = Lancamento::contratoDoCabecalho(m_obra);
    // A percentage: a total_vinculado of 50000 against a contract of 200000 gives 25. eficiencia()
    // then weighs it against the physical progress.
    const double financeiroPct = metricas.value(QStringLiteral("total_vinculado")).toDouble() / contrato * 100.0;
    const auto status = Lancamento::eficiencia(financeiroPct, m_progressoFisico);

    // Stage bars: the filtered expenses linked to a stage, summed per stage name.
    QHash<QString, double> pagoPorEtapa;
    // QHash keeps no order, so this list remembers the order in which the stages first appear; the
    // sort below relies on it for equal sums.
    QStringList ordemGastos;
    QHash<QString, double> gastos;
    const QString semEtapa = t.financeViewResumoNoStep();
    double receitas = 0, despesas = 0;
    for (const QVariant &item : std::as_const(m_filtradas)) {
        const QVariantMap e = item.toMap();
        const double v = Lancamento::valor(e);
        // For the charts, whatever is not exactly an expense is added to the income. The totals
        // above differ here, as they leave out entries of neither kind.
        if (!Lancamento::despesaExata(e)) {
            receitas += v;
            continue;
        }
        despesas += v;
        // Two sums by stage run side by side: pagoPorEtapa takes only expenses linked to a stage,
        // for the project's stage bars, while gastos takes every expense and pools those without a
        // stage under semEtapa.
        if (Lancamento::vinculadaAEtapa(e))
            pagoPorEtapa[Lancamento::texto(e, Lancamento::Chave::etapaVinculada)] += v;
        const QVariant etapa = e.value(Lancamento::Chave::etapaVinculada);
        const QString chave = (!etapa.isValid() || etapa.isNull()) ? semEtapa : etapa.toString();
        if (!gastos.contains(chave))
            ordemGastos.append(chave);
        gastos[chave] += v;
    }
    QVariantList etapasGrafico;
    double previsto = 0, pago = 0;
    for (const QVariant &item : m_obra.value(QStringLiteral("etapas")).toList()) {
        QVariantMap etapa = item.toMap();
        QString nome = Lancamento::texto(etapa, QStringLiteral("titulo"));
        // `titulo` wins whenever the key is present, and `nome` serves only without it. The result
        // must equal the entries' stage text exactly, or the payments do not reach this stage.
        if (!etapa.contains(QStringLiteral("titulo")))
            nome = Lancamento::texto(etapa, QStringLiteral("nome"));
        // A stage without payments gets 0, so valor_pago is present in each one.
        etapa.insert(QStringLiteral("valor_pago"), pagoPorEtapa.value(nome, 0.0));
        previsto += Obra::numero(etapa, QStringLiteral("valor_orcado"));
        pago += pagoPorEtapa.value(nome, 0.0);
        etapasGrafico.append(etapa);
    }
    // Largest sum first. The stable sort keeps equal sums in order of first appearance: A 300, B
    // 500, C 300 becomes B, A, C.
    std::stable_sort(ordemGastos.begin(), ordemGastos.end(),
                     [&](const QString &a, const QString &b) { return gastos.value(a) > gastos.value(b); });
    QVariantList gastosPorEtapa;
    for (const QString &nome : std::as_const(ordemGastos))
        gastosPorEtapa.append(QVariantMap{{QStringLiteral("nome"), nome},
                                          {QStringLiteral("valor"), gastos.value(nome)},
                                          {QStringLiteral("texto"), CurrencyHelper::formatarComLocale(
                                                                        t.localeName(), gastos.value(nome))}});

    // eficienciaGasto is a percentage, 300 paid of 400 planned giving 75, and its divisor falls
    // back to 1 when nothing is planned, to avoid dividing by zero. fracaoUsada runs from 0 to 1:
    // expenses of 1200 against income of 1000 are held at 1.0, and without income it is 0.
    // saldoContrato is not limited and goes negative once the payments exceed the contract.
    m_painel = {
        {QStringLiteral("metricas"), metricas},
        {QStringLiteral("contrato"), contrato},
        {QStringLiteral("financeiroPct"), financeiroPct},
        {QStringLiteral("eficiencia"), Lancamento::nomeEficiencia(status)},
        {QStringLiteral("etapasTexto"),
         Lancamento::listaEtapasTexto(m_obra, t.financeViewNoSteps(), t.financeViewStepsNotNamed())},
        {QStringLiteral("etapasGrafico"), etapasGrafico},
        {QStringLiteral("previsto"), previsto},
        {QStringLiteral("pago"), pago},
        {QStringLiteral("eficienciaGasto"), pago / (previsto > 0 ? previsto : 1.0) * 100.0},
        {QStringLiteral("saldoContrato"), contrato - pago},
        {QStringLiteral("gastosPorEtapa"), gastosPorEtapa},
        {QStringLiteral("receitasGrafico"), receitas},
        {QStringLiteral("despesasGrafico"), despesas},
        {QStringLiteral("fracaoUsada"), receitas > 0 ? std::clamp(despesas / receitas, 0.0, 1.0) : 0.0},
    };
}

// The id is taken by value, since it is needed again after the dialog has been answered.
QCoro::Task<bool> FinanceiroController::executarConfirmacao(QString id)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        co_return false;
    QPointer<FinanceiroController> self(this);
    auto dialogo = s->dialogs->open(moduleUrl(u"screens/obra_hub/tabs/financeiro/ConfirmarExclusaoLancamento.qml"));
    const QVariant resposta = co_await dialogo;
    // Only an answer that converts to true deletes. A dialog closed without an answer gives an
    // empty value, which counts as a refusal.
    if (!self || resposta.toBool() != true)
        co_return false;
    auto exclusao = executarExclusao(id);
    co_return co_await exclusao;
}

QCoro::Task<bool> FinanceiroController::executarExclusao(QString id)
{
    const std::shared_ptr<const AppServices> s = services();
    // Without a project id the path built below would not lead to an entry of a project.
    if (m_obraId.isEmpty() || !s || !s->deleteDocument)
        co_return false;
    QPointer<FinanceiroController> self(this);
    try {
        auto remocao = s->deleteDocument(Obra::caminhoSub(m_obraId, Obra::Sub::financeiro) + QLatin1Char('/') + id);
        co_await remocao;
    } catch (const std::exception &e) {
        qCWarning(lcFinanceiro).noquote() << "Erro ao deletar: " << textoDoErro(e);
        // The controller may be gone by the time the deletion fails; the failure is then logged
        // but not shown.
        if (self)
            mostrarErro(catalogo().financeModalDeleteErr());
        co_return false;
    }
    co_return true;
}

void FinanceiroController::setGerandoPdf(bool v)
{
    m_gerandoPdf = v;
    Q_EMIT dadosChanged();
}

QCoro::Task<> FinanceiroController::gerarExtrato(bool completo)
{
    // Looks at the filtered entries, so a filter that hides everything also prevents the
    // statement, even if the project has entries.
    if (m_filtradas.isEmpty()) {
        mostrarErro(catalogo().financeCtrlErrNoTransactions());
        co_return;
    }
    AppContext *a = app();
    if (!a)
        co_return;
    QPointer<FinanceiroController> self(this);
    setGerandoPdf(true);
    // If the screen is no longer shown, no statement is made, but the flag set above is still
    // cleared below.
    if (aindaMostrada()) {
        if (completo) {
            // Both kinds of statement receive the filtered entries, as in the list on screen. Only
            // the complete one also takes the total budget.
            auto extrato = ExtratoFinanceiroPdf::gerarExtratoFinanceiro(*a, m_nomeCliente, m_nomeObra, m_filtradas,
                                                                        m_progressoFisico, m_totalOrcado, m_valorContrato);
            co_await extrato;
        } else {
            auto extrato = ExtratoFinanceiroPdf::gerarExtratoResumido(*a, m_nomeCliente, m_nomeObra, m_filtradas,
                                                                      m_progressoFisico, m_valorContrato);
            co_await extrato;
        }
    }
    if (self)
        setGerandoPdf(false);
}

QCoro::Task<> FinanceiroController::executarEscolhaExtrato()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        co_return;
    QPointer<FinanceiroController> self(this);
    auto folha = s->dialogs->open(moduleUrl(u"screens/obra_hub/tabs/financeiro/OpcoesExtrato.qml"), {},
                                  DialogHost::BottomSheet);
    const QString escolha = (co_await folha).toString();
    // A sheet closed without a choice gives an empty text and ends here. Past this point, any
    // answer other than "completo" produces the short statement.
    if (!self || escolha.isEmpty())
        co_return;
    auto extrato = gerarExtrato(escolha == QLatin1String("completo"));
    co_await extrato;
}

void FinanceiroController::abrirModal(const QVariantMap &entrada)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        return;
    QStringList nomes;
    for (const QVariant &e : m_obra.value(QStringLiteral("etapas")).toList())
        nomes.append(Obra::texto(e.toMap(), QStringLiteral("nome")));
    QVariantMap props{{QStringLiteral("obraId"), m_obraId}, {QStringLiteral("nomesEtapas"), nomes},
                      {QStringLiteral("pageId"), pageId()}};
    // An empty map means a new entry: `lancamento` is then left out of the properties instead of
    // being passed empty.
    if (!entrada.isEmpty())
        props.insert(QStringLiteral("lancamento"), entrada);
    // The modal is not awaited, because nothing here depends on how it closes; changes to the
    // entries arrive through the listener.
    s->dialogs->open(moduleUrl(u"screens/obra_hub/tabs/financeiro/ModalLancamento.qml"), props, DialogHost::BottomSheet);
}

void FinanceiroController::abrirFolha()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->navigator)
        return;
    s->navigator->push(moduleUrl(u"screens/obra_hub/tabs/financeiro/FolhaPagamentoScreen.qml"),
                       {{QStringLiteral("obraId"), m_obraId}, {QStringLiteral("nomeObra"), QStringLiteral("Obra")}});
}

} // namespace vindral

#include "moc_FinanceiroController.cpp"
