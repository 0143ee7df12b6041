/*
 * Runs the tool store section of one project: it decides whether the signed-in user may move
 * tools, and while they may, it keeps live queries on the owner's store. The project's owner has
 * the right at once; anyone else gets it from a grant document that is listened to, so it can come
 * and go while the section is open. Two tool queries are merged into one list model, and a third
 * fills the movement history. The project and owner can be set in either order and at any time,
 * and a change of either restarts the whole chain. The remaining methods turn a raw record into
 * display values and open the dialogs.
 */
#include "screens/obra_hub/tabs/AlmoxarifadoObraTabState.h"

#include "backend/Backend.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "models/AcessoMembro.h"
#include "models/Ferramenta.h"
#include "models/TextoDe.h"
#include "services/AppServices.h"
#include "services/DialogHost.h"
#include "widgets/DocumentListModel.h"

#include <QLoggingCategory>

#include <algorithm>

namespace vindral {

Q_LOGGING_CATEGORY(lcAlmoxarifadoObra, "vindral.hub.toolstore")

namespace {

// Copies the documents out as id and data pairs in snapshot order, because the id is not part of
// the data and the merge needs both after the callback has ended.
QList<std::pair<QString, QVariantMap>> pares(const docdb::QuerySnapshot &snap)
{
    QList<std::pair<QString, QVariantMap>> lista;
    for (const docdb::DocumentSnapshot &d : snap.docs())
        lista.append({d.id(), d.data()});
    return lista;
}

} // namespace

// Nothing is subscribed here: the queries need services and a user, so work begins in aoTrocarApp.
// Both models are children of this object and are deleted with it.
AlmoxarifadoObraTabState::AlmoxarifadoObraTabState(QObject *parent)
    : ControladorTela(parent)
    , m_ferramentas(new DocumentListModel(this))
    , m_movimentacoes(new DocumentListModel(this))
{
}

AlmoxarifadoObraTabState::~AlmoxarifadoObraTabState()
{
    // The list models are still alive at this point, since QObject deletes its children only after
    // this body, so pararListas can empty them.
    m_subPermissao.remove();
    pararListas();
}

void AlmoxarifadoObraTabState::setObraId(const QString &id)
{
    // Setting the same id again must not go on to reiniciar, which would drop the running queries
    // and empty the lists.
    if (id == m_obraId)
        return;
    m_obraId = id;
    reiniciar();
}

void AlmoxarifadoObraTabState::setDonoUid(const QString &uid)
{
    if (uid == m_donoUid)
        return;
    m_donoUid = uid;
    reiniciar();
}

// Before the first start this only signals the new inputs, and iniciar reads them later. After it,
// everything tied to the old project or owner is dropped before access is decided again.
void AlmoxarifadoObraTabState::reiniciar()
{
    // The hub reads its project after the section is built: the owner comes later.
    if (m_iniciado) {
        m_subPermissao.remove();
        pararListas();
        // The right has to fall back to false here: aplicarPermissao starts the lists only on a
        // change from false to true, so a leftover true would leave them stopped after the
        // restart.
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

void AlmoxarifadoObraTabState::aoTrocarApp()
{
    // Starts once, on the first call that finds services; later calls do nothing. Until then the
    // setters only store their values.
    if (m_iniciado || !services())
        return;
    m_iniciado = true;
    iniciar();
}

// Settles access in one of three ways: no user ends in the signed-out state, the owner gets the
// right without a grant being read, and any other user waits for the grant's first snapshot. Each
// way that ends here also clears the loading flag.
void AlmoxarifadoObraTabState::iniciar()
{
    // currentUser is a callable that may be unset; that counts as nobody being signed in.
    const std::optional<AuthUser> user = services()->currentUser ? services()->currentUser() : std::nullopt;
    if (!user) {
        m_semSessao = true;
        m_carregandoPermissoes = false;
        Q_EMIT estadoChanged();
        return;
    }
    // While the owner's uid has not arrived, even the owner takes the grant path below; setDonoUid
    // then runs this again and the comparison succeeds.
    if (user->uid == m_donoUid) {
        m_isDono = true;
        m_podeMovimentar = true;
        m_carregandoPermissoes = false;
        Q_EMIT estadoChanged();
        ouvirListas();
        return;
    }
    Backend *b = backend();
    // Without a project there is no grant path to listen to. Loading ends with no right, and
    // setObraId starts over when the id comes.
    if (!b || m_obraId.isEmpty()) {
        m_carregandoPermissoes = false;
        Q_EMIT estadoChanged();
        return;
    }
    m_subPermissao = b->db().doc(AcessoMembro::caminho(m_obraId, user->uid)).addSnapshotListener(
        this,
        [this](const docdb::DocumentSnapshot &snap) {
            // A grant document that does not exist is passed on as nullopt, which temPermissao
            // reads as no right, so deleting the grant withdraws access.
            aplicarPermissao(snap.exists() ? std::optional<QVariantMap>(snap.data()) : std::nullopt);
        },
        [this](const BackendError &e) {
            // The right keeps its last value.
            qCWarning(lcAlmoxarifadoObra).noquote() << "Erro ao ouvir permissões: " << e.what();
            // Loading must end on failure too. If the first read fails, the right is still the
            // false set before the start, so the lists stay closed.
            m_carregandoPermissoes = false;
            Q_EMIT estadoChanged();
        });
}

// Only a stored boolean true grants the right. The type check matters because QVariant would also
// convert the text "true" or the number 1 to true.
bool AlmoxarifadoObraTabState::temPermissao(const std::optional<QVariantMap> &grant)
{
    if (!grant)
        return false;
    const QVariant v = grant->value(AcessoMembro::Chave::permissaoAlmoxarifado);
    return v.metaType().id() == QMetaType::Bool && v.toBool();
}

// Acts only when the right changes. A second snapshot that still grants it leaves the running
// queries alone; one that withdraws it stops them and empties both lists.
void AlmoxarifadoObraTabState::aplicarPermissao(const std::optional<QVariantMap> &grant)
{
    const bool antes = m_podeMovimentar;
    m_podeMovimentar = temPermissao(grant);
    m_carregandoPermissoes = false;
    if (m_podeMovimentar && !antes)
        ouvirListas();
    else if (!m_podeMovimentar && antes)
        pararListas();
    Q_EMIT estadoChanged();
}

// Safe to call again, since it first removes the earlier subscriptions. With the owner still
// unknown it subscribes to nothing; the restart in setDonoUid brings it back here.
void AlmoxarifadoObraTabState::ouvirListas()
{
    pararListas();
    Backend *b = backend();
    if (!b || m_donoUid.isEmpty() || m_obraId.isEmpty())
        return;
    const docdb::CollectionReference tools = b->db().collection(Ferramenta::colecao(m_donoUid));
    // Shared by both tool queries. The rows already shown stay, and the message is cleared by the
    // next successful merge or by pararListas.
    const auto erroFerramentas = [this](const BackendError &e) {
        m_erroFerramentas = e.message();
        Q_EMIT estadoChanged();
    };
    // A single unit names its project in one field, so equality finds it.
    m_subUnidades = tools.where(Ferramenta::Chave::obraId, docdb::Op::Equal, m_obraId)
                        .addSnapshotListener(
                            this,
                            [this](const docdb::QuerySnapshot &snap) {
                                m_unidades = pares(snap);
                                m_unidadesProntas = true;
                                juntarFerramentas();
                            },
                            erroFerramentas);
    // A lot can be spread over several projects, with a count per project id in a map, so the
    // filter addresses this project's own entry. A lot with 3 at project A and 0 at project B
    // matches for A and not for B.
    m_subLotes = tools.where(Ferramenta::Chave::alocacoes + QLatin1Char('.') + m_obraId, docdb::Op::Greater, qint64(0))
                     .addSnapshotListener(
                         this,
                         [this](const docdb::QuerySnapshot &snap) {
                             m_lotes = pares(snap);
                             m_lotesProntos = true;
                             juntarFerramentas();
                         },
                         erroFerramentas);
    // Newest movements first. The limit is fixed when the query is made, so a larger one takes
    // effect only through a new subscription.
    m_subHistorico = b->db()
                         .collection(Ferramenta::colecaoMovimentacoes(m_donoUid))
                         .where(Movimentacao::Chave::obraId, docdb::Op::Equal, m_obraId)
                         .orderBy(Movimentacao::Chave::dataMovimentacao, docdb::Direction::Descending)
                         .limit(m_limiteHistorico)
                         .addSnapshotListener(
                             this,
                             [this](const docdb::QuerySnapshot &snap) {
                                 QList<DocumentListModel::Documento> docs;
                                 for (const auto &[id, dados] : pares(snap))
                                     docs.append({id, dados});
                                 m_movimentacoes->aplicar(docs);
                                 m_historicoPronto = true;
                                 m_erroHistorico.clear();
                                 Q_EMIT estadoChanged();
                             },
                             [this](const BackendError &e) {
                                 m_erroHistorico = e.message();
                                 Q_EMIT estadoChanged();
                             });
}

// Clears the ready flags along with the stored halves, so that a later merge cannot pair fresh
// units with lots of an earlier subscription. It emits nothing; estadoChanged is left to the
// callers.
void AlmoxarifadoObraTabState::pararListas()
{
    m_subUnidades.remove();
    m_subLotes.remove();
    m_subHistorico.remove();
    m_unidadesProntas = m_lotesProntos = m_ferramentasProntas = m_historicoPronto = false;
    m_unidades.clear();
    m_lotes.clear();
    m_erroFerramentas.clear();
    m_erroHistorico.clear();
    if (m_ferramentas)
        m_ferramentas->aplicar({});
    if (m_movimentacoes)
        m_movimentacoes->aplicar({});
}

// Merges the two results and keeps only what is at this project. Units are taken only from the
// first list and lots only from the second, so a document that matches both queries appears once.
QList<std::pair<QString, QVariantMap>> AlmoxarifadoObraTabState::ferramentasNaObra(
    const QList<std::pair<QString, QVariantMap>> &unidades, const QList<std::pair<QString, QVariantMap>> &lotes,
    const QString &obraId, int limite)
{
    QList<std::pair<QString, QVariantMap>> todas;
    for (const auto &par : unidades)
        if (!Ferramenta::lote(par.second) && Ferramenta::estaNaObra(par.second, obraId))
            todas.append(par);
    for (const auto &par : lotes)
        if (Ferramenta::lote(par.second) && Ferramenta::estaNaObra(par.second, obraId))
            todas.append(par);
    // Sorting by id makes the order independent of which query answered first. The cut comes after
    // it, so a larger limit only adds rows at the end: with ids c, a and b, a limit of 2 gives a,
    // b and a limit of 3 adds c.
    std::sort(todas.begin(), todas.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    if (todas.size() > limite)
        todas.resize(limite);
    return todas;
}

// Waits for both queries, since merging after one would show a partial list as complete. Later
// snapshots of either one merge again with the last result of the other.
void AlmoxarifadoObraTabState::juntarFerramentas()
{
    if (!m_unidadesProntas || !m_lotesProntos)
        return;
    QList<DocumentListModel::Documento> docs;
    for (const auto &[id, dados] : ferramentasNaObra(m_unidades, m_lotes, m_obraId, m_limiteFerramentas))
        docs.append({id, dados});
    m_ferramentas->aplicar(docs);
    m_ferramentasProntas = true;
    m_erroFerramentas.clear();
    Q_EMIT estadoChanged();
}

// Loads more once the scroll position is within 200 of the end, and returns whether it did. With
// an extent of 1000 that starts at 800; an extent of 0 means the content fits and nothing is
// loaded.
bool AlmoxarifadoObraTabState::rolou(int lista, qreal posicao, qreal extensaoMaxima)
{
    if (extensaoMaxima <= 0 || posicao < extensaoMaxima - 200)
        return false;
    if (lista == 0) {
        // The tool queries have no limit of their own, so the next rows come from the pairs
        // already held and no new query is needed.
        m_limiteFerramentas += Passo;
        juntarFerramentas();
    } else {
        m_limiteHistorico += Passo;
        // Without the right no query may be opened; the raised limit is then used whenever the
        // lists next start.
        if (m_podeMovimentar)
            ouvirListas();
    }
    Q_EMIT estadoChanged();
    return true;
}

// Builds the texts and colour name of a list card. A lot has no state of its own here: it shows
// the quantity at this project, while a unit's line, badge and colour follow its state.
QVariantMap AlmoxarifadoObraTabState::cartao(const QVariantMap &tool) const
{
    const AppLocalizations &l = catalogo();
    const bool lote = Ferramenta::lote(tool);
    QString linha;
    QString badge;
    QString cor;
    if (lote) {
        linha = l.consumableFreeUse();
        badge = l.quantityAtSite(Ferramenta::naObra(tool, m_obraId));
        cor = QStringLiteral("primaria");
    } else {
        switch (Ferramenta::estado(tool, l)) {
        case Ferramenta::Estado::EmUso: {
            // A unit in use without a recorded person gets the default label, so the line never
            // has an empty name.
            const QString quem = textoDe(tool.value(Ferramenta::Chave::responsavel));
            linha = l.withPerson(quem.isEmpty() ? l.defaultResponsibleLabel() : quem);
            badge = l.inUseStatus();
            cor = QStringLiteral("ambar");
            break;
        }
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
    return {
        {QStringLiteral("lote"), lote},
        {QStringLiteral("nome"), Ferramenta::nome(tool, l)},
        {QStringLiteral("linha"), linha},
        {QStringLiteral("badge"), badge},
        {QStringLiteral("cor"), cor},
        {QStringLiteral("foto"), textoDe(tool.value(Ferramenta::Chave::fotoUrl))},
        {QStringLiteral("icone"), lote ? QStringLiteral("inventory_2") : QStringLiteral("build")},
    };
}

QVariantMap AlmoxarifadoObraTabState::detalhes(const QVariantMap &tool) const
{
    const AppLocalizations &l = catalogo();
    const bool lote = Ferramenta::lote(tool);
    // A missing status also reads as null and is shown as available. A stored one is shown as it
    // was written, without the mapping to a state that cartao uses.
    const QVariant status = tool.value(Ferramenta::Chave::status);
    return {
        {QStringLiteral("lote"), lote},
        {QStringLiteral("nome"), Ferramenta::nome(tool, l)},
        {QStringLiteral("tipo"), lote ? l.toolControlLot() : l.toolControlRigorous()},
        {QStringLiteral("foto"), textoDe(tool.value(Ferramenta::Chave::fotoUrl))},
        {QStringLiteral("unidades"), QString::number(Ferramenta::naObra(tool, m_obraId)) + QLatin1Char(' ') + l.inventoryUnits()},
        {QStringLiteral("status"), status.isNull() ? l.toolStatusAvailable() : status.toString()},
        {QStringLiteral("responsavel"), textoDe(tool.value(Ferramenta::Chave::responsavel))},
        {QStringLiteral("atualizado"), tool.contains(Ferramenta::Chave::atualizadoEm)
                                           ? formatarData(tool.value(Ferramenta::Chave::atualizadoEm))
                                           : l.notAvailable()},
    };
}

QString AlmoxarifadoObraTabState::formatarData(const QVariant &valor) const
{
    return Ferramenta::dataCurta(valor);
}

QString AlmoxarifadoObraTabState::corStatusMovimento(const QVariant &status) const
{
    return Ferramenta::corStatus(status, catalogo());
}

// Checks the right at the moment of the request, as the grant may have been withdrawn since the
// card was drawn. The dialog gets the project and owner as they are now.
void AlmoxarifadoObraTabState::movimentar(const QString &id, const QString &nome)
{
    if (!m_podeMovimentar) {
        mostrarErro(catalogo().noPermissionSnackbar());
        return;
    }
    if (services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalMovimentacao.qml"),
                                  {{QStringLiteral("pageId"), pageId()},
                                   {QStringLiteral("ferramentaId"), id},
                                   {QStringLiteral("nomeFerramenta"), nome},
                                   {QStringLiteral("obraId"), m_obraId},
                                   {QStringLiteral("donoUid"), m_donoUid}});
}

// The display values are computed before opening, so the dialog gets a map that does not follow
// later changes of the tool. Without a dialog host the request is dropped silently.
void AlmoxarifadoObraTabState::detalhesFerramenta(const QVariantMap &dados)
{
    if (services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/obra_hub/tabs/ModalDetalhesFerramentaObra.qml"),
                                  {{QStringLiteral("detalhes"), detalhes(dados)},
                                   {QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}});
}

// Hands over the raw record, unlike detalhesFerramenta, which prepares its texts first.
void AlmoxarifadoObraTabState::detalhesMovimentacao(const QVariantMap &dados)
{
    if (services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalDetalhesMovimentacao.qml"),
                                  {{QStringLiteral("dados"), dados}, {QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}});
}

void AlmoxarifadoObraTabState::ampliarFoto(const QString &url)
{
    if (!url.isEmpty() && services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalFotoAmpliada.qml"), {{QStringLiteral("url"), url}});
}

// Tests ownership rather than the right to move tools: a member with a grant may record movements
// but cannot open the permissions.
void AlmoxarifadoObraTabState::abrirPermissoes()
{
    if (m_isDono && services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/obra_hub/tabs/ModalPermissoesAlmoxarifado.qml"),
                                  {{QStringLiteral("obraId"), m_obraId}, {QStringLiteral("pageId"), pageId()}},
                                  DialogHost::BottomSheet);
}

} // namespace vindral

#include "moc_AlmoxarifadoObraTabState.cpp"
