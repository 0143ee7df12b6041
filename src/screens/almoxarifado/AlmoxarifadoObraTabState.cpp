/*
 * Works out whether the signed-in user may see a site's tool store and feeds its two lists while
 * they may. Work starts once the services exist: the owner's lists open directly, while for a
 * member the access grant is followed and its changes open and close them. Two tool queries fill
 * separate buffers that are merged only when both have answered; the movements go straight into
 * their model. A changed project or owner tears all this down and runs the same start again. The
 * details dialogs take their records from the models as they stand at that moment.
 */
#include "screens/almoxarifado/AlmoxarifadoObraTabState.h"

#include "backend/BackendError.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/almoxarifado/FerramentasRepository.h"
#include "domain/almoxarifado/MovimentacoesRepository.h"
#include "domain/obras/MembrosRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/AcessoMembro.h"
#include "services/AlmoxarifadoRegras.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"

#include <QLoggingCategory>

#include <algorithm>

namespace vindral {

Q_LOGGING_CATEGORY(lcAlmoxarifadoObra, "vindral.hub.toolstore")

namespace {

bool disponivel(const std::shared_ptr<const AppServices> &s)
{
    return s && s->data && s->data->available();
}

} // namespace

// The card callback runs when the model is asked for the card role, so a batch's badge counts the
// units at the project set at that time, not at construction.
AlmoxarifadoObraTabState::AlmoxarifadoObraTabState(QObject *parent)
    : ScreenState(parent)
    , m_ferramentas(new FerramentasModel([this](const Ferramenta &tool) { return cartao(tool); }, this))
    , m_movimentacoes(new MovimentacoesModel(this))
{
}

AlmoxarifadoObraTabState::~AlmoxarifadoObraTabState()
{
    // The subscriptions' callbacks capture this, so they end while the members they write to still
    // exist.
    m_subPermissao.remove();
    pararListas();
}

void AlmoxarifadoObraTabState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    // Both the grant and the list queries are keyed by the project, so a new id cannot be applied
    // to what is already running.
    reiniciar();
}

void AlmoxarifadoObraTabState::setDonoUid(const QString &uid)
{
    if (uid == m_donoUid)
        return;
    m_donoUid = uid;
    // The owner decides who counts as isDono and whose store is queried, so a late or changed
    // owner needs a full restart.
    reiniciar();
}

void AlmoxarifadoObraTabState::reiniciar()
{
    // The hub reads its project after the section is built: the owner comes later.
    if (m_iniciado) {
        // The old grant goes first: a late answer for the previous project could otherwise give
        // the right back after the reset below.
        m_subPermissao.remove();
        pararListas();
        // iniciar sets these flags to true but does not set them back, so a former owner would
        // stay owner. A cleared podeMovimentar also lets aplicarPermissao see the first positive
        // grant as a change and open the lists.
        m_semSessao = m_isDono = m_podeMovimentar = false;
        m_carregandoPermissoes = true;
        iniciar();
    }
    Q_EMIT estadoChanged();
}

void AlmoxarifadoObraTabState::setAbaSelecionada(int aba)
{
    if (aba == m_aba)
        return;
    m_aba = aba;
    Q_EMIT estadoChanged();
}

void AlmoxarifadoObraTabState::adoptApp()
{
    // Without services the flag stays unset, so a later call can still start; once set, further
    // calls do nothing.
    if (m_iniciado || !services())
        return;
    m_iniciado = true;
    iniciar();
}

