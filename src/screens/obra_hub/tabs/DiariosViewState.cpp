/*
 * Follows a project's daily reports in the database and turns them into rows for the view. A
 * listener keeps the first page live, newest first, and scrolling near the end appends further
 * pages that are read once; both fill m_docs, from which atualizar() builds the visible rows. The
 * period is part of the database query, so choosing or clearing it restarts the listener, while
 * the search text and the status only sift reports already loaded. Setting the app or the project
 * and becoming visible all lead to iniciar(), which waits until everything is in place, so they
 * may come in any order.
 */
#include "screens/obra_hub/tabs/DiariosViewState.h"

#include "backend/Backend.h"
#include "core/Clock.h"
#include "l10n/AppLocalizations.h"
#include "models/Rdo.h"
#include "models/RdoLista.h"
#include "services/AppContext.h"
#include "core/ModuleFiles.h"
#include "services/AppServices.h"
#include "services/DialogHost.h"

#include <QJSValue>

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcDiariosView, "vindral.projects.reportlist")

DiariosViewState::DiariosViewState(QObject *parent)
    : QObject(parent)
{
}

DiariosViewState::~DiariosViewState()
{
    // The listener's callbacks capture this, so the subscription must end with the object.
    m_listener.remove();
}

AppContext *DiariosViewState::app() const
{
    return m_app;
}

void DiariosViewState::setApp(AppContext *app)
{
    if (m_app == app)
        return;
    m_app = app;
    Q_EMIT appChanged();
    iniciar();
}

void DiariosViewState::setObraId(const QString &id)
{
    if (m_obraId == id)
        return;
    m_obraId = id;
    Q_EMIT obraIdChanged();
    iniciar();
}

void DiariosViewState::setVisivel(bool v)
{
    if (m_visivel == v)
        return;
    m_visivel = v;
    Q_EMIT visivelChanged();
    // Hiding drops only the subscription: m_docs and the rows stay, and the next showing
    // subscribes again from the first page.
    if (v)
        iniciar();
    else
        m_listener.remove();
}

void DiariosViewState::setMostrarFiltros(bool v)
{
    if (m_mostrarFiltros == v)
        return;
    m_mostrarFiltros = v;
    Q_EMIT filtrosChanged();
}

void DiariosViewState::iniciar()
{
    if (!m_visivel || !m_app || !m_app->backend() || m_obraId.isEmpty())
        return;
    // iniciar() runs again at each return to the screen; the flag, set before the check starts,
    // keeps that from repeating the read.
    if (!m_permissoesPedidas) {
        m_permissoesPedidas = true;
        verificarPermissoes();
    }
    iniciarStream();
}

bool DiariosViewState::mostraIndicadorFinal() const
{
    // Search and status can hide loaded rows, so the indicator is off while either is active. A
    // period does not turn it off, since further pages are read within the same period.
    return m_temMais && m_termoBusca.isEmpty() && m_filtroStatus == RdoLista::Todos;
}

QVariantList DiariosViewState::opcoesStatus() const
{
    // Before an app is set the labels come from the Brazilian Portuguese catalogue, so the options
    // are never without text.
    const AppLocalizations &l = m_app ? AppServices::fromApp(*m_app).textos() : AppLocalizations::lookup(u"pt", u"BR");
    QVariantList lista;
    for (const QString &v : RdoLista::opcoesStatus())
        lista.append(QVariantMap{{QStringLiteral("valor"), v}, {QStringLiteral("rotulo"), RdoLista::traduzirStatus(v, l)}});
    return lista;
}

QString DiariosViewState::periodoTexto() const
{
    if (!temPeriodo())
        return {};
    // The year is left out: 3 to 10 March 2024 reads "03/03 - 10/03".
    return m_periodoInicio.toString(QStringLiteral("dd/MM")) + QStringLiteral(" - ")
         + m_periodoFim.toString(QStringLiteral("dd/MM"));
}

QDate DiariosViewState::periodoInicialInicio() const
{
    if (temPeriodo())
        return m_periodoInicio;
    // Without a chosen period the picker starts a week back: on 10 March it proposes 3 March. The
    // time is made local before the day is taken, because near midnight the UTC day can differ.
    return m_app ? m_app->clock().now().toLocalTime().addDays(-7).date() : QDate();
}

QDate DiariosViewState::periodoInicialFim() const
{
    if (temPeriodo())
        return m_periodoFim;
    return m_app ? m_app->clock().now().toLocalTime().date() : QDate();
}

