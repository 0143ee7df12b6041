/*
 * Loads the signed-in user's support requests page by page and turns them into display rows for a
 * list model. The requests in m_tickets are the source: page reads fill them, and
 * atualizarLinhas() rebuilds the rows with labels and colours already resolved. The first read
 * starts when the application is adopted; later ones continue from the stored cursor. The
 * busy-flag setters handed to guarded() do the rebuild and the notification, so the read bodies
 * just change the data. A row's index is also its index in m_tickets, which is how the details
 * sheet finds its request.
 */
#include "screens/dashboard/TicketsListState.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/conta/TicketsRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "theme/CoresDeEstado.h"
#include "widgets/FieldListModel.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcTickets, "vindral.help.tickets")

QUrl TicketsListState::detalhesUrl()
{
    return moduleUrl(u"screens/dashboard/widgets/ModalDetalhesTicket.qml");
}

// The field names given here are the keys atualizarLinhas() fills in, so a field added or renamed
// in one place must change in the other.
TicketsListState::TicketsListState(QObject *parent)
    : ScreenState(parent)
    , m_modelo(new FieldListModel({QStringLiteral("assunto"), QStringLiteral("linha"), QStringLiteral("cor"), QStringLiteral("status"),
                                  QStringLiteral("corStatus")},
                                 this))
{
    // Rows hold finished text rather than keys to translate, so a new language has to rebuild
    // them.
    connect(this, &ScreenState::catalogueChanged, this, [this] {
        atualizarLinhas();
        Q_EMIT listaChanged();
    });
}

void TicketsListState::setDark(bool d)
{
    // Colours are stored in the rows as values, so a theme switch rebuilds them; setting the same
    // theme again spares the rebuild and the signal.
    if (d == m_dark)
        return;
    m_dark = d;
    atualizarLinhas();
    Q_EMIT listaChanged();
}

void TicketsListState::adoptApp()
{
    // The list reads its first page once, as soon as it has its application.
    if (!m_iniciado && app()) {
        // Set before the call, so that a second adoption cannot start another first read while
        // this one is pending.
        m_iniciado = true;
        carregarTicketsIniciais();
    }
}

void TicketsListState::onStart()
{
}

QString TicketsListState::uid() const
{
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    return user ? user->uid : QString();
}

QCoro::Task<> TicketsListState::carregarTicketsIniciais()
{
    const QString u = uid();
    if (u.isEmpty() || !hasData())
        co_return;
    // List, has-more flag and cursor are reset together, because the cursor marks a place in the
    // list being dropped.
    m_tickets.clear();
    m_temMais = true;
    m_cursor.reset();
    auto operacao = guarded(&TicketsListState::setCarregando, [this, u](Guard step) -> QCoro::Task<> {
        try {
            auto leitura = step(TicketsRepository(services()->data).page(u));
            const RecordPage<TicketSuporte> pagina = co_await leitura;
            if (pagina.items.isEmpty()) {
                m_temMais = false;
            } else {
                m_cursor = pagina.next;
                m_tickets = pagina.items;
                if (pagina.last)
                    m_temMais = false;
            }
        } catch (const std::exception &e) {
            qCWarning(lcTickets).noquote() << QStringLiteral("Erro ao carregar tickets: ") + QString::fromUtf8(e.what());
        }
    });
    co_await operacao;
}

QCoro::Task<> TicketsListState::carregarMaisTickets()
{
    // A repeated request during a read stops here: a second read from the same cursor would append
    // the same page twice.
    if (m_carregandoMais || !m_temMais || !m_cursor || !hasData())
        co_return;
    const QString u = uid();
    // The cursor is copied into the lambda, so the read keeps its starting point whatever happens
    // to m_cursor meanwhile.
    auto operacao = guarded(&TicketsListState::setCarregandoMais, [this, u, cursor = *m_cursor](Guard step) -> QCoro::Task<> {
        try {
            auto leitura = step(TicketsRepository(services()->data).page(u, cursor));
            const RecordPage<TicketSuporte> pagina = co_await leitura;
            if (pagina.items.isEmpty()) {
                m_temMais = false;
            } else {
                m_cursor = pagina.next;
                // Appending keeps the earlier indices valid: with 10 requests loaded, a page of 4
                // takes positions 10 to 13, and rows 0 to 9 still open the same details.
                m_tickets.append(pagina.items);
                if (pagina.last)
                    m_temMais = false;
            }
        } catch (const std::exception &e) {
            // Has-more and the cursor stay: the button remains for another try.
            qCWarning(lcTickets).noquote() << QStringLiteral("Erro ao carregar mais tickets: ") + QString::fromUtf8(e.what());
        }
    });
    co_await operacao;
}

