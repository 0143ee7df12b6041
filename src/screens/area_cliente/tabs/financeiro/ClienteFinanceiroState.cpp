/*
 * Turns a project and its money entries, both followed live, into the figures and entry cards of
 * the client's finance tab. A new project, entry list, filter or language is stored first, then
 * recalcular rebuilds everything and dadosChanged tells the page, so setters that change what is
 * shown must keep that order. The filters narrow only the cards and m_filtradas, while the figures
 * cover all entries. executarExportacao makes a PDF statement from the same data, after asking
 * downloadPermitido and reading the manager's profile for the logo and footer.
 */
#include "screens/area_cliente/tabs/financeiro/ClienteFinanceiroState.h"

#include "domain/DocumentFields.h"
#include "backend/BackendError.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/DiasLocais.h"
#include "screens/area_cliente/ClienteController.h"
#include "domain/conta/UsuariosRepository.h"
#include "domain/financeiro/MetricasFinanceiras.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "pdf/RelatorioObraPdfService.h"
#include "shell/PdfShell.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "services/ErrorMessage.h"
#include "theme/LocaleService.h"
#include "utils/CurrencyHelper.h"
#include "utils/EntradaDigitada.h"
#include "models/RecordListModel.h"

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>

namespace vindral {

Q_LOGGING_CATEGORY(lcClienteFinanceiro, "vindral.client.finance")

namespace {

// Only the exact code "en" puts the month first in dates; Spanish and Portuguese share the
// day-first order.
bool ingles(const QString &idioma)
{
    return idioma == QLatin1String("en");
}

// The client tab's numbers and money: "es" in es_ES, "en" in en_US, any other language in pt_BR.
QString localeDoCliente(const QString &idioma)
{
    return idioma == QLatin1String("es")   ? QStringLiteral("es_ES")
           : idioma == QLatin1String("en") ? QStringLiteral("en_US")
                                           : QStringLiteral("pt_BR");
}

QString moedaDoCliente(const QString &idioma, double valor)
{
    return CurrencyHelper::formatarComLocale(localeDoCliente(idioma), valor);
}

QString numeroDoCliente(const QString &idioma, double valor, int casas)
{
    return CurrencyHelper::numero(localeDoCliente(idioma), valor, casas);
}

} // namespace

ClienteFinanceiroState::ClienteFinanceiroState(QObject *parent)
    : ScreenState(parent)
    , m_cartoes(RecordListModel::of<CartaoLancamentoCliente>(this))
{
    // Figures and cards hold finished texts, with money, dates and numbers already formatted, so a
    // change of language has to build them again.
    connect(this, &ScreenState::catalogueChanged, this, [this] {
        recalcular();
        Q_EMIT dadosChanged();
    });
}

ClienteFinanceiroState::~ClienteFinanceiroState()
{
    // The stream callbacks call into this object, so they are ended before its members go.
    m_subObra.remove();
    m_subLancamentos.remove();
}

void ClienteFinanceiroState::adoptApp()
{
    iniciar();
}

void ClienteFinanceiroState::setController(ClienteController *controller)
{
    if (m_controller == controller)
        return;
    m_controller = controller;
    iniciar();
    Q_EMIT dadosChanged();
}

// Called when the application is adopted and when the controller is set, in whichever order these
// happen. The call that comes too early finds something absent and returns; the later one starts
// both streams. Old subscriptions are dropped first, so two projects are never followed at once.
void ClienteFinanceiroState::iniciar()
{
    m_subObra.remove();
    m_subLancamentos.remove();
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->data || !s->data->available() || !m_controller || m_controller->obraId().isEmpty())
        return;
    // The error callbacks only log, so after a failure the last project and entries received stay
    // on show.
    m_subObra = m_controller->getDadosObraStream(
        s->data, this, [this](const std::optional<Obra> &projeto) { processarObra(projeto); },
        [](const BackendError &e) { qCDebug(lcClienteFinanceiro) << "project not followed:" << e.what(); });
    m_subLancamentos = m_controller->getFinanceiroDetalhadoStream(
        s->data, this, [this](const QList<Lancamento> &entradas) { processarLancamentos(entradas); },
        [](const BackendError &e) { qCDebug(lcClienteFinanceiro) << "entries not followed:" << e.what(); });
}

void ClienteFinanceiroState::processarObra(const std::optional<Obra> &dados)
{
    // Set even when the answer is that there is no project, so a finished read differs from one
    // still awaited.
    m_obraRecebida = true;
    m_obra = dados;
    recalcular();
    Q_EMIT dadosChanged();
}

