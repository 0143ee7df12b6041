#include "screens/dashboard/TicketsListState.h"

#include "backend/Backend.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "models/TextoDe.h"
#include "models/TicketSuporte.h"
#include "services/AppServices.h"
#include "services/DialogHost.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcTickets, "vindral.help.tickets")

QUrl TicketsListState::detalhesUrl()
{
    return moduleUrl(u"screens/dashboard/widgets/ModalDetalhesTicket.qml");
}

TicketsListState::TicketsListState(QObject *parent)
    : ControladorTela(parent)
{
    connect(this, &ControladorTela::catalogoChanged, this, &TicketsListState::listaChanged);
}

void TicketsListState::setDark(bool d)
{
    if (d == m_dark)
        return;
    m_dark = d;
    Q_EMIT listaChanged();
}

void TicketsListState::aoTrocarApp()
{
    // The list reads its first page once, as soon as it has its application.
    if (!m_iniciado && app()) {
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

docdb::Query TicketsListState::consulta(const QString &uid) const
{
    return backend()
        ->db()
        .collection(TicketSuporte::Colecao)
        .where(TicketSuporte::Chave::idUsuario, docdb::Op::Equal, uid)
        .orderBy(TicketSuporte::Chave::dataCriacao, docdb::Direction::Descending);
}

QCoro::Task<> TicketsListState::carregarTicketsIniciais()
{
    const QString u = uid();
    if (u.isEmpty() || !backend())
        co_return;
    QPointer<TicketsListState> self(this);
    m_carregando = true;
    m_docs.clear();
    m_temMais = true;
    m_cursor.reset();
    Q_EMIT listaChanged();
    try {
        auto leitura = consulta(u).limit(TamanhoPagina).get();
        const docdb::QuerySnapshot snap = co_await leitura;
        if (!self)
            co_return;
        if (snap.isEmpty()) {
            m_temMais = false;
        } else {
            m_cursor = snap.docs().last();
            m_docs = snap.docs();
            if (snap.size() < TamanhoPagina)
                m_temMais = false;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qCWarning(lcTickets).noquote() << QStringLiteral("Erro ao carregar tickets: ") + QString::fromUtf8(e.what());
    }
    m_carregando = false;
    Q_EMIT listaChanged();
}

QCoro::Task<> TicketsListState::carregarMaisTickets()
{
    if (m_carregandoMais || !m_temMais || !m_cursor || !backend())
        co_return;
    const QString u = uid();
    QPointer<TicketsListState> self(this);
    m_carregandoMais = true;
    Q_EMIT listaChanged();
    try {
        auto leitura = consulta(u).startAfter(*m_cursor).limit(TamanhoPagina).get();
        const docdb::QuerySnapshot snap = co_await leitura;
        if (!self)
            co_return;
        if (snap.isEmpty()) {
            m_temMais = false;
        } else {
            m_cursor = snap.docs().last();
            m_docs.append(snap.docs());
            if (snap.size() < TamanhoPagina)
                m_temMais = false;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // Has-more and the cursor stay: the button remains for another try.
        qCWarning(lcTickets).noquote() << QStringLiteral("Erro ao carregar mais tickets: ") + QString::fromUtf8(e.what());
    }
    m_carregandoMais = false;
    Q_EMIT listaChanged();
}

QDateTime TicketsListState::criadoEm(const QVariantMap &ticket) const
{
    const QVariant v = ticket.value(TicketSuporte::Chave::dataCriacao);
    if (v.metaType().id() == QMetaType::QDateTime && v.toDateTime().isValid())
        return v.toDateTime();
    return services() && services()->clock ? services()->clock->now() : QDateTime::currentDateTimeUtc();
}

QVariantList TicketsListState::ticketsQml() const
{
    const AppLocalizations &l = catalogo();
    QVariantList lista;
    for (const docdb::DocumentSnapshot &doc : m_docs) {
        const QVariantMap t = doc.data();
        const QString tipo = TicketSuporte::tipoDe(t);
        const QString status = textoDe(t.value(TicketSuporte::Chave::status));
        lista << QVariantMap{
            {QStringLiteral("assunto"), textoDe(t.value(TicketSuporte::Chave::assunto))},
            {QStringLiteral("linha"), TicketSuporte::rotuloTipo(tipo, l) + QStringLiteral(" • ")
                                          + criadoEm(t).toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))},
            {QStringLiteral("cor"), TicketSuporte::corTipo(tipo, m_dark)},
            {QStringLiteral("status"), TicketSuporte::rotuloStatus(tipo, status, l)},
            {QStringLiteral("corStatus"), TicketSuporte::corStatus(status, m_dark)},
        };
    }
    return lista;
}

QVariantMap TicketsListState::detalhes(int indice) const
{
    if (indice < 0 || indice >= m_docs.size())
        return {};
    const AppLocalizations &l = catalogo();
    const QVariantMap t = m_docs.at(indice).data();
    const QString tipo = TicketSuporte::tipoDe(t);
    const QString status = textoDe(t.value(TicketSuporte::Chave::status));
    const QVariant assunto = t.value(TicketSuporte::Chave::assunto);
    const QVariant descricao = t.value(TicketSuporte::Chave::descricao);
    return {
        {QStringLiteral("titulo"), tipo == TicketSuporte::Sugestao ? l.helpCenterMySuggestion() : l.helpCenterMyTicket()},
        {QStringLiteral("status"), TicketSuporte::rotuloStatus(tipo, status, l)},
        {QStringLiteral("corStatus"), TicketSuporte::corStatus(status, m_dark)},
        {QStringLiteral("linhaTipo"), l.helpCenterTicketTypePrefix() + TicketSuporte::rotuloTipo(tipo, l).toUpper()
                                          + QStringLiteral(" • ")
                                          + criadoEm(t).toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))},
        {QStringLiteral("assunto"), assunto.isValid() && !assunto.isNull() ? assunto.toString() : l.helpCenterTicketNoSubject()},
        {QStringLiteral("descricao"), descricao.isValid() && !descricao.isNull() ? descricao.toString() : l.helpCenterTicketNoDescription()},
    };
}

void TicketsListState::abrirDetalhes(int indice)
{
    const QVariantMap d = detalhes(indice);
    if (d.isEmpty() || !services() || !services()->dialogs)
        return;
    services()->dialogs->open(detalhesUrl(), {{QStringLiteral("detalhes"), d}}, DialogHost::BottomSheet);
}

} // namespace vindral

#include "moc_TicketsListState.cpp"
