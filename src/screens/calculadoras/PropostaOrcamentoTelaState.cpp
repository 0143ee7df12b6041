/*
 * Holds the figures handed over by the estimate and the texts typed by the user, and turns them
 * into a PDF, a pre-filled registration or a visit to the bank's pages. The figures have to be set
 * before onStart(), which copies the suggested name and splits the total into stages. Exporting
 * and creating a project both stop at pedirNome() while the name is empty. The asynchronous steps
 * run inside guarded(), because the user can leave the screen while one of them is waiting.
 */
#include "screens/calculadoras/PropostaOrcamentoTelaState.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "device/UrlLauncher.h"
#include "l10n/AppLocalizations.h"
#include "pdf/OrcamentoPdfService.h"
#include "services/ErrorMessage.h"
#include "services/PropostaLogic.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "shell/PdfShell.h"
#include "widgets/proposta/EtapasPciListModel.h"

#include <QUrl>

namespace vindral {

namespace {

// Assigns only a differing value and tells whether it did, so the setters signal real changes and
// a two-way binding settles instead of looping. A NaN never equals itself, so setting one always
// counts as a change.
template<typename T>
bool trocar(T &campo, const T &valor)
{
    if (campo == valor)
        return false;
    campo = valor;
    return true;
}

// Joins the configured site and a path that starts with a slash. Trailing slashes are dropped
// first, so "host//" and "/site" give "host/site". A blank setting gives an invalid QUrl, which
// abrirLink() turns into its error message.
QUrl noBanco(const QString &site, const char *caminho)
{
    QString base = site.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.isEmpty())
        return {};
    return QUrl(base + QLatin1String(caminho));
}

} // namespace

// The model is a QObject child of this state, which deletes it; nothing else here may.
PropostaOrcamentoTelaState::PropostaOrcamentoTelaState(QObject *parent)
    : ScreenState(parent)
    , m_etapas(new EtapasPciListModel(this))
{
}

PropostaOrcamentoTelaState::~PropostaOrcamentoTelaState() = default;

// Only onStart() splits the total, so a later value changes the property but not the stage rows.
void PropostaOrcamentoTelaState::setTotal(double v)
{
    if (trocar(m_total, v))
        Q_EMIT argumentosChanged();
}

void PropostaOrcamentoTelaState::setArea(double v)
{
    if (trocar(m_area, v))
        Q_EMIT argumentosChanged();
}

void PropostaOrcamentoTelaState::setNomePadrao(const QString &v)
{
    if (trocar(m_nomePadrao, v))
        Q_EMIT argumentosChanged();
}

void PropostaOrcamentoTelaState::setUf(const QString &v)
{
    if (trocar(m_uf, v))
        Q_EMIT argumentosChanged();
}

void PropostaOrcamentoTelaState::setCustoUnitario(double v)
{
    if (trocar(m_custoUnitario, v))
        Q_EMIT argumentosChanged();
}

void PropostaOrcamentoTelaState::setDataReferencia(const QDateTime &v)
{
    if (trocar(m_dataReferencia, v))
        Q_EMIT argumentosChanged();
}

void PropostaOrcamentoTelaState::setNomeSugerido(const QString &v)
{
    if (trocar(m_nomeSugerido, v))
        Q_EMIT argumentosChanged();
}

void PropostaOrcamentoTelaState::setNome(const QString &v)
{
    if (trocar(m_nome, v))
        Q_EMIT camposChanged();
}

void PropostaOrcamentoTelaState::setProprietario(const QString &v)
{
    if (trocar(m_proprietario, v))
        Q_EMIT camposChanged();
}

void PropostaOrcamentoTelaState::setEndereco(const QString &v)
{
    if (trocar(m_endereco, v))
        Q_EMIT camposChanged();
}

// Defined here because the header only forward-declares the model, and the conversion to its base
// class needs the full type.
QAbstractItemModel *PropostaOrcamentoTelaState::etapas() const
{
    return m_etapas;
}

void PropostaOrcamentoTelaState::setExportando(bool v)
{
    if (trocar(m_exportando, v))
        Q_EMIT exportandoChanged();
}

QString PropostaOrcamentoTelaState::siteBanco() const
{
    const QUrl site(services() && services()->deploymentSetting ? services()->deploymentSetting(QStringLiteral("bank_web_host"))
                                                                 : QString());
    // host() is empty when the setting has no scheme, since QUrl then reads a bare name as a path.
    return site.host();
}

QUrl PropostaOrcamentoTelaState::enderecoPlanilha() const
{
    const QString site = services() && services()->deploymentSetting ? services()->deploymentSetting(QStringLiteral("bank_web_host")) : QString();
    return noBanco(site, "/Downloads/habitacao-documentos-gerais/planilha_construcao_individual.zip");
}

QUrl PropostaOrcamentoTelaState::enderecoDownloads() const
{
    const QString site = services() && services()->deploymentSetting ? services()->deploymentSetting(QStringLiteral("bank_web_host")) : QString();
    return noBanco(site, "/site/paginas/downloads.aspx");
}