void AlmoxarifadoObraTabState::iniciar()
{
    const std::optional<AuthUser> user = services()->currentUser ? services()->currentUser() : std::nullopt;
    if (!user) {
        m_semSessao = true;
        m_carregandoPermissoes = false;
        Q_EMIT estadoChanged();
        return;
    }
    // The owner needs no grant. While the owner's uid has not been set, the owner goes down the
    // member path below; setDonoUid then restarts and this branch is taken.
    if (user->uid == m_donoUid) {
        m_isDono = true;
        m_podeMovimentar = true;
        m_carregandoPermissoes = false;
        Q_EMIT estadoChanged();
        ouvirListas();
        return;
    }
    // With nothing to listen to, loading ends without the right; setting the project later starts
    // again.
    if (!disponivel(services()) || m_obraId.isEmpty()) {
        m_carregandoPermissoes = false;
        Q_EMIT estadoChanged();
        return;
    }
    m_subPermissao = MembrosRepository(services()->data).listenMembro(
        m_obraId, user->uid, this,
        [this](const std::optional<AcessoMembro> &grant, ReadInfo) { aplicarPermissao(grant); },
        [this](const BackendError &e) {
            // The right keeps its last value.
            qCWarning(lcAlmoxarifadoObra).noquote() << "Erro ao ouvir permissões: " << e.what();
            // Loading must end here too: a listener that fails before its first snapshot would
            // otherwise leave the tab waiting, since aplicarPermissao is not called.
            m_carregandoPermissoes = false;
            Q_EMIT estadoChanged();
        });
}

bool AlmoxarifadoObraTabState::temPermissao(const std::optional<AcessoMembro> &grant)
{
    // A missing grant counts as no right.
    return grant && grant->podeMovimentarAlmoxarifado();
}

void AlmoxarifadoObraTabState::aplicarPermissao(const std::optional<AcessoMembro> &grant)
{
    const bool antes = m_podeMovimentar;
    m_podeMovimentar = temPermissao(grant);
    m_carregandoPermissoes = false;
    // Only a change of the right touches the lists. Off to on opens them, on to off closes and
    // empties them; a second snapshot that still carries the right leaves the subscriptions alone,
    // so another field changing in the grant causes no reload.
    if (m_podeMovimentar && !antes)
        ouvirListas();
    else if (!m_podeMovimentar && antes)
        pararListas();
    Q_EMIT estadoChanged();
}

void AlmoxarifadoObraTabState::ouvirListas()
{
    // Closing first keeps a repeated call, such as the one for a longer history, from leaving two
    // sets of listeners on the same models. It also means that the early return below leaves the
    // lists empty.
    pararListas();
    if (!disponivel(services()) || m_donoUid.isEmpty() || m_obraId.isEmpty())
        return;
    const FerramentasRepository tools(services()->data);
    // Shared by both tool queries, so either failure shows in the same text. Tools already merged
    // stay listed.
    const auto erroFerramentas = [this](const BackendError &e) {
        m_erroFerramentas = e.message();
        Q_EMIT estadoChanged();
    };
    // Neither tool query gets the page limit: the buffers hold the full answers and
    // ferramentasNaObra cuts them, which lets rolou show more tools without asking again.
    m_subUnidades = tools.listenPorObraId(
        m_donoUid, m_obraId, this,
        [this](const QList<Ferramenta> &lidas, ReadInfo) {
            m_unidades = lidas;
            m_unidadesProntas = true;
            juntarFerramentas();
        },
        erroFerramentas);
    m_subLotes = tools.listenComUnidadesNaObra(
        m_donoUid, m_obraId, this,
        [this](const QList<Ferramenta> &lidas, ReadInfo) {
            m_lotes = lidas;
            m_lotesProntos = true;
            juntarFerramentas();
        },
        erroFerramentas);
    // Here the limit is part of the query, so a longer history needs a new subscription.
    m_subHistorico = MovimentacoesRepository(services()->data)
                         .listenDaObra(
                             m_donoUid, m_obraId, m_limiteHistorico, this,
                             [this](const QList<Movimentacao> &lidas, ReadInfo) {
                                 m_movimentacoes->apply(lidas);
                                 m_historicoPronto = true;
                                 m_erroHistorico.clear();
                                 Q_EMIT estadoChanged();
                             },
                             [this](const BackendError &e) {
                                 m_erroHistorico = e.message();
                                 Q_EMIT estadoChanged();
                             });
}