void ClienteFinanceiroState::processarLancamentos(const QList<Lancamento> &entradas)
{
    m_lancamentosRecebidos = true;
    m_lancamentos = entradas;
    recalcular();
    Q_EMIT dadosChanged();
}

bool ClienteFinanceiroState::superAdmin() const
{
    const std::shared_ptr<const AppServices> s = services();
    return s && s->isSuperAdmin();
}

bool ClienteFinanceiroState::detalhado() const
{
    // Without a project the answer is false for a super admin too; downloadPermitido has the same
    // rule, while eficienciaOferecida answers true in that case.
    return m_obra && (superAdmin() || m_obra->flag(Obra::Chave::configClienteFinanceiroCompleto, false) == true);
}

bool ClienteFinanceiroState::downloadPermitido() const
{
    return m_obra && (superAdmin() || m_obra->flag(Obra::Chave::clientePodeBaixarPdfs, true));
}

bool ClienteFinanceiroState::eficienciaOferecida() const
{
    return !m_obra || m_obra->flag(Obra::Chave::exibirGraficoEficiencia, true);
}

void ClienteFinanceiroState::setBusca(const QString &b)
{
    m_busca = b;
    recalcular();
    Q_EMIT dadosChanged();
}

void ClienteFinanceiroState::setEtapa(const QString &e)
{
    // An empty text means no stage filter. It is kept as none because recalcular would otherwise
    // look for entries whose stage is empty.
    m_etapa = e.isEmpty() ? std::nullopt : std::optional<QString>(e);
    recalcular();
    Q_EMIT dadosChanged();
}

void ClienteFinanceiroState::setPeriodo(std::optional<QDate> inicio, std::optional<QDate> fim)
{
    // Dates given in reverse are put in order: 10 March to 1 March becomes 1 March to 10 March.
    if (inicio && fim && *fim < *inicio)
        std::swap(*inicio, *fim);
    // Both ends are kept or neither, so one date alone clears the range. recalcular relies on this
    // when it tests only m_inicio.
    m_inicio = inicio && fim ? inicio : std::nullopt;
    m_fim = inicio && fim ? fim : std::nullopt;
    recalcular();
    Q_EMIT dadosChanged();
}

QString ClienteFinanceiroState::padraoDigitado() const
{
    return ingles(app() ? app()->locale()->languageCode() : QString()) ? QStringLiteral("MM/DD/YYYY")
                                                                       : catalogue().formBasicDateHint();
}

// Returns an empty text when the range was set, else the message to show; after a message the
// earlier range is still in force.
QString ClienteFinanceiroState::definirPeriodo(const QString &inicio, const QString &fim)
{
    const bool en = ingles(app() ? app()->locale()->languageCode() : QString());
    // The order decides what a typed date means: 03/04/2025 is March 4 in English and 3 April in
    // the other languages.
    const OrdemData ordem = en ? OrdemData::MesDiaAno : OrdemData::DiaMesAno;
    const std::optional<QDate> a = lerDataDigitada(inicio, ordem);
    const std::optional<QDate> b = lerDataDigitada(fim, ordem);
    const AppLocalizations &l = catalogue();
    if (!a || !b)
        return l.dateTypedInvalid(padraoDigitado());
    // Both limits belong to the accepted range. The check covers each date by itself; their order
    // is left to setPeriodo.
    const auto dentro = [](const QDate &d) { return d >= PrimeiroDia && d <= UltimoDia; };
    if (!dentro(*a) || !dentro(*b)) {
        const QString padrao = en ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy");
        return l.dateTypedOutOfRange(PrimeiroDia.toString(padrao), UltimoDia.toString(padrao));
    }
    setPeriodo(a, b);
    return {};
}

QCoro::Task<> ClienteFinanceiroState::executarEscolhaPeriodo()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        co_return;
    const bool en = ingles(app() ? app()->locale()->languageCode() : QString());
    const QString padrao = en ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy");
    // The current dates go out in the order definirPeriodo reads, so a text left unchanged gives
    // the same day back. The dialog's answer is not read here; it is given this object instead.
    auto dialogo = s->dialogs->open(moduleUrl(u"screens/area_cliente/tabs/financeiro/SeletorPeriodo.qml"),
                                    {{QStringLiteral("inicio"), m_inicio ? m_inicio->toString(padrao) : QString()},
                                     {QStringLiteral("fim"), m_fim ? m_fim->toString(padrao) : QString()},
                                     {QStringLiteral("padrao"), padraoDigitado()},
                                     {QStringLiteral("estado"), QVariant::fromValue(static_cast<QObject *>(this))}});
    co_await dialogo;
}