void PropostaOrcamentoTelaState::onStart()
{
    // The name the estimate suggests, and the stages of the total, once.
    if (!m_nomeSugerido.isEmpty())
        setNome(m_nomeSugerido);
    m_etapas->setEtapas(PropostaLogic::calcularEtapasPCI(m_total));
}

// The scroll starts before the notice and the wait, so the 600 ms count from its beginning.
// Without a clock the scroll and the notice still happen, but the focus does not move.
QCoro::Task<> PropostaOrcamentoTelaState::pedirNome(QString aviso)
{
    Q_EMIT rolarParaTopo();
    if (services() && services()->messages && stillShown())
        services()->messages->show(MessageBarService::Orange, aviso);
    if (!services() || !services()->clock)
        co_return;
    auto operacao = guarded([this, clock = services()->clock](Guard step) -> QCoro::Task<> {
        co_await sleepFor(*clock, 600);
        // The wait can outlast the screen, so the guard is checked before any member is used.
        step.check();
        if (stillShown())
            Q_EMIT focarNome();
    });
    co_await operacao;
}

QCoro::Task<> PropostaOrcamentoTelaState::exportar()
{
    AppContext *app = this->app();
    // m_exportando changes only through the setter handed to guarded() below; while it is true a
    // second request is dropped.
    if (!app || m_exportando)
        co_return;
    // Only an empty name is refused: blanks are a name.
    if (m_nome.isEmpty()) {
        auto pedido = pedirNome(catalogue().proposalErrFillName());
        co_await pedido;
        co_return;
    }
    // The lambdas keep this reference across the wait, so the catalogue has to outlive the export.
    const AppLocalizations &t = catalogue();
    auto operacao = guarded(
        &PropostaOrcamentoTelaState::setExportando,
        [this, app, &t](Guard step) -> QCoro::Task<> {
            OrcamentoPdfService::Estimativa e;
            // A table without a known change time is dated with the current time instead.
            e.dataBase = m_dataReferencia.isValid() ? m_dataReferencia : services()->clock->now();
            e.estado = m_uf;
            // Taken from the model rather than split again, so the document carries the same
            // stages as the rows on screen.
            e.etapas = m_etapas->etapas();
            e.nome = m_nome;
            e.area = m_area;
            e.custoM2 = m_custoUnitario;
            e.total = m_total;
            e.padrao = m_nomePadrao;
            auto geracao = step(OrcamentoPdfService::gerarRelatorioEstimativaCUB(pdfHost(*app), std::move(e)));
            // The document service shows its own failure and tells whether a file was written:
            // the success note only then.
            const bool escrito = co_await geracao;
            if (escrito)
                showSuccess(t.proposalSuccessPdf());
        },
        [&t](const std::exception &e) { return t.proposalErrPdf(errorMessage(e)); });
    co_await operacao;
}

QCoro::Task<> PropostaOrcamentoTelaState::criarObra()
{
    if (m_nome.isEmpty()) {
        auto pedido = pedirNome(catalogue().proposalErrFillNameProject());
        co_await pedido;
        co_return;
    }
    if (!services() || !services()->dialogs)
        co_return;
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        auto dialogo = step.shown(services()->dialogs->open(moduleUrl(u"screens/calculadoras/ModalCriarObra.qml"),
                                                            {{QStringLiteral("nomeObra"), m_nome}}));
        const QVariant resposta = co_await dialogo;
        // An invalid QVariant converts to false, so a dialog that returns no answer does not open
        // the registration.
        if (resposta.toBool())
            executarNavegacaoCadastro();
    });
    co_await operacao;
}

PropostaCadastro PropostaOrcamentoTelaState::dadosCadastro() const
{
    PropostaCadastro p;
    p.nomeSugerido = m_nome;
    p.area = m_area;
    p.custoEstimado = m_total;
    p.padraoCub = m_nomePadrao;
    p.proprietario = m_proprietario;
    // With the state "GO" and no address this gives "GO, Brasil". Only an empty text is replaced;
    // blanks count as an address.
    p.endereco = m_endereco.isEmpty() ? m_uf + QStringLiteral(", Brasil") : m_endereco;
    return p;
}

// Called once the dialog is confirmed. The data is gathered at that moment, so it reflects the
// fields as they stand then, not as they stood when the dialog opened.
void PropostaOrcamentoTelaState::executarNavegacaoCadastro()
{
    if (services() && services()->navigator)
        services()->navigator->push(moduleUrl(u"screens/cadastro_obra/CadastroObraTela.qml"),
                                    {{QStringLiteral("dadosProposta"), QVariant::fromValue(dadosCadastro())}});
}

QCoro::Task<> PropostaOrcamentoTelaState::abrirLink(QUrl endereco)
{
    auto operacao = guarded([this, endereco](Guard step) -> QCoro::Task<> {
        // Stays false for an invalid address, a missing launcher and a launch that did not
        // succeed, so all three end in the same message.
        bool aberto = false;
        if (endereco.isValid() && services() && services()->urlLauncher) {
            auto abertura = step(services()->urlLauncher->open(endereco));
            aberto = co_await abertura;
        }
        if (!aberto)
            mostrarErro(catalogue().proposalErrOpenLink());
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_PropostaOrcamentoTelaState.cpp"
