/*
 * Lists purchase records live for the finance console, either the recent ones of all buyers or
 * those of one buyer found by e-mail, and exports them as a PDF statement. Changes of filter or
 * buyer go through atualizarConsulta, which drops the old listener, clears the rows and starts the
 * matching query. Its answers land in m_registros; atualizarLinhas filters them into m_visiveis,
 * builds the rows and asks lerComprador for buyers not yet known, which lists the rows again when
 * each profile is in. The export runs apart from this, with its own dates and address.
 */
#include "screens/admin/modules/finance/FinanceViewState.h"

#include "backend/BackendError.h"
#include "core/ModuleFiles.h"
#include "domain/DiasLocais.h"
#include "domain/conta/UsuariosRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/RecordListModel.h"
#include "pdf/AdminFinanceiroPdfService.h"
#include "services/ErrorMessage.h"
#include "shell/MessageBarService.h"
#include "shell/PdfShell.h"
#include "screens/admin/modules/audit/AuditoriaFinanceiraState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"

#include <QPointer>

#include <algorithm>

namespace vindral {

namespace {

QString textoDia(const std::optional<QDate> &dia)
{
    return dia ? dia->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("--/--/----");
}

} // namespace

// Each bound is set only when its day was chosen, so a filter with just `inicio` leaves `antes` as
// Periodo constructs it.
HistoricoComprasRepository::Periodo FiltroFinanceiro::periodo() const
{
    HistoricoComprasRepository::Periodo p;
    if (inicio)
        p.desde = dias::inicio(*inicio);
    if (fim)
        p.antes = dias::depois(*fim);
    return p;
}

QList<RegistroCompra> FiltroFinanceiro::visiveis(QList<RegistroCompra> registros, bool comprador) const
{
    // The listing of one buyer is queried without a period, so ordering and date limits are
    // applied here. The recent listing has already passed its period to the query.
    if (comprador) {
        // Records without a time go last, in the order read.
        std::stable_sort(registros.begin(), registros.end(), [](const RegistroCompra &a, const RegistroCompra &b) {
            // Two records without a time compare as equal, which is what lets the stable sort keep
            // their order. Times 10:00, none, 12:00 become 12:00, 10:00, none.
            return a.data && (!b.data || *a.data > *b.data);
        });
        registros.removeIf([this](const RegistroCompra &r) {
            return !dias::dentro(r.data.value_or(QDateTime()), inicio, fim);
        });
    }
    // The status is not part of either query. It is applied to what the query returned, so the
    // recent listing can show fewer rows than its limit.
    if (status != Todos)
        registros.removeIf([this](const RegistroCompra &r) { return r.statusGravado != status; });
    return registros;
}

FinanceViewState::FinanceViewState(QObject *parent)
    : ScreenState(parent)
    , m_linhas(RecordListModel::of<LinhaFinanceira>(this))
{
    // Rows hold text already translated, so a new language means building them again; the other
    // signals make the view read again the texts computed from the catalogue.
    connect(this, &ScreenState::catalogueChanged, this, [this] {
        atualizarLinhas();
        Q_EMIT filtrosChanged();
        Q_EMIT compradorChanged();
        Q_EMIT listaChanged();
    });
}

FinanceViewState::~FinanceViewState()
{
    // The listener's callbacks capture this, so it is removed before the members they use go away.
    m_consulta.remove();
}

QAbstractItemModel *FinanceViewState::linhas() const
{
    return m_linhas;
}

QStringList FinanceViewState::statusPossiveis()
{
    return {FiltroFinanceiro::Todos, QStringLiteral("pago"), QStringLiteral("reembolsado"), QStringLiteral("reembolso_recusado")};
}

int FinanceViewState::indiceStatus() const
{
    // indexOf gives -1 for a status outside the list; the maximum turns that into 0, the entry for
    // all records.
    return std::max(0, int(statusPossiveis().indexOf(m_filtro.status)));
}

QString FinanceViewState::textoInicio() const
{
    return textoDia(m_filtro.inicio);
}

QString FinanceViewState::textoFim() const
{
    return textoDia(m_filtro.fim);
}

void FinanceViewState::setTextoEmail(const QString &texto)
{
    if (texto == m_textoEmail)
        return;
    m_textoEmail = texto;
    Q_EMIT textoEmailChanged();
}

QString FinanceViewState::compradorNome() const
{
    if (!m_comprador)
        return {};
    const QString nome = m_comprador->perfil.nome();
    // The stored value is tested, not the text: a null name gets the placeholder.
    return m_comprador->perfil.valor(records::key<PerfilUsuario>("nome")).isNull() ? catalogue().adminUsersNoName() : nome;
}

QString FinanceViewState::compradorEmail() const
{
    return m_comprador ? m_comprador->perfil.email() : QString();
}

QString FinanceViewState::compradorPlano() const
{
    if (!m_comprador)
        return {};
    const QVariant plano = m_comprador->perfil.valor(QStringLiteral("plano"));
    // A profile with no stored plan reads as FREE; a stored "pro" is shown as PRO.
    return catalogue().adminFinanceCurrentPlan(plano.isNull() ? QStringLiteral("FREE") : plano.toString().toUpper());
}

QString FinanceViewState::textoVazio() const
{
    return m_comprador ? catalogue().adminFinanceNoStandaloneInvoices() : catalogue().adminFinanceNoTransactionsFilter();
}

// An empty `comprador` means the profile has not been read yet: the row shows "..." and no address
// until lerComprador lists the rows again.
LinhaFinanceira FinanceViewState::linha(const RegistroCompra &r, const std::optional<DadosComprador> &comprador, const AppLocalizations &l)
{
    LinhaFinanceira f;
    f.id = r.id;
    f.uid = r.usuarioUid;
    f.nome = comprador ? comprador->nome : QStringLiteral("...");
    f.email = comprador ? comprador->email : QString();
    f.item = l.adminFinanceItem(r.produto.value_or(QStringLiteral("ADDON")).toUpper());
    f.dataTexto = l.adminFinanceDate(r.data ? r.data->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : l.adminAuditDateNotAvail());
    // Always two decimals with a point and no thousands separator: 1234.5 gives "R$ 1234.50".
    f.valorTexto = QStringLiteral("R$ ") + QString::number(r.montante, 'f', 2);
    f.reembolsado = r.reembolsado();
    f.recusado = r.recusado();
    // A refund is tested first, so a record that counted as both refunded and refused would carry
    // the refunded label.
    if (f.reembolsado)
        f.rotuloStatus = l.adminFinanceRefundedLabel();
    else if (f.recusado)
        f.rotuloStatus = QStringLiteral("RECUSADO - ") + l.adminFinanceManageRefundLabel();
    else
        f.rotuloStatus = l.adminFinanceManageRefundLabel();
    return f;
}

// No profile gives the removed-user text with "N/D". A profile that exists but lacks a name or an
// address gets a placeholder for that field alone.
DadosComprador FinanceViewState::dadosDe(const std::optional<PerfilUsuario> &perfil, const AppLocalizations &l)
{
    if (!perfil)
        return {l.adminFinanceUserRemoved(), QStringLiteral("N/D")};
    const bool semNome = perfil->valor(records::key<PerfilUsuario>("nome")).isNull();
    const bool semEmail = perfil->valor(records::key<PerfilUsuario>("email")).isNull();
    return {semNome ? l.adminUsersNoName() : perfil->nome(), semEmail ? l.adminUsersNoEmail() : perfil->email()};
}

void FinanceViewState::onStart()
{
    atualizarConsulta();
}

void FinanceViewState::atualizarConsulta()
{
    m_consulta.remove();
    // Each query has its own number, and its callbacks compare it with the current one. If query 4
    // answers after query 5 has started, the answer is dropped instead of filling the list with
    // records of the old filter.
    const int geracao = ++m_geracao;
    m_lido = false;
    m_falhou = false;
    m_registros.clear();
    // The old rows go before the new query starts, so records of the previous filter are not shown
    // while it is read. If there is no data, the list stays empty with m_lido false.
    atualizarLinhas();
    Q_EMIT listaChanged();
    if (!hasData())
        return;
    const HistoricoComprasRepository compras(services()->data);
    auto aoChegar = [this, geracao](const QList<RegistroCompra> &registros) {
        if (geracao != m_geracao)
            return;
        m_registros = registros;
        m_lido = true;
        m_falhou = false;
        atualizarLinhas();
        Q_EMIT listaChanged();
    };
    auto aoFalhar = [this, geracao](const BackendError &) {
        if (geracao != m_geracao)
            return;
        // A failure empties the list and still counts as read, so m_falhou is what tells it from a
        // query that found nothing.
        m_registros.clear();
        m_lido = true;
        m_falhou = true;
        atualizarLinhas();
        Q_EMIT listaChanged();
    };
    if (m_comprador)
        m_consulta = compras.listenDoUsuario(m_comprador->id, this, aoChegar, aoFalhar);
    else
        m_consulta = compras.listenRecentes(m_filtro.periodo(), LimiteRecentes, this, aoChegar, aoFalhar);
}

void FinanceViewState::atualizarLinhas()
{
    // m_visiveis is replaced together with the rows and in the same order, since
    // abrirAuditoriaDaLinha uses a row index to look up its record.
    m_visiveis = m_filtro.visiveis(m_registros, m_comprador.has_value());
    const AppLocalizations &l = catalogue();
    QList<LinhaFinanceira> linhas;
    QStringList aLer;
    linhas.reserve(m_visiveis.size());
    for (const RegistroCompra &r : std::as_const(m_visiveis)) {
        const auto conhecido = m_compradores.constFind(r.usuarioUid);
        if (conhecido != m_compradores.cend()) {
            linhas << linha(r, *conhecido, l);
            continue;
        }
        linhas << linha(r, std::nullopt, l);
        // m_lendo holds the buyers being read. Three purchases by one unknown buyer give three
        // provisional rows but one read, and listing again before it ends starts no second one.
        if (!m_lendo.contains(r.usuarioUid)) {
            m_lendo.insert(r.usuarioUid);
            aLer << r.usuarioUid;
        }
    }
    m_linhas->apply(linhas, [](const LinhaFinanceira &f) { return f.id; });
    // The reads start once the rows are shown: one that answers at once lists the rows again.
    for (const QString &uid : std::as_const(aLer))
        lerComprador(uid);
}

// The uid is taken by value because the coroutine can still need it after the caller's string is
// gone.
QCoro::Task<> FinanceViewState::lerComprador(QString uid)
{
    auto operacao = guarded({}, [this, uid](Guard step) -> QCoro::Task<> {
        std::optional<PerfilUsuario> perfil;
        // A purchase without a uid has no profile to read; it goes straight to the removed-user
        // texts, stored under the empty key.
        if (!uid.isEmpty()) {
            try {
                const UsuariosRepository usuarios(services()->data);
                auto leitura = step(usuarios.read(uid));
                perfil = co_await leitura;
            } catch (const BackendError &) {
                // An unreadable profile shows as a removed one.
            }
        }
        // An entry is stored even when the read failed. Without it, atualizarLinhas below would
        // find the buyer unknown and start the same read again, over and over.
        m_compradores.insert(uid, dadosDe(perfil, catalogue()));
        m_lendo.remove(uid);
        atualizarLinhas();
    });
    co_await operacao;
}

void FinanceViewState::alternarFiltros()
{
    m_filtrosAbertos = !m_filtrosAbertos;
    Q_EMIT filtrosChanged();
}

void FinanceViewState::escolherStatus(int indice)
{
    const QStringList todos = statusPossiveis();
    // Choosing the current status again returns here, so the list is not cleared and queried for
    // nothing.
    if (indice < 0 || indice >= todos.size() || todos.at(indice) == m_filtro.status)
        return;
    m_filtro.status = todos.at(indice);
    Q_EMIT filtrosChanged();
    atualizarConsulta();
}

// Both ends are replaced at once, and an empty one lifts that limit. A caller changing one end
// must pass the other along.
void FinanceViewState::definirDatas(std::optional<QDate> inicio, std::optional<QDate> fim)
{
    m_filtro.inicio = inicio;
    m_filtro.fim = fim;
    Q_EMIT filtrosChanged();
    atualizarConsulta();
}

QCoro::Task<> FinanceViewState::executarEscolhaData(bool inicio)
{
    auto operacao = guarded({}, [this, inicio](Guard step) -> QCoro::Task<> {
        if (!services()->dialogs)
            co_return;
        auto escolha = step.shown(escolherDia(*services()->dialogs, faixaFinanceira(), catalogue().localeName()));
        const std::optional<QDate> dia = co_await escolha;
        if (!dia)
            co_return;
        // The other end is taken from the filter after the picker has answered, so the value kept
        // is the current one and not that from when the picker opened.
        if (inicio)
            definirDatas(dia, m_filtro.fim);
        else
            definirDatas(m_filtro.inicio, dia);
    });
    co_await operacao;
}

QCoro::Task<> FinanceViewState::executarBuscaEmail()
{
    const QString q = m_textoEmail.trimmed().toLower();
    // A blank search leaves the single-buyer listing and returns to the recent purchases, with the
    // dates and status still in force.
    if (q.isEmpty()) {
        m_comprador.reset();
        m_semConta = false;
        Q_EMIT compradorChanged();
        atualizarConsulta();
        co_return;
    }
    m_semConta = false;
    // The busy callback is what emits compradorChanged here; the operation changes m_comprador and
    // m_semConta without a signal of its own.
    auto busca = guarded(
        [this](bool ativo) {
            m_buscando = ativo;
            Q_EMIT compradorChanged();
        },
        [this, q](Guard step) -> QCoro::Task<> {
            std::optional<UsuariosRepository::Listado> achado;
            try {
                const UsuariosRepository usuarios(services()->data);
                // The text is matched as a prefix and the first account found is taken, so part of
                // an address is enough.
                auto leitura = step(usuarios.primeiroPorPrefixoDeEmail(q));
                achado = co_await leitura;
            } catch (const BackendError &) {
                // A failed read counts as no account found.
            }
            if (achado)
                m_comprador = Comprador{achado->id, achado->perfil};
            else
                m_comprador.reset();
            // When no account is found, the buyer is also cleared, so the query started below
            // lists the recent purchases while m_semConta reports the miss.
            m_semConta = !achado;
        });
    const bool terminou = co_await busca;
    if (terminou)
        atualizarConsulta();
}

void FinanceViewState::limparFiltros()
{
    m_filtro = {};
    setTextoEmail({});
    m_comprador.reset();
    m_semConta = false;
    Q_EMIT filtrosChanged();
    Q_EMIT compradorChanged();
    // The query goes last because it reads both m_filtro and m_comprador, which must already be
    // reset.
    atualizarConsulta();
}

void FinanceViewState::abrirAuditoria(const QString &uid, const QString &nome)
{
    if (services() && services()->dialogs)
        AuditoriaFinanceiraState::mostrar(services()->dialogs, uid, nome, pageId());
}

void FinanceViewState::abrirAuditoriaDaLinha(int indice)
{
    // The index comes from the view, so it is checked against the records now shown.
    if (indice < 0 || indice >= m_visiveis.size())
        return;
    const QString uid = m_visiveis.at(indice).usuarioUid;
    const auto conhecido = m_compradores.constFind(uid);
    abrirAuditoria(uid, conhecido != m_compradores.cend() ? conhecido->nome : QStringLiteral("..."));
}

void FinanceViewState::abrirAuditoriaDoComprador()
{
    if (m_comprador)
        abrirAuditoria(m_comprador->id, compradorNome());
}

QUrl FinanceViewState::exportacaoUrl()
{
    return moduleUrl(u"screens/admin/modules/finance/modals/AdminExportFinanceModal.qml");
}

QCoro::Task<> FinanceViewState::executarExportacao()
{
    if (!services() || !services()->dialogs)
        co_return;
    // The dialog can stay open longer than this object lives, so self is checked before any member
    // is used again.
    QPointer<FinanceViewState> self(this);
    auto dialogo = services()->dialogs->open(exportacaoUrl(), {});
    const QVariant resposta = co_await dialogo;
    // An answer that is not a PedidoExtrato, such as an empty one, ends here with nothing
    // exported.
    if (!self || !resposta.canConvert<PedidoExtrato>())
        co_return;
    auto exportacao = processarExportacao(resposta.value<PedidoExtrato>());
    co_await exportacao;
}

QCoro::Task<> FinanceViewState::processarExportacao(PedidoExtrato pedido)
{
    MessageBarService *barra = services() ? services()->messages : nullptr;
    if (!hasData() || !app())
        co_return;
    const AppLocalizations &l = catalogue();
    if (barra)
        barra->show(MessageBarService::Progress, l.adminExportLoading(), 60000);
    // The QPointer becomes null if the bar is destroyed during the waits below, and the shared
    // pointer to the data keeps the context alive through them.
    QPointer<MessageBarService> barraViva(barra);
    const PdfHost host = pdfHost(*app());
    const std::shared_ptr<const DataContext> dados = services()->data;
    QString falha;
    // Holds the record count after a save and 0 when gerarRelatorio returned false. In that second
    // case the progress bar is just hidden, with neither a success nor an error message.
    int gravados = -1;
    try {
        QString uid;
        // With an address, the export is narrowed to that account, and an unknown one ends it with
        // an error. Without an address, uid stays empty.
        if (!pedido.email.isEmpty()) {
            auto busca = UsuariosRepository(dados).porEmail(pedido.email.toLower());
            const std::optional<UsuariosRepository::Listado> achado = co_await busca;
            if (!achado)
                throw std::runtime_error(l.adminExportErrNoUser().toStdString());
            uid = achado->id;
        }
        // A fresh filter turns the requested days into the same bounds the list uses. The status
        // and dates chosen on screen play no part in the export.
        FiltroFinanceiro periodo;
        periodo.inicio = pedido.inicio;
        periodo.fim = pedido.fim;
        auto leitura = HistoricoComprasRepository(dados).recentes(uid, periodo.periodo(), AdminFinanceiroPdfService::LimiteRegistros);
        const QList<RegistroCompra> registros = co_await leitura;
        // Throwing sends an empty result through the same catch as a failed read, so both reach
        // the user as one kind of error message.
        if (registros.isEmpty())
            throw std::runtime_error(l.adminExportErrNoData().toStdString());
        auto geracao = AdminFinanceiroPdfService::gerarRelatorio(host, registros, pedido.inicio, pedido.fim, pedido.email);
        const bool salvo = co_await geracao;
        gravados = salvo ? int(registros.size()) : 0;
    } catch (const std::exception &e) {
        falha = errorMessage(e);
    }
    if (!barraViva)
        co_return;
    // The progress message was given 60000 ms, so it is hidden here instead of being left to run
    // out.
    barraViva->hide();
    if (!falha.isEmpty())
        barraViva->showError(l.adminExportErrGeneric(falha));
    else if (gravados > 0)
        barraViva->showSuccess(l.adminExportSuccess(gravados));
}

} // namespace vindral

#include "moc_FinanceViewState.cpp"