void AlmoxarifadoObraTabState::pararListas()
{
    m_subUnidades.remove();
    m_subLotes.remove();
    m_subHistorico.remove();
    // The ready flags must fall together with the buffers; otherwise the first answer after
    // reopening would be merged with an empty other half and shown as complete. The page limits
    // are kept, because rolou raises one just before this runs.
    m_unidadesProntas = m_lotesProntos = m_ferramentasProntas = m_historicoPronto = false;
    m_unidades.clear();
    m_lotes.clear();
    m_erroFerramentas.clear();
    m_erroHistorico.clear();
    if (m_ferramentas)
        m_ferramentas->apply({});
    if (m_movimentacoes)
        m_movimentacoes->apply({});
}

QList<Ferramenta> AlmoxarifadoObraTabState::ferramentasNaObra(const QList<Ferramenta> &unidades, const QList<Ferramenta> &lotes,
                                                             const QString &obraId, int limite)
{
    // Each half is checked again for kind and site. A batch is taken only from the batch answer
    // and a unit tool only from the other, so a record returned by both queries is not listed
    // twice.
    QList<Ferramenta> todas;
    for (const Ferramenta &f : unidades)
        if (!f.lote() && f.estaNaObra(obraId))
            todas.append(f);
    for (const Ferramenta &f : lotes)
        if (f.lote() && f.estaNaObra(obraId))
            todas.append(f);
    // Sorted before the cut, so the limit applies to the merged order and not to one half: units b
    // and d with batches a and c and a limit of 3 give a, b, c.
    std::sort(todas.begin(), todas.end(), [](const Ferramenta &a, const Ferramenta &b) { return a.id < b.id; });
    // The size check matters: resize with a larger number would append blank tools.
    if (todas.size() > limite)
        todas.resize(limite);
    return todas;
}

void AlmoxarifadoObraTabState::juntarFerramentas()
{
    // A half answer is not shown, as it would look like the whole list. When rolou calls this too
    // early, the raised limit simply waits for the merge.
    if (!m_unidadesProntas || !m_lotesProntos)
        return;
    m_ferramentas->apply(ferramentasNaObra(m_unidades, m_lotes, m_obraId, m_limiteFerramentas));
    m_ferramentasProntas = true;
    m_erroFerramentas.clear();
    Q_EMIT estadoChanged();
}

// With a maximum extent of 1000, position 799 is refused and 800 goes on. A list that fits its
// view has extent 0 and so a threshold of -200, which position 0 passes.
bool AlmoxarifadoObraTabState::rolou(int lista, qreal posicao, qreal extensaoMaxima)
{
    // Near the end, also of a list that does not fill the view; a list shorter than its limit has
    // no further page.
    if (posicao < extensaoMaxima - 200)
        return false;
    // A full page is the sign that more may exist: 10 shown at limit 10 asks for 15, 7 shown ends
    // it. It also stops the stream of scroll events from raising the limit again before the longer
    // list has filled up.
    if (lista == 0 ? m_ferramentas->count() < m_limiteFerramentas : m_movimentacoes->count() < m_limiteHistorico)
        return false;
    if (lista == 0) {
        m_limiteFerramentas += Passo;
        juntarFerramentas();
    } else {
        m_limiteHistorico += Passo;
        // Reopens all three subscriptions, so both lists are empty until new answers arrive.
        // Without the right only the limit grows, as opening the lists here would bypass the
        // grant.
        if (m_podeMovimentar)
            ouvirListas();
    }
    Q_EMIT estadoChanged();
    return true;
}