void ClienteFinanceiroState::limparFiltros()
{
    // The fields are cleared directly rather than through the setters, so the list is rebuilt and
    // announced once and not once per filter.
    m_inicio.reset();
    m_fim.reset();
    m_etapa.reset();
    m_busca.clear();
    recalcular();
    Q_EMIT dadosChanged();
}

QString ClienteFinanceiroState::textoPeriodo() const
{
    if (!m_inicio || !m_fim)
        return catalogue().clientFinFilterByDate();
    const QString padrao = ingles(app() ? app()->locale()->languageCode() : QString()) ? QStringLiteral("MM/dd")
                                                                                      : QStringLiteral("dd/MM");
    return m_inicio->toString(padrao) + QStringLiteral(" - ") + m_fim->toString(padrao);
}

// Rebuilds the figures, the stage names and the filtered list from the stored fields, without
// emitting; callers emit dadosChanged afterwards. It can run before either stream has answered: an
// empty project and an empty entry list then stand in.
void ClienteFinanceiroState::recalcular()
{
    const AppLocalizations &t = catalogue();
    const QString idioma = app() ? app()->locale()->languageCode() : QStringLiteral("pt");
    const Obra obra = m_obra.value_or(Obra());

    // The figures: always over every entry of the stream, with the client's progress rule.
    const double fisico = m_obra ? financeiro::progressoFisicoCliente(obra) : 0.0;
    const financeiro::Resumo resumo =
        financeiro::resumo(obra, financeiro::Metricas::de(obra, m_lancamentos), fisico,
                           QStringLiteral("Nenhuma etapa cadastrada."), QStringLiteral("Etapas não nomeadas."));
    const financeiro::Metricas &metricas = resumo.metricas;
    double pago = 0;
    QSet<QString> nomes;
    for (const Lancamento &e : std::as_const(m_lancamentos)) {
        // Only entries that pass receitaExata count as paid, the same test that marks a card as
        // receita below.
        if (e.receitaExata())
            pago += e.quantia();
        if (e.vinculadaAEtapa())
            nomes.insert(e.etapa());
    }
    // The set leaves each stage name once but in no fixed order, so the names are sorted to keep
    // the list steady between rebuilds.
    m_nomesEtapas = QStringList(nomes.begin(), nomes.end());
    std::sort(m_nomesEtapas.begin(), m_nomesEtapas.end());
    const double area = metricas.area;
    FigurasFinanceiroCliente f;
    f.fisico = fisico;
    f.fisicoTexto = numeroDoCliente(idioma, fisico, 1) + QStringLiteral("%");
    // Progress of 45 gives 0.45. The fraction is held between 0 and 1, while the text above shows
    // the percentage as it came.
    f.fracaoFisica = std::clamp(fisico / 100.0, 0.0, 1.0);
    f.contratoCabecalho = moedaDoCliente(idioma, resumo.contrato);
    f.contratoSimples = moedaDoCliente(idioma, financeiro::contrato(obra));
    f.financeiroPct = resumo.financeiroPct;
    f.eficiencia = financeiro::nomeEficiencia(resumo.eficiencia);
    f.etapasTexto = resumo.etapasTexto;
    f.totalPago = moedaDoCliente(idioma, pago);
    f.totalGeral = moedaDoCliente(idioma, metricas.totalGeral);
    f.totalAdm = moedaDoCliente(idioma, metricas.totalAdm);
    // Without an area there is nothing to divide the cost by, so a dash text takes the place of an
    // amount.
    f.custoM2 = area > 0 ? moedaDoCliente(idioma, metricas.custoM2) : QStringLiteral("--");
    f.areaTexto = area > 0 ? t.clientFinKpiAreaValid(numeroDoCliente(idioma, area, 1)) : t.clientFinKpiAreaInvalid();
    f.temArea = area > 0;
    m_figuras = f;

    // The list: search, range and stage, in stream order.
    const QString busca = m_busca.toLower();
    // Filled in step with the cards, so it holds the same entries in the same order;
    // executarExportacao takes its detailed list from here.
    m_filtradas.clear();
    QList<CartaoLancamentoCliente> cartoes;
    for (const Lancamento &e : std::as_const(m_lancamentos)) {
        // The search looks only at the stored description, ignoring case. An entry without one
        // matches no search, even though its card shows a substitute text.
        if (!busca.isEmpty() && !e.descricao.value_or(QString()).toLower().contains(busca))
            continue;
        if (m_inicio && !dias::dentro(e.data.value_or(QDateTime()), m_inicio, m_fim))
            continue;
        if (m_etapa && e.etapa() != *m_etapa)
            continue;
        m_filtradas.append(e);
        CartaoLancamentoCliente c;
        c.lancamentoId = e.id;
        c.receita = e.receitaExata();
        c.descricao = e.descricao ? *e.descricao : t.financeListNoDesc();
        // The day is the one at the client's place: an entry stored as 1 March 01:00 UTC shows
        // 28/02 in a zone three hours behind.
        c.dataTexto = e.data ? e.data->toLocalTime().toString(ingles(idioma) ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy"))
                             : QStringLiteral("-");
        c.etapa = e.etapa();
        c.valor = moedaDoCliente(idioma, e.quantia());
        cartoes.append(c);
    }
    m_cartoes->apply(cartoes, [](const CartaoLancamentoCliente &c) { return c.lancamentoId; });
}

// Two separate choices shape the PDF: simples takes all entries instead of the filtered ones, and
// detalhado decides which of the two statements is made.
QCoro::Task<> ClienteFinanceiroState::executarExportacao(bool simples)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s)
        co_return;
    const AppLocalizations &t = catalogue();
    if (!downloadPermitido()) {
        if (s->dialogs) {
            auto aviso = s->dialogs->open(moduleUrl(u"screens/area_cliente/tabs/financeiro/AvisoBloqueioExtrato.qml"));
            co_await aviso;
        }
        co_return;
    }
    // The list is copied before the first wait of the export, so a stream update or a filter
    // changed meanwhile does not alter the statement under way.
    const QList<Lancamento> entradas = simples ? m_lancamentos : m_filtradas;
    if (entradas.isEmpty()) {
        mostrarErro(t.clientFinPdfEmpty());
        co_return;
    }
    if (s->messages)
        s->messages->showSuccess(t.clientFinPdfGenerating());
    // downloadPermitido has already required a project, so this is the real one. Like detalhado
    // below, it is read once and kept for the whole task.
    const Obra obra = m_obra.value_or(Obra());
    const bool completo = detalhado();
    auto operacao = guarded([this, s, entradas, obra, completo](Guard step) -> QCoro::Task<> {
        std::optional<QString> logo;
        std::optional<QString> rodape;
        const QString gestor = obra.texto(Obra::Chave::usuarioId);
        if (!gestor.isEmpty() && s->data) {
            // The profile supplies only the logo and the footer, so a failed read is logged and
            // the statement is made without them.
            try {
                auto leitura = step.shown(UsuariosRepository(s->data).read(gestor));
                const std::optional<PerfilUsuario> perfil = co_await leitura;
                if (perfil) {
                    logo = perfil->logoEmpresaUrl();
                    rodape = perfil->textoRodapeDosRelatorios();
                }
            } catch (const std::exception &e) {
                qCWarning(lcClienteFinanceiro).noquote() << "Erro ao buscar dados do gestor: " << errorMessage(e);
            }
        }
        // The profile read may have outlasted the screen, and app() is dereferenced for the PDF
        // host below.
        if (!stillShown() || !app())
            co_return;
        // The test is whether the field is there, not whether it has text: the general word
        // replaces an absent name, while an empty one is passed on as it is.
        const QString nome = obra.valor(Obra::Chave::nome).isValid() ? obra.nome() : QStringLiteral("Obra");
        const QString cliente = obra.valor(Obra::Chave::clienteNome).isValid() ? obra.texto(Obra::Chave::clienteNome)
                                                                        : QStringLiteral("Cliente");
        const double fisico = financeiro::progressoFisicoCliente(obra);
        // Only the full statement is given the budgeted total and the footer; the short one gets
        // the contract, the progress and the logo.
        if (completo) {
            auto extrato = RelatorioObraPdfService::gerarExtratoFinanceiro(pdfHost(*app()), cliente, nome, entradas, fisico,
                                                                        financeiro::totalOrcado(obra),
                                                                        financeiro::contrato(obra), logo, rodape);
            co_await extrato;
        } else {
            auto extrato = RelatorioObraPdfService::gerarExtratoResumido(pdfHost(*app()), cliente, nome, entradas, fisico,
                                                                      financeiro::contrato(obra), logo);
            co_await extrato;
        }
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_ClienteFinanceiroState.cpp"