docdb::Query DiariosViewState::montarQuery() const
{
    // The listener and the page reads both build on this query. startAfter() needs the same order
    // and range as the list it continues, so a change here must hold for both.
    docdb::Query q = m_app->backend()->db().collection(Rdo::colecao(m_obraId)).orderBy(Rdo::Chave::data, docdb::Direction::Descending);
    if (temPeriodo()) {
        // The range is half open: a report dated exactly `de` is in, one dated exactly `ate` is
        // out.
        const auto [de, ate] = RdoLista::limitesPeriodo(m_periodoInicio, m_periodoFim);
        q = q.where(Rdo::Chave::data, docdb::Op::GreaterOrEqual, de).where(Rdo::Chave::data, docdb::Op::Less, ate);
    }
    return q;
}

void DiariosViewState::atualizar()
{
    QVariantList lista;
    if (m_app) {
        const AppLocalizations &l = AppServices::fromApp(*m_app).textos();
        const QLocale locale(l.localeName());
        // Read once, so that all cards of one pass are worked out against the same moment.
        const QDateTime agora = m_app->clock().now();
        for (const docdb::DocumentSnapshot &d : std::as_const(m_docs)) {
            const QVariantMap dados = d.data();
            // A report that fails the filters is left out of the rows but stays in m_docs. It can
            // thus return when the filter changes, and the last loaded document remains the right
            // place to read on from.
            if (!RdoLista::passaFiltros(dados, m_termoBusca, m_filtroStatus))
                continue;
            lista.append(QVariantMap{{QStringLiteral("id"), d.id()},
                                     {QStringLiteral("dados"), dados},
                                     {QStringLiteral("cartao"), RdoLista::valoresCartao(dados, agora, locale, l)}});
        }
    }
    m_visiveis = lista;
    Q_EMIT relatoriosChanged();
}

void DiariosViewState::iniciarStream()
{
    if (!m_visivel || !m_app || !m_app->backend() || m_obraId.isEmpty())
        return;
    m_carregando = true;
    // More pages are assumed until a short one shows the end.
    m_temMais = true;
    Q_EMIT relatoriosChanged();
    m_listener.remove();
    m_listener = montarQuery().limit(RdoLista::TamanhoPagina).addSnapshotListener(
        this,
        [this](const docdb::QuerySnapshot &snap) {
            // Tells a page read still under way that the list it was extending has been replaced.
            ++m_geracao;
            // The snapshot holds the whole first page, so it replaces the list, including pages
            // added by scrolling.
            m_docs = snap.docs();
            if (snap.size() < RdoLista::TamanhoPagina)
                m_temMais = false;
            m_carregando = false;
            atualizar();
        },
        [this](const BackendError &e) {
            qCWarning(lcDiariosView).noquote() << QStringLiteral("❌ [RDO] Erro no stream: ") + QString::fromUtf8(e.what());
            // The documents loaded before the error are kept; only the loading state ends.
            m_carregando = false;
            Q_EMIT relatoriosChanged();
        });
}

void DiariosViewState::aoFimDaRolagem(double posicao, double maximo)
{
    if (RdoLista::pertoDoFim(posicao, maximo) && !m_carregando && m_temMais)
        carregarProximosRdos();
}

void DiariosViewState::carregarProximosRdos()
{
    // The empty check protects m_docs.last() in buscarPagina(), which needs a document to start
    // after.
    if (m_carregando || !m_temMais || m_docs.isEmpty() || !m_app || !m_app->backend())
        return;
    buscarPagina();
}

QCoro::Task<> DiariosViewState::buscarPagina()
{
    // Set before the first wait, so scroll events that arrive during the read do not start a
    // second one for the same page.
    m_carregando = true;
    Q_EMIT relatoriosChanged();
    QPointer<DiariosViewState> self(this);
    const quint64 geracao = m_geracao;
    try {
        // A single read, not a subscription: changes to reports beyond the first page do not
        // arrive by themselves.
        auto leitura = montarQuery().startAfter(m_docs.last()).limit(RdoLista::TamanhoPagina).get();
        const docdb::QuerySnapshot snap = co_await leitura;
        // The object can be destroyed during the wait, so no member may be touched before this
        // check.
        if (!self)
            co_return;
        // A snapshot of the first page replaced the list meanwhile: the page read after the
        // old list's end may repeat or skip reports, so it is dropped; the next scroll to the
        // end reads after the new list's end.
        if (geracao == m_geracao) {
            m_docs += snap.docs();
            // Only a short page proves the end. With pages of 10, a project with 20 reports needs
            // a third, empty read before m_temMais turns false.
            if (snap.size() < RdoLista::TamanhoPagina)
                m_temMais = false;
        }
        // Cleared even when the page was dropped, otherwise scrolling could not ask for it again.
        m_carregando = false;
        atualizar();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qCWarning(lcDiariosView).noquote() << QStringLiteral("❌ [RDO] Erro na paginação: ") + QString::fromUtf8(e.what());
        m_carregando = false;
        Q_EMIT relatoriosChanged();
    }
}