void TicketsListState::setCarregando(bool v)
{
    m_carregando = v;
    atualizarLinhas();
    Q_EMIT listaChanged();
}

void TicketsListState::setCarregandoMais(bool v)
{
    m_carregandoMais = v;
    // The start of a read changes no request, so the rows are rebuilt just at its end, when a page
    // may have been added.
    if (!v)
        atualizarLinhas();
    Q_EMIT listaChanged();
}

QDateTime TicketsListState::criadoEm(const TicketSuporte &ticket) const
{
    if (ticket.dataCriacao)
        return *ticket.dataCriacao;
    return agora();
}

QString TicketsListState::rotuloTipo(const QString &tipo, const AppLocalizations &l)
{
    if (tipo == TicketSuporte::Tecnico)
        return l.helpCenterActionTech();
    if (tipo == TicketSuporte::Sugestao)
        return l.helpCenterActionSuggest();
    return l.helpCenterActionFinance();
}

QString TicketsListState::rotuloStatus(const QString &tipo, const QString &status, const AppLocalizations &l)
{
    const bool aberto = status == TicketSuporte::Aberto;
    if (tipo == TicketSuporte::Sugestao)
        return aberto ? l.helpCenterSuggestionStatusUnread() : l.helpCenterSuggestionStatusRead();
    return aberto ? l.helpCenterTicketStatusOpen() : l.helpCenterTicketStatusResolved();
}

void TicketsListState::atualizarLinhas()
{
    const AppLocalizations &l = catalogue();
    QList<DocumentListModel::Row> linhas;
    linhas.reserve(m_tickets.size());
    for (const TicketSuporte &t : std::as_const(m_tickets)) {
        // One row per request, in the same order, with nothing skipped: abrirDetalhes() relies on
        // it. Dates are shown in local time, so a request created at 01:30 UTC on 5 March reads
        // 04/03 in a UTC-3 zone.
        linhas.append({t.id,
                       {
                           {QStringLiteral("assunto"), t.assunto.value_or(QString())},
                           {QStringLiteral("linha"), rotuloTipo(t.tipo, l) + QStringLiteral(" • ")
                                                         + criadoEm(t).toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))},
                           {QStringLiteral("cor"), cores::tipoTicket(t.tipo, m_dark)},
                           {QStringLiteral("status"), rotuloStatus(t.tipo, t.status, l)},
                           {QStringLiteral("corStatus"), cores::statusTicket(t.status, m_dark)},
                       }});
    }
    m_modelo->apply(linhas);
}

std::optional<DetalhesTicket> TicketsListState::detalhes(int indice) const
{
    if (indice < 0 || indice >= m_tickets.size())
        return std::nullopt;
    const AppLocalizations &l = catalogue();
    const TicketSuporte &t = m_tickets.at(indice);
    DetalhesTicket d;
    d.titulo = t.tipo == TicketSuporte::Sugestao ? l.helpCenterMySuggestion() : l.helpCenterMyTicket();
    d.status = rotuloStatus(t.tipo, t.status, l);
    d.corStatus = cores::statusTicket(t.status, m_dark);
    d.linhaTipo = l.helpCenterTicketTypePrefix() + rotuloTipo(t.tipo, l).toUpper() + QStringLiteral(" • ")
                  + criadoEm(t).toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    // The fallback text replaces a missing value, while a stored empty text stays empty. The list
    // row differs: there a missing subject is simply blank.
    d.assunto = t.assunto.value_or(l.helpCenterTicketNoSubject());
    d.descricao = t.descricao.value_or(l.helpCenterTicketNoDescription());
    return d;
}

void TicketsListState::abrirDetalhes(int indice)
{
    // The sheet gets a finished copy of the texts, so a later page, theme or language change does
    // not reach a sheet already open.
    const std::optional<DetalhesTicket> d = detalhes(indice);
    if (!d || !services() || !services()->dialogs)
        return;
    services()->dialogs->open(detalhesUrl(), {{QStringLiteral("detalhes"), QVariant::fromValue(*d)}}, DialogHost::BottomSheet);
}

} // namespace vindral

#include "moc_TicketsListState.cpp"
