/*
 * Follows a user's tools and their movements through two live queries and turns the records into
 * cards, details and dialogs. adoptApp fixes the user id, then starts both listeners and a
 * separate one-off read that ends the page's spinner. Snapshots go into the two models, and the
 * dialogs for editing and details take their records from there. Paging raises a limit and
 * replaces the listener. Project names are read on demand into m_nomes, apart from the lists, and
 * announced by their own signal.
 */
#include "screens/almoxarifado/AlmoxarifadoController.h"

#include "backend/BackendError.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/DocumentFields.h"
#include "domain/almoxarifado/FerramentasRepository.h"
#include "domain/almoxarifado/MovimentacoesRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "screens/almoxarifado/ModalNovaFerramentaState.h"
#include "services/AlmoxarifadoRegras.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/Navigator.h"
#include "services/ErrorMessage.h"

#include <QLoggingCategory>
#include <QTimeZone>

namespace vindral {

Q_LOGGING_CATEGORY(lcAlmoxarifado, "vindral.toolstore")

AlmoxarifadoController::AlmoxarifadoController(QObject *parent)
    : ScreenState(parent)
    , m_ferramentas(new FerramentasModel([this](const Ferramenta &tool) { return cartao(tool); }, this))
    , m_movimentacoes(new MovimentacoesModel(this))
{
}

// Both listeners end here, while the models and flags their callbacks write to still exist; the
// child models go later, in the QObject base's destructor.
AlmoxarifadoController::~AlmoxarifadoController()
{
    m_subFerramentas.remove();
    m_subMovimentacoes.remove();
}

// Starts the page once. Without services it returns before setting m_iniciado, so a later call can
// still do the work.
void AlmoxarifadoController::adoptApp()
{
    if (m_iniciado || !services())
        return;
    m_iniciado = true;
    const std::optional<AuthUser> user = services()->currentUser ? services()->currentUser() : std::nullopt;
    m_uid = user ? user->uid : QString();
    if (m_uid.isEmpty() || !services()->data || !services()->data->available()) {
        // Nobody signed in: the page leaves its spinner and the lists keep theirs.
        setCarregando(false);
        return;
    }
    // m_uid must be set by now: each listener returns without subscribing when it is empty.
    ouvirFerramentas();
    ouvirMovimentacoes();
    contarFerramentas();
}

void AlmoxarifadoController::setCarregando(bool v)
{
    m_carregando = v;
    Q_EMIT estadoChanged();
}

// Reads the tools from the cache and then from the default source, and discards both results: the
// list itself is filled by ouvirFerramentas. What counts is the end of the reads, which clears
// m_carregando. A failed read is logged and clears it too, so an error does not leave the page on
// its spinner; a failing cache read skips the second one.
QCoro::Task<> AlmoxarifadoController::contarFerramentas()
{
    const FerramentasRepository ferramentas(services()->data);
    auto operacao = guarded([this, ferramentas, uid = m_uid](Guard step) -> QCoro::Task<> {
        try {
            auto cache = step(ferramentas.all(uid, ReadFrom::Cache));
            co_await cache;
            auto servidor = step(ferramentas.all(uid, ReadFrom::Default));
            co_await servidor;
        } catch (const std::exception &e) {
            qCWarning(lcAlmoxarifado).noquote() << "Erro ao carregar ferramentas: " << errorMessage(e);
        }
        setCarregando(false);
    });
    co_await operacao;
}

// Called at the start and again after each rise of the limit. The old listener is removed first,
// so that snapshots cut at the former limit no longer reach the model.
void AlmoxarifadoController::ouvirFerramentas()
{
    m_subFerramentas.remove();
    if (!services() || !services()->data || !services()->data->available() || m_uid.isEmpty())
        return;
    m_subFerramentas = FerramentasRepository(services()->data)
                           .listen(
                               m_uid, m_limiteFerramentas, this,
                               [this](const QList<Ferramenta> &lidas, ReadInfo) {
                                   // The ready flag is not lowered when the query is restarted, so
                                   // the rows already shown stay in place while a larger page
                                   // loads. An error before the first snapshot leaves it unset.
                                   m_ferramentas->apply(lidas);
                                   m_ferramentasProntas = true;
                                   Q_EMIT estadoChanged();
                               },
                               [](const BackendError &e) {
                                   qCWarning(lcAlmoxarifado).noquote() << "Erro na lista de ferramentas: " << e.what();
                               });
}

// The history's counterpart of ouvirFerramentas, with its own limit, subscription and ready flag,
// so paging one list does not restart the other.
void AlmoxarifadoController::ouvirMovimentacoes()
{
    m_subMovimentacoes.remove();
    if (!services() || !services()->data || !services()->data->available() || m_uid.isEmpty())
        return;
    m_subMovimentacoes = MovimentacoesRepository(services()->data)
                             .listen(
                                 m_uid, m_limiteMovimentacoes, this,
                                 [this](const QList<Movimentacao> &lidas, ReadInfo) {
                                     m_movimentacoes->apply(lidas);
                                     m_movimentacoesProntas = true;
                                     Q_EMIT estadoChanged();
                                 },
                                 [](const BackendError &e) {
                                     qCWarning(lcAlmoxarifado).noquote() << "Erro no histórico: " << e.what();
                                 });
}

void AlmoxarifadoController::setAbaSelecionada(int aba)
{
    if (aba == m_aba)
        return;
    m_aba = aba;
    Q_EMIT estadoChanged();
}

// The limit counts from the top of the list, not from the last row: the first call goes from 7 to
// 12 and the new query delivers the earlier rows again.
void AlmoxarifadoController::carregarMaisFerramentas()
{
    m_limiteFerramentas += Passo;
    Q_EMIT estadoChanged();
    ouvirFerramentas();
}

void AlmoxarifadoController::carregarMaisCautelas()
{
    m_limiteMovimentacoes += Passo;
    Q_EMIT estadoChanged();
    ouvirMovimentacoes();
}

bool AlmoxarifadoController::rolou(int lista, qreal posicao, qreal extensaoMaxima)
{
    // With an extent of 1000, position 799 is ignored and 800 asks. In a list whose extent is
    // under 200, position 0 already qualifies.
    if (m_carregandoMais || posicao < extensaoMaxima - DistanciaDoFim)
        return false;
    // Set before the request, because carregarMaisFerramentas and carregarMaisCautelas emit
    // estadoChanged and would otherwise announce the old value. The flag falls after the pause,
    // whether or not the new rows have arrived.
    m_carregandoMais = true;
    if (lista == 0)
        carregarMaisFerramentas();
    else
        carregarMaisCautelas();
    // Dropped when this state goes first (it is the call's context).
    relogio().schedule(PausaPaginacaoMs, this, [this] {
        m_carregandoMais = false;
        Q_EMIT estadoChanged();
    });
    return true;
}

// Called by the tools model through the function given to it in the constructor. A batch shows
// quantities and two chips; a single tool shows its place and one chip chosen by its state.
CartaoFerramenta AlmoxarifadoController::cartao(const Ferramenta &tool) const
{
    const AppLocalizations &l = catalogue();
    const bool lote = tool.lote();
    CartaoFerramenta c;
    QString &linha = c.linha;
    if (lote) {
        // The same catalogue label heads a row in the details, so its colon is taken out before
        // the number is joined to it.
        QString total = l.inventoryTotalCompany();
        total.remove(QLatin1Char(':'));
        linha = total + QLatin1Char(' ') + QString::number(tool.quantidadeTotal) + QLatin1Char(' ') + l.inventoryUnits();
        c.chip(l.quantityAtSite(tool.emUsoNasObras()), QStringLiteral("ambar"));
        c.chip(QString::number(tool.disponivelCentral()) + QLatin1Char(' ') + l.toolStatusAvailable().toLower() + QLatin1Char('s'),
               QStringLiteral("verde"));
    } else {
        linha = tool.localAtual.value_or(l.unknownStatus());
        const QString status = tool.status.value_or(QString());
        // The state rules decide the chip's colour, while the stored status supplies the text for
        // maintenance and for an available tool, so the two are worked out separately.
        switch (AlmoxarifadoRegras::estado(tool, l)) {
        case Ferramenta::Estado::Manutencao:
            c.chip(status, QStringLiteral("vermelho"));
            break;
        case Ferramenta::Estado::EmUso: {
            // An empty holder is shown as stored; none at all as the site.
            const QString quem = tool.responsavel.value_or(l.defaultSiteLabel());
            c.chip(l.inUseStatus() + QStringLiteral(" (") + quem + QLatin1Char(')'), QStringLiteral("ambar"));
            break;
        }
        case Ferramenta::Estado::Disponivel:
            // An available tool that carries a project id is at a site: it gets the amber location
            // chip instead of the green one. Otherwise a stored status is shown as it is, even
            // when empty, and the catalogue's word stands in only when there is none.
            if (!tool.obraId.isEmpty())
                c.chip(l.toolLocationAtSite(), QStringLiteral("ambar"));
            else
                c.chip(tool.status ? status : l.toolStatusAvailable(), QStringLiteral("verde"));
            break;
        }
    }
    c.lote = lote;
    c.nome = AlmoxarifadoRegras::nome(tool, l);
    c.icone = lote ? QStringLiteral("inventory_2") : QStringLiteral("build");
    c.foto = tool.fotoUrl;
    return c;
}

// Builds a copy that the dialog keeps, so later snapshots do not change details already open. The
// batch branch fills quantities and allocations, the other one status, place and holder; fields of
// the branch not taken keep their defaults.
DetalhesFerramenta AlmoxarifadoController::detalhes(const Ferramenta &tool) const
{
    const AppLocalizations &l = catalogue();
    const auto unidades = [&](qint64 n) { return QString::number(n) + QLatin1Char(' ') + l.inventoryUnits(); };
    DetalhesFerramenta d;
    d.lote = tool.lote();
    d.nome = AlmoxarifadoRegras::nome(tool, l);
    d.tipo = d.lote ? l.toolControlLot() : l.toolControlRigorous();
    d.foto = tool.fotoUrl;
    d.atualizado = tool.atualizadoEm ? Ferramenta::dataCurta(tool.atualizadoEm) : l.notAvailable();
    if (d.lote) {
        d.total = unidades(tool.quantidadeTotal);
        d.disponivel = unidades(tool.disponivelCentral());
        d.emUso = unidades(tool.emUsoNasObras());
        // Two parallel lists: the same index gives a project and its quantity. The first holds
        // ids, not names, which detalhesFerramenta passes to lerNomesObras and nomeAlocacao
        // resolves.
        for (auto it = tool.alocacoes.cbegin(); it != tool.alocacoes.cend(); ++it) {
            d.alocacaoObras.append(it.key());
            d.alocacaoUnidades.append(unidades(it.value()));
        }
        d.linha(l.inventoryTotalCompany(), d.total);
        d.linha(l.inventoryAvailableCentral(), d.disponivel);
        d.linha(l.inventoryInUseSites(), d.emUso);
    } else {
        d.status = tool.status.value_or(l.toolStatusAvailable());
        // Matches the card: an available tool with a project id reads as being at the site. Under
        // maintenance or in use it keeps its stored status.
        if (!tool.obraId.isEmpty() && AlmoxarifadoRegras::estado(tool, l) == Ferramenta::Estado::Disponivel)
            d.status = l.toolLocationAtSite();
        d.obraId = tool.obraId;
        d.local = tool.localAtual.value_or(Ferramenta::Central);
        d.responsavel = tool.responsavel.value_or(QString());
        d.linha(l.inventoryCurrentStatus(), d.status);
        d.linha(l.inventoryLocation(), d.local, tool.obraId);
        // An empty holder and a missing one both leave the row out here, whereas the card tells
        // them apart.
        if (!d.responsavel.isEmpty())
            d.linha(l.responsibleLabel(), d.responsavel);
    }
    return d;
}

// An entry in m_nomes can be absent (not read yet), none (not found or failed) or a text, which
// may be empty. All but a non-empty text give the unnamed label here.
QString AlmoxarifadoController::nomeAlocacao(const QString &obraId) const
{
    const auto it = m_nomes.constFind(obraId);
    return it != m_nomes.cend() && it->has_value() && !(*it)->isEmpty() ? **it : catalogue().moveSiteUnnamed();
}

QString AlmoxarifadoController::nomeLocalizacao(const QString &obraId) const
{
    const auto it = m_nomes.constFind(obraId);
    // Absent and none give the loading text; the unnamed label is kept for a project that was read
    // and has an empty name.
    if (it == m_nomes.cend() || !it->has_value())
        return catalogue().inventoryLoadingSite();
    return (*it)->isEmpty() ? catalogue().moveSiteUnnamed() : **it;
}

// An id is marked before its read starts, so reopening the details during the read does not start
// another. The mark stays after a failure too, so this controller does not ask for that id again.
// Empty ids are skipped, which covers a tool without a project.
void AlmoxarifadoController::lerNomesObras(const QStringList &ids)
{
    for (const QString &id : ids) {
        if (id.isEmpty() || m_nomesPedidos.contains(id))
            continue;
        m_nomesPedidos.insert(id);
        lerNomeObra(id);
    }
}

// The id is taken by value because the caller's list may be gone when the read resumes, and the
// shared pointer keeps the services alive across the wait.
QCoro::Task<> AlmoxarifadoController::lerNomeObra(QString id)
{
    const std::shared_ptr<const AppServices> s = services();
    auto operacao = guarded([this, s, id](Guard step) -> QCoro::Task<> {
        std::optional<QString> nome;
        try {
            if (s && s->data) {
                auto leitura = step(ObrasRepository(s->data).read(id));
                const std::optional<Obra> obra = co_await leitura;
                if (obra)
                    nome = textoDe(obra->valor(Obra::Chave::nome));
            }
        } catch (const std::exception &e) {
            qCWarning(lcAlmoxarifado).noquote() << "Erro ao ler a obra: " << errorMessage(e);
        }
        // Runs for a name, a missing project and a failed read alike. nomeAlocacao and
        // nomeLocalizacao are plain calls without a change signal of their own, so QML can bind to
        // the counter to call them again.
        m_nomes.insert(id, nome);
        ++m_revisaoNomes;
        Q_EMIT nomesChanged();
    });
    co_await operacao;
}

void AlmoxarifadoController::novaFerramenta()
{
    if (services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalNovaFerramenta.qml"),
                                  {{QStringLiteral("pageId"), pageId()}});
}

// Takes the tool from the loaded list and passes it along with its id; an id that is not listed
// opens nothing. novaFerramenta opens the same form without either.
void AlmoxarifadoController::editarFerramenta(const QString &id)
{
    const std::optional<Ferramenta> tool = m_ferramentas->record(id);
    if (tool && services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalNovaFerramenta.qml"),
                                  {{QStringLiteral("pageId"), pageId()},
                                   {QStringLiteral("ferramentaId"), id},
                                   {QStringLiteral("carregada"), QVariant::fromValue(FerramentaCarregada{tool})}});
}

void AlmoxarifadoController::movimentar(const QString &id, const QString &nome)
{
    if (services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalMovimentacao.qml"),
                                  {{QStringLiteral("pageId"), pageId()},
                                   {QStringLiteral("ferramentaId"), id},
                                   {QStringLiteral("nomeFerramenta"), nome}});
}

// Asks first, deletes after a yes, and returns true only when the deletion went through; a
// refusal, a missing user and an error all give false. The reference to excluida holds because
// this coroutine awaits the inner one before it returns.
QCoro::Task<bool> AlmoxarifadoController::executarExclusao(QString id, QString nome)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        co_return false;
    bool excluida = false;
    auto operacao = guarded([this, s, id, nome, &excluida](Guard step) -> QCoro::Task<> {
        auto dialogo = step(s->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalExcluirFerramenta.qml"),
                                             {{QStringLiteral("nome"), nome}}));
        const QVariant resposta = co_await dialogo;
        // A dialog that ends without a value gives an invalid QVariant, which converts to false
        // and counts as a refusal.
        if (resposta.toBool() != true)
            co_return;
        // The user is asked for again rather than taken from m_uid, since the session may have
        // changed while the dialog was open.
        const std::optional<AuthUser> user = s->currentUser ? s->currentUser() : std::nullopt;
        if (!user || !s->data)
            co_return;
        try {
            // Not wrapped in step, unlike the dialog above, so the outcome of a deletion already
            // sent is still recorded.
            auto remocao = FerramentasRepository(s->data).remove(user->uid, id);
            co_await remocao;
        } catch (const std::exception &e) {
            // The tool stays listed; the page shows nothing more.
            qCWarning(lcAlmoxarifado).noquote() << "Erro ao excluir ferramenta: " << errorMessage(e);
            co_return;
        }
        // Deleted, also when the screen went meanwhile.
        excluida = true;
        // Stands between the result and the message: if it ends the coroutine, excluida is already
        // true and only the message is lost.
        step.check();
        showSuccess(catalogue().deleteToolSuccess());
    });
    co_await operacao;
    co_return excluida;
}