void DiariosViewState::buscar(const QString &texto)
{
    m_termoBusca = texto.toLower();
    Q_EMIT filtrosChanged();
    atualizar();
}

void DiariosViewState::escolherStatus(const QString &valor)
{
    m_filtroStatus = valor;
    Q_EMIT filtrosChanged();
    atualizar();
}

void DiariosViewState::escolherPeriodo(const QDate &inicio, const QDate &fim)
{
    // Both days must be valid. The same period again is ignored, since restarting the listener
    // would cut the list back to its first page.
    if (!inicio.isValid() || !fim.isValid() || (inicio == m_periodoInicio && fim == m_periodoFim))
        return;
    m_periodoInicio = inicio;
    m_periodoFim = fim;
    Q_EMIT filtrosChanged();
    iniciarStream();
}

void DiariosViewState::limparPeriodo()
{
    m_periodoInicio = {};
    m_periodoFim = {};
    Q_EMIT filtrosChanged();
    iniciarStream();
}

namespace {
// A picker's answer as a day; none for anything else.
std::optional<QDate> diaDe(QVariant v)
{
    // Values coming from QML may be wrapped in a QJSValue, whose own type would fail both tests
    // below.
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        v = v.value<QJSValue>().toVariant();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() != QMetaType::QDateTime || !v.toDateTime().isValid())
        return std::nullopt;
    // At UTC+2, local midnight of 10 March is 22:00 UTC on the 9th; without the conversion a UTC
    // value would give the day before.
    return v.toDateTime().toLocalTime().date();
}
} // namespace

QCoro::Task<> DiariosViewState::abrirSeletorPeriodo()
{
    if (!m_app)
        co_return;
    QPointer<DiariosViewState> self(this);
    const AppServices s = AppServices::fromApp(*m_app);
    if (!s.dialogs)
        co_return;
    // Days travel as date-times at local midnight, which diaDe() turns back into the same days.
    const QVariantMap propriedades{
        {QStringLiteral("dataMinima"), QDate(2020, 1, 1).startOfDay()},
        {QStringLiteral("dataMaxima"), QDate(2030, 1, 1).startOfDay()},
        {QStringLiteral("inicio"), periodoInicialInicio().startOfDay()},
        {QStringLiteral("fim"), periodoInicialFim().startOfDay()},
        {QStringLiteral("localeName"), s.textos().localeName()},
    };
    auto dialogo = s.dialogs->open(moduleUrl(u"widgets/ModalSeletorPeriodo.qml"), propriedades);
    QVariant resposta = co_await dialogo;
    if (!self)
        co_return;
    if (resposta.metaType() == QMetaType::fromType<QJSValue>())
        resposta = resposta.value<QJSValue>().toVariant();
    // An answer that is not a map, as when nothing was chosen, leaves the period as it was.
    if (resposta.metaType().id() != QMetaType::QVariantMap)
        co_return;
    const std::optional<QDate> a = diaDe(resposta.toMap().value(QStringLiteral("inicio")));
    const std::optional<QDate> b = diaDe(resposta.toMap().value(QStringLiteral("fim")));
    if (a && b)
        escolherPeriodo(*a, *b);
}

// Needs m_app, which iniciar() has checked before the call.
QCoro::Task<> DiariosViewState::verificarPermissoes()
{
    QPointer<DiariosViewState> self(this);
    const AppServices s = AppServices::fromApp(*m_app);
    const std::optional<AuthUser> user = s.currentUser ? s.currentUser() : std::nullopt;
    if (user) {
        try {
            auto leitura = s.readDocument(QStringLiteral("obras/") + m_obraId, docdb::Source::Default);
            const std::optional<QVariantMap> obra = co_await leitura;
            if (!self)
                co_return;
            m_acessoRestrito = RdoLista::acessoRestrito(obra, user->uid, user->email);
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            qCWarning(lcDiariosView).noquote() << QStringLiteral("Erro ao verificar permissões: ") + QString::fromUtf8(e.what());
            // A failed read counts as restricted access: rights that could not be confirmed are
            // not granted.
            m_acessoRestrito = true;
        }
    }
    // Reached after success, after failure and without a signed-in user, so the view does not wait
    // for ever.
    m_verificandoPermissoes = false;
    Q_EMIT permissoesChanged();
}

} // namespace vindral

#include "moc_DiariosViewState.cpp"
