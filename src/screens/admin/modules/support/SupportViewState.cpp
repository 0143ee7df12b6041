/*
 * Turns live ticket lists into the rows of three pages: open, closed and suggestions. One listener
 * per page stores its latest answer in m_tickets, and atualizar() passes those lists through the
 * page test and the shared filter, builds the texts and fills the page's model. Changing the
 * search text or a date only alters m_filtro; the rows follow at the next atualizar(), which runs
 * on applying or clearing the filter, on a listener's answer and on a catalogue change. Status
 * changes are written to the repository and not to m_tickets, so a ticket changes page when a
 * listener reports it. The Pagina value indexes every per-page array.
 */
#include "screens/admin/modules/support/SupportViewState.h"

#include "core/ModuleFiles.h"
#include "domain/conta/TicketsRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/RecordListModel.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "widgets/EscolhaDeDia.h"

#include <QTimeZone>

namespace vindral {

namespace {

// 00:00 local of a day.
QDateTime inicioDoDia(const QDate &dia)
{
    return QDateTime(dia, QTime(0, 0), Qt::LocalTime);
}

} // namespace

// The text and the days must both match. The cheap text test comes first, and a filter with
// neither set passes every ticket.
bool FiltroSuporte::passa(const TicketSuporte &t) const
{
    if (!busca.isEmpty()) {
        // The second name field is searched only when the first is empty. Only the ticket's side
        // is lower-cased here, because setBusca() has already lower-cased and trimmed busca.
        const QString nome = (t.nome.isEmpty() ? t.nomeUsuario : t.nome).toLower();
        const QString email = t.email.value_or(QString()).toLower();
        if (!nome.contains(busca) && !email.contains(busca))
            return false;
    }
    // This exit comes before the date is looked up, so a ticket without any date is listed while
    // no day is set and drops out as soon as either bound is.
    if (!inicio && !fim)
        return true;
    // The sending time stands in for a missing creation time.
    const std::optional<QDateTime> quando = t.dataCriacao ? t.dataCriacao : t.dataEnvio;
    if (!quando)
        return false;
    // With both bounds on 10 March, a ticket passes from 10 March 00:00 up to and including 11
    // March 00:00, local time.
    if (inicio && *quando < inicioDoDia(*inicio))
        return false;
    // The whole end day counts, up to 00:00 of the next day included.
    if (fim && *quando > inicioDoDia(*fim).addSecs(86400))
        return false;
    return true;
}

SupportViewState::SupportViewState(QObject *parent)
    : ScreenState(parent)
{
    // The models are made once and only refilled later, since QML reads them through CONSTANT
    // properties and would not notice a replaced pointer.
    for (RecordListModel *&m : m_modelos)
        m = RecordListModel::of<LinhaSuporte>(this);
    // Rows hold finished texts, so a language change has to build them again.
    connect(this, &ScreenState::catalogueChanged, this, &SupportViewState::atualizar);
}

SupportViewState::~SupportViewState() = default;

QAbstractItemModel *SupportViewState::abertos() const
{
    return m_modelos[Abertos];
}

QAbstractItemModel *SupportViewState::concluidos() const
{
    return m_modelos[Concluidos];
}

QAbstractItemModel *SupportViewState::sugestoes() const
{
    return m_modelos[Sugestoes];
}

QUrl SupportViewState::filtrosUrl()
{
    return moduleUrl(u"screens/admin/modules/support/ModalFiltrosSuporte.qml");
}

QUrl SupportViewState::detalhesUrl()
{
    return moduleUrl(u"screens/admin/modules/support/ModalAtendimentoTicket.qml");
}

QUrl SupportViewState::envioPushUrl()
{
    return moduleUrl(u"screens/admin/ModalEnvioPush.qml");
}

// The three tests exclude each other, so a ticket belongs to exactly one page. A ticket without a
// stored type is never a suggestion, whatever its tipo field holds.
bool SupportViewState::naPagina(Pagina pagina, const TicketSuporte &t)
{
    const bool sugestao = t.tipoGravado && t.tipo == TicketSuporte::Sugestao;
    switch (pagina) {
    case Abertos:
        return !sugestao && t.aberto();
    case Concluidos:
        return !sugestao && !t.aberto();
    case Sugestoes:
        return sugestao;
    }
    return false;
}

// The incoming order is kept because abrirDetalhes() finds a ticket by its position in this same
// result.
QList<TicketSuporte> SupportViewState::daPagina(Pagina pagina, const QList<TicketSuporte> &tickets, const FiltroSuporte &filtro)
{
    QList<TicketSuporte> out;
    for (const TicketSuporte &t : tickets) {
        if (naPagina(pagina, t) && filtro.passa(t))
            out << t;
    }
    return out;
}

LinhaSuporte SupportViewState::linha(const TicketSuporte &t, const AppLocalizations &l)
{
    LinhaSuporte r;
    r.id = t.id;
    r.sugestao = t.tipoGravado && t.tipo == TicketSuporte::Sugestao;
    r.aberto = t.aberto();
    // A request without a type shows as finance in its row and as technical in its details.
    r.tecnico = t.tipoGravado && t.tipo == TicketSuporte::Tecnico;
    // Subject, description and e-mail fall back only when absent, so a stored empty text stays
    // empty; the names below fall back when empty.
    r.assunto = t.assunto.value_or(l.adminSupportTicketNoSubject());
    r.descricao = t.descricao.value_or(l.adminSupportTicketNoDesc());
    r.dataTexto = t.dataCriacao ? t.dataCriacao->toLocalTime().toString(QStringLiteral("dd/MM HH:mm")) : l.notAvailable();
    // The row label knows only two kinds, so a suggestion gets the finance label here and its own
    // label in rotuloTipoDetalhe.
    r.rotuloTipo = r.tecnico ? l.helpCenterActionTech() : l.helpCenterActionFinance();
    if (r.sugestao)
        r.rotuloTipoDetalhe = l.helpCenterActionSuggest();
    else if (!t.tipoGravado || t.tipo == TicketSuporte::Tecnico)
        r.rotuloTipoDetalhe = l.helpCenterActionTech();
    else
        r.rotuloTipoDetalhe = l.helpCenterActionFinance();
    // Suggestions reuse the open flag as "unread": open gives the unread status and a button that
    // marks as read, closed gives the reverse.
    if (r.sugestao) {
        r.nome = t.nome.isEmpty() ? l.adminUsersNoName() : t.nome;
        r.email = t.email.value_or(l.adminSupportNoEmail());
        r.statusTexto = r.aberto ? l.adminSupportStatusUnread() : l.adminSupportStatusRead();
        r.botaoStatus = r.aberto ? l.adminSupportBtnMarkRead() : l.adminSupportBtnMarkUnread();
    } else {
        r.nome = t.nome.isEmpty() ? l.adminSupportTicketNoName() : t.nome;
        r.email = t.email.value_or(l.adminSupportTicketNoEmail());
        r.statusTexto = (r.aberto ? l.helpCenterTicketStatusOpen() : l.helpCenterTicketStatusResolved()).toUpper();
        r.botaoStatus = r.aberto ? l.adminSupportTicketBtnResolve() : l.adminSupportTicketBtnReopen();
    }
    r.uidAutor = t.uidUsuario;
    r.nomeAutor = t.nome.isEmpty() ? l.clientProfileDefaultName() : t.nome;
    return r;
}

void SupportViewState::onStart()
{
    // Without data no listener starts, and the three loading flags stay true.
    if (!hasData())
        return;
    const TicketsRepository tickets(services()->data);
    const TicketsRepository::PaginaMesa consultas[3] = {TicketsRepository::PaginaMesa::Abertos,
                                                        TicketsRepository::PaginaMesa::Todos,
                                                        TicketsRepository::PaginaMesa::Sugestoes};
    for (int p = Abertos; p <= Sugestoes; ++p) {
        tickets.listenMesa(
            consultas[p], this,
            [this, p](const QList<TicketSuporte> &lista) {
                // Each answer replaces the page's whole list. The rows are rebuilt before
                // listasChanged, so the page already has its content when QML sees loading end.
                m_tickets[p] = lista;
                m_lido[p] = true;
                atualizar();
                Q_EMIT listasChanged();
            },
            [this, p](const BackendError &) {
                // A refused or failed query leaves the page empty rather than waiting for ever.
                m_tickets[p].clear();
                // Marking the page as read also ends its loading state after an error.
                m_lido[p] = true;
                atualizar();
                Q_EMIT listasChanged();
            });
    }
}

void SupportViewState::atualizar()
{
    const AppLocalizations &l = catalogue();
    for (int p = Abertos; p <= Sugestoes; ++p) {
        QList<LinhaSuporte> linhas;
        for (const TicketSuporte &t : daPagina(Pagina(p), m_tickets[p], m_filtro))
            linhas << linha(t, l);
        // The ticket id is given as the row's key, so a row can be recognised when its texts
        // change.
        m_modelos[p]->apply(linhas, [](const LinhaSuporte &r) { return r.id; });
    }
}

void SupportViewState::setBusca(const QString &texto)
{
    if (texto == m_textoBusca)
        return;
    m_textoBusca = texto;
    // "  Maria " is searched as "maria", and a text of spaces alone leaves the search off. The
    // typed text is kept apart in m_textoBusca, so trimming never alters what the field shows.
    m_filtro.busca = texto.trimmed().toLower();
    Q_EMIT filtroChanged();
}

QString SupportViewState::textoInicio() const
{
    return m_filtro.inicio ? m_filtro.inicio->toString(QStringLiteral("dd/MM/yyyy")) : catalogue().adminFinanceFilterStartDate();
}

QString SupportViewState::textoFim() const
{
    return m_filtro.fim ? m_filtro.fim->toString(QStringLiteral("dd/MM/yyyy")) : catalogue().adminFinanceFilterEndDate();
}

void SupportViewState::setDatas(std::optional<QDate> inicio, std::optional<QDate> fim)
{
    // Both bounds are replaced together, and an empty optional removes that bound.
    m_filtro.inicio = inicio;
    m_filtro.fim = fim;
    Q_EMIT filtroChanged();
}

void SupportViewState::abrirFiltros()
{
    if (services() && services()->dialogs)
        services()->dialogs->open(filtrosUrl(), {{QStringLiteral("estado"), QVariant::fromValue<QObject *>(this)}},
                                  DialogHost::BottomSheet);
}

void SupportViewState::escolherData(bool inicio)
{
    executarEscolhaData(inicio);
}

QCoro::Task<> SupportViewState::executarEscolhaData(bool inicio)
{
    auto operacao = guarded({}, [this, inicio](Guard step) -> QCoro::Task<> {
        if (!services()->dialogs)
            co_return;
        const QDate hoje = QDate::currentDate();
        auto escolha = step(escolherDia(*services()->dialogs, {hoje, QDate(2020, 1, 1), hoje}, catalogue().localeName()));
        const std::optional<QDate> dia = co_await escolha;
        // Ending without a day keeps both bounds, so this path can set a date but not remove one;
        // limparFiltros() does that.
        if (!dia)
            co_return;
        // setDatas() replaces both ends, so the end not being picked is passed back as it stands
        // after the wait.
        if (inicio)
            setDatas(dia, m_filtro.fim);
        else
            setDatas(m_filtro.inicio, dia);
    });
    co_await operacao;
}

void SupportViewState::limparFiltros()
{
    // The typed text lives outside m_filtro and must be cleared too, or the field would still show
    // a search that no longer applies.
    m_filtro = {};
    m_textoBusca.clear();
    Q_EMIT filtroChanged();
    atualizar();
}

void SupportViewState::aplicarFiltros()
{
    atualizar();
}

void SupportViewState::abrirDetalhes(int pagina, int indice)
{
    if (pagina < Abertos || pagina > Sugestoes)
        return;
    // The index counts filtered rows, not entries of m_tickets, so the page's list is derived
    // again in the same way as in atualizar().
    const QList<TicketSuporte> lista = daPagina(Pagina(pagina), m_tickets[pagina], m_filtro);
    if (indice < 0 || indice >= lista.size())
        return;
    executarDetalhes(linha(lista.at(indice), catalogue()));
}

// The row is taken by value because the coroutine outlives the caller's temporary. The sheet
// therefore shows the ticket as it was when opened.
QCoro::Task<> SupportViewState::executarDetalhes(LinhaSuporte dados)
{
    auto operacao = guarded({}, [this, dados](Guard step) -> QCoro::Task<> {
        if (!services()->dialogs)
            co_return;
        const QVariantMap propriedades{{QStringLiteral("estado"), QVariant::fromValue<QObject *>(this)},
                                       {QStringLiteral("linha"), QVariant::fromValue(dados)}};
        auto sheet = step(services()->dialogs->open(detalhesUrl(), propriedades, DialogHost::BottomSheet));
        co_await sheet;
    });
    co_await operacao;
}

void SupportViewState::setAlterandoStatus(bool v)
{
    if (m_alterandoStatus == v)
        return;
    m_alterandoStatus = v;
    Q_EMIT alterandoStatusChanged();
}

QCoro::Task<> SupportViewState::executarAlternancia(int dialogId, QString id)
{
    // A second request is dropped while a status write is still running.
    if (m_alterandoStatus)
        co_return;
    std::optional<TicketSuporte> ticket;
    // Every list is searched because the caller gives only an id, and queries may overlap. With
    // several matches the last one found is used.
    for (const QList<TicketSuporte> &lista : m_tickets) {
        for (const TicketSuporte &t : lista) {
            if (t.id == id)
                ticket = t;
        }
    }
    if (!ticket)
        co_return;
    // The next status comes from the listed ticket, not from the sheet's copy, which may be older.
    const QString status = proximoStatus(*ticket);
    auto operacao = guarded(
        [this](bool v) { setAlterandoStatus(v); },
        [this, id, status, dialogId](Guard step) -> QCoro::Task<> {
            const TicketsRepository tickets(services()->data);
            auto escrita = step(tickets.definirStatus(id, status));
            co_await escrita;
            // The sheet closes only after the awaited write; if that throws, this line is not
            // reached. An id of 0 means there is no sheet to close.
            if (services()->dialogs && dialogId != 0)
                services()->dialogs->close(dialogId, true);
        });
    co_await operacao;
}

void SupportViewState::enviarPush(int dialogId, const QString &uid, const QString &nome)
{
    if (!services() || !services()->dialogs)
        return;
    // The details sheet is closed before the message dialog opens, so the two do not stack.
    if (dialogId != 0)
        services()->dialogs->close(dialogId);
    services()->dialogs->open(envioPushUrl(), {{QStringLiteral("uid"), uid},
                                               {QStringLiteral("nome"), nome},
                                               {QStringLiteral("titulo"), catalogue().adminSupportPushDefaultTitle()},
                                               {QStringLiteral("pageId"), pageId()}});
}

} // namespace vindral

#include "moc_SupportViewState.cpp"