CartaoFerramenta AlmoxarifadoObraTabState::cartao(const Ferramenta &tool) const
{
    const AppLocalizations &l = catalogue();
    const bool lote = tool.lote();
    CartaoFerramenta c;
    QString &linha = c.linha;
    QString &badge = c.badge;
    QString &cor = c.cor;
    // A batch has no single holder or state to show, so its status is not consulted; the badge
    // gives the units at this site.
    if (lote) {
        linha = l.consumableFreeUse();
        badge = l.quantityAtSite(tool.naObra(m_obraId));
        cor = QStringLiteral("primaria");
    } else {
        switch (AlmoxarifadoRegras::estado(tool, l)) {
        case Ferramenta::Estado::EmUso:
            // An absent holder and a stored empty one both get the default label, so the
            // dereference is reached only with a non-empty name.
            linha = l.withPerson(tool.responsavel.value_or(QString()).isEmpty() ? l.defaultResponsibleLabel() : *tool.responsavel);
            badge = l.inUseStatus();
            cor = QStringLiteral("ambar");
            break;
        case Ferramenta::Estado::Manutencao:
            linha = l.blockedDefect();
            badge = l.maintenanceStatus();
            cor = QStringLiteral("vermelho");
            break;
        case Ferramenta::Estado::Disponivel:
            linha = l.inSiteStock();
            badge = l.toolStatusAvailable();
            cor = QStringLiteral("verde");
            break;
        }
    }
    c.lote = lote;
    c.nome = AlmoxarifadoRegras::nome(tool, l);
    c.foto = tool.fotoUrl;
    c.icone = lote ? QStringLiteral("inventory_2") : QStringLiteral("build");
    return c;
}

DetalhesFerramenta AlmoxarifadoObraTabState::detalhes(const Ferramenta &tool) const
{
    const AppLocalizations &l = catalogue();
    DetalhesFerramenta d;
    d.lote = tool.lote();
    d.nome = AlmoxarifadoRegras::nome(tool, l);
    d.tipo = d.lote ? l.toolControlLot() : l.toolControlRigorous();
    d.foto = tool.fotoUrl;
    d.unidades = QString::number(tool.naObra(m_obraId)) + QLatin1Char(' ') + l.inventoryUnits();
    // Only an absent status is replaced; a stored one is passed on as it is.
    d.status = tool.status.value_or(l.toolStatusAvailable());
    d.responsavel = tool.responsavel.value_or(QString());
    d.atualizado = tool.atualizadoEm ? Ferramenta::dataCurta(tool.atualizadoEm) : l.notAvailable();
    return d;
}

void AlmoxarifadoObraTabState::movimentar(const QString &id, const QString &nome)
{
    // Asked again at the tap, because the live grant can be withdrawn while the button is on
    // screen.
    if (!m_podeMovimentar) {
        mostrarErro(catalogue().noPermissionSnackbar());
        return;
    }
    // The owner's uid goes along because the signed-in user may be a member, whose own uid would
    // point to another store.
    if (services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalMovimentacao.qml"),
                                  {{QStringLiteral("pageId"), pageId()},
                                   {QStringLiteral("ferramentaId"), id},
                                   {QStringLiteral("nomeFerramenta"), nome},
                                   {QStringLiteral("obraId"), m_obraId},
                                   {QStringLiteral("donoUid"), m_donoUid}});
}

void AlmoxarifadoObraTabState::detalhesFerramenta(const QString &id)
{
    // Looked up by id at the tap, so a tool that has left the list opens nothing. The dialog gets
    // a copy of the details and does not follow later changes.
    const std::optional<Ferramenta> tool = m_ferramentas->record(id);
    if (tool && services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalDetalhesFerramentaObra.qml"),
                                  {{QStringLiteral("detalhes"), QVariant::fromValue(detalhes(*tool))},
                                   {QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}});
}

void AlmoxarifadoObraTabState::detalhesMovimentacao(const QString &id)
{
    const std::optional<Movimentacao> m = m_movimentacoes->record(id);
    if (m && services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalDetalhesMovimentacao.qml"),
                                  {{QStringLiteral("detalhes"), QVariant::fromValue(DetalhesMovimentacao::de(*m, catalogue()))},
                                   {QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}});
}

void AlmoxarifadoObraTabState::ampliarFoto(const QString &url)
{
    if (!url.isEmpty() && services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalFotoAmpliada.qml"), {{QStringLiteral("url"), url}});
}

void AlmoxarifadoObraTabState::abrirPermissoes()
{
    // Members are ignored without a message; only the owner gets the permissions sheet.
    if (m_isDono && services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalPermissoesAlmoxarifado.qml"),
                                  {{QStringLiteral("obraId"), m_obraId}, {QStringLiteral("pageId"), pageId()}},
                                  DialogHost::BottomSheet);
}

} // namespace vindral

#include "moc_AlmoxarifadoObraTabState.cpp"