// Name reads start before the dialog opens and finish on their own. The dialog gets this
// controller besides the details, so it can ask for each name as it arrives. A batch needs every
// project it is allocated to, a single tool at most one.
void AlmoxarifadoController::detalhesFerramenta(const QString &id)
{
    const std::optional<Ferramenta> tool = m_ferramentas->record(id);
    if (!tool)
        return;
    const DetalhesFerramenta d = detalhes(*tool);
    lerNomesObras(d.lote ? d.alocacaoObras : QStringList{d.obraId});
    if (services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalDetalhesFerramenta.qml"),
                                  {{QStringLiteral("detalhes"), QVariant::fromValue(d)}, {QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}});
}

// Starts no name reads, unlike the tool details; the controller goes along so that the dialog can
// request what it needs.
void AlmoxarifadoController::detalhesMovimentacao(const QString &id)
{
    const std::optional<Movimentacao> m = m_movimentacoes->record(id);
    if (m && services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalDetalhesMovimentacao.qml"),
                                  {{QStringLiteral("detalhes"), QVariant::fromValue(DetalhesMovimentacao::de(*m, catalogue()))},
                                   {QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}});
}

// A tool without a photo has an empty address, and then no dialog opens.
void AlmoxarifadoController::ampliarFoto(const QString &url)
{
    if (!url.isEmpty() && services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalFotoAmpliada.qml"), {{QStringLiteral("url"), url}});
}

void AlmoxarifadoController::voltar()
{
    if (services() && services()->navigator)
        services()->navigator->pop();
}

} // namespace vindral

#include "moc_AlmoxarifadoController.cpp"
