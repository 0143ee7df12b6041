/*
 * Keeps a project's report list live while it is on screen and runs the batch export of selected
 * reports. A listener delivers the first page and replaces m_lista; scrolling appends further
 * pages read once from its cursor. Changing the date range restarts the listener, whereas search
 * text and status merely filter what is loaded: atualizar() derives the visible rows from m_lista,
 * the filters and the selected ids. Starting needs visibility, a backend and a project id, which
 * may arrive in any order, so each of their entry points calls iniciar(). The export reads the
 * selection, posts it and opens the address in the answer.
 */
#include "screens/diarios/DiariosViewState.h"

#include "core/Clock.h"
#include "domain/DataContext.h"
#include "domain/HttpsFunctions.h"
#include "domain/arquivos/StoredFiles.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/RdoLista.h"
#include "shell/AppContext.h"
#include "core/ModuleFiles.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"

#include "device/UrlLauncher.h"
#include "shell/MessageBarService.h"
#include "functions/RdoLoteFunctions.h"
#include "services/ErrorMessage.h"

#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcDiariosView, "vindral.projects.reportlist")

DiariosViewState::DiariosViewState(QObject *parent)
    : ScreenState(parent)
    , m_visiveis(RecordListModel::of<LinhaRdo>(this))
    , m_opcoesStatus(RecordListModel::of<OpcaoStatus>(this))
{
    // The chips' labels are read again in the user's language and whenever the filters are told
    // as changed.
    const auto rotular = [this] { m_opcoesStatus->setRecords(opcoesStatus()); };
    connect(this, &ScreenState::catalogueChanged, this, rotular);
    connect(this, &DiariosViewState::filtrosChanged, this, rotular);
    // Called once directly, since neither signal has fired yet and the chips would otherwise start
    // empty.
    rotular();
}

DiariosViewState::~DiariosViewState()
{
    // The listener's callbacks use this object, so it is removed before the members they touch are
    // destroyed.
    m_listener.remove();
}

void DiariosViewState::adoptApp()
{
    // dados() caches the data context; dropping it here makes the next call take the one of the
    // newly adopted application.
    m_dados.reset();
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
    // Coming back on screen opens a new listener, whose first snapshot replaces the whole list,
    // including pages fetched by scrolling before.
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
    // Adoption, project id and visibility each lead here, and whichever comes last passes this
    // check and starts the list.
    if (!m_visivel || !dados() || m_obraId.isEmpty())
        return;
    if (!m_permissoesPedidas) {
        // Set before the call, because the check is asynchronous and another start may come before
        // it ends.
        m_permissoesPedidas = true;
        verificarPermissoes();
    }
    iniciarStream();
}

bool DiariosViewState::mostraIndicadorFinal() const
{
    // With a search or status filter the loaded rows may be few or none, so a progress indicator
    // at the end would suggest a load that no scroll has asked for.
    return m_lista.hasMore && m_termoBusca.isEmpty() && m_filtroStatus == RdoLista::Todos;
}

QList<OpcaoStatus> DiariosViewState::opcoesStatus() const
{
    const AppLocalizations &l = catalogue();
    QList<OpcaoStatus> lista;
    for (const QString &v : RdoLista::opcoesStatus())
        lista.append({v, RdoLista::traduzirStatus(v, l)});
    return lista;
}

QString DiariosViewState::periodoTexto() const
{
    if (!temPeriodo())
        return {};
    // A range from 8 to 15 March gives "08/03 - 15/03"; the year is not shown.
    return m_periodoInicio.toString(QStringLiteral("dd/MM")) + QStringLiteral(" - ")
         + m_periodoFim.toString(QStringLiteral("dd/MM"));
}

QDate DiariosViewState::periodoInicialInicio() const
{
    if (temPeriodo())
        return m_periodoInicio;
    // The day is taken after converting to local time, so the default follows the user's calendar:
    // on 15 March the picker opens with 8 to 15 March.
    return app() ? app()->clock().now().toLocalTime().addDays(-7).date() : QDate();
}

QDate DiariosViewState::periodoInicialFim() const
{
    if (temPeriodo())
        return m_periodoFim;
    return app() ? app()->clock().now().toLocalTime().date() : QDate();
}

std::shared_ptr<const DataContext> DiariosViewState::dados() const
{
    if (!app())
        return nullptr;
    // The context is cached even while its backend is unavailable; availability is asked again on
    // each call, so the answer can change without a new adoption.
    if (!m_dados)
        m_dados = services()->data;
    return m_dados->available() ? m_dados : nullptr;
}

std::optional<DiariosRepository::Periodo> DiariosViewState::periodo() const
{
    if (!temPeriodo())
        return std::nullopt;
    // The picked days become query bounds here, and both the live first page and the later pages
    // use them, so that the cursor continues the same query.
    const auto [de, ate] = RdoLista::limitesPeriodo(m_periodoInicio, m_periodoFim);
    return DiariosRepository::Periodo{de, ate};
}

void DiariosViewState::atualizar()
{
    QList<LinhaRdo> lista;
    if (app()) {
        const AppLocalizations &l = catalogue();
        const QLocale locale(l.localeName());
        const QDateTime agora = app()->clock().now();
        // Filtering leaves m_lista and m_selecionados alone: a selected report hidden by a filter
        // stays selected and is still exported. The time and locale are read once so that all
        // cards of a pass agree.
        for (const Rdo &d : std::as_const(m_lista.items)) {
            if (!RdoLista::passaFiltros(d, m_termoBusca, m_filtroStatus))
                continue;
            lista.append(LinhaRdo{d.id, d, RdoLista::valoresCartao(d, agora, locale, l), m_selecionados.contains(d.id)});
        }
    }
    m_visiveis->setRecords(lista);
    Q_EMIT relatoriosChanged();
}

void DiariosViewState::iniciarStream()
{
    const std::shared_ptr<const DataContext> d = dados();
    if (!m_visivel || !d || m_obraId.isEmpty())
        return;
    // The old reports stay loaded until the first snapshot replaces them; vazio() is false
    // meanwhile because of the busy flag, so the empty state does not flash.
    m_carregando = true;
    m_lista.hasMore = true;
    Q_EMIT relatoriosChanged();
    // The previous listener goes first; otherwise a snapshot for the old project or date range
    // could still replace the list.
    m_listener.remove();
    m_listener = DiariosRepository(d).listenPrimeiraPagina(
        m_obraId, RdoLista::TamanhoPagina, periodo(), this,
        [this](const RecordPage<Rdo> &pagina) {
            // Every snapshot counts, not just the first after a start: a change in the database
            // also replaces the list and outdates a page being read.
            ++m_geracao;
            m_lista.replace(pagina);
            m_carregando = false;
            atualizar();
        },
        [this](const BackendError &e) {
            // An error keeps the reports already loaded and just ends the busy state.
            qCWarning(lcDiariosView).noquote() << QStringLiteral("❌ [RDO] Erro no stream: ") + QString::fromUtf8(e.what());
            m_carregando = false;
            Q_EMIT relatoriosChanged();
        });
}

void DiariosViewState::aoFimDaRolagem(double posicao, double maximo)
{
    if (RdoLista::pertoDoFim(posicao, maximo) && !m_carregando && m_lista.hasMore)
        carregarProximosRdos();
}

void DiariosViewState::carregarProximosRdos()
{
    // The busy flag covers both the first snapshot and a page read, so repeated scroll ends cannot
    // read the same cursor twice. An empty list has no end to continue from.
    if (m_carregando || !m_lista.hasMore || m_lista.items.isEmpty() || !dados())
        return;
    buscarPagina();
}

QCoro::Task<> DiariosViewState::buscarPagina()
{
    m_carregando = true;
    Q_EMIT relatoriosChanged();
    // Taken before the wait and compared after it: a read begun at generation 4 that finishes
    // after a snapshot has made it 5 is not appended.
    const quint64 geracao = m_geracao;
    auto operacao = guarded([this, geracao](Guard step) -> QCoro::Task<> {
        try {
            auto leitura = step(DiariosRepository(dados()).page(m_obraId, RdoLista::TamanhoPagina, m_lista.cursor, periodo()));
            const RecordPage<Rdo> pagina = co_await leitura;
            // A snapshot of the first page replaced the list meanwhile: the page read after the
            // old list's end may repeat or skip reports, so it is dropped; the next scroll to the
            // end reads after the new list's end.
            if (geracao == m_geracao)
                m_lista.append(pagina);
            m_carregando = false;
            atualizar();
        } catch (const std::exception &e) {
            qCWarning(lcDiariosView).noquote() << QStringLiteral("❌ [RDO] Erro na paginação: ") + QString::fromUtf8(e.what());
            m_carregando = false;
            Q_EMIT relatoriosChanged();
        }
    });
    co_await operacao;
}

void DiariosViewState::buscar(const QString &texto)
{
    // The term is stored in lower case, and termoBusca() returns it that way too. No query is
    // made: the loaded reports are filtered again.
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
    // An incomplete range or the one already set returns here, which avoids a needless restart and
    // the loss of the pages loaded by scrolling.
    if (!inicio.isValid() || !fim.isValid() || (inicio == m_periodoInicio && fim == m_periodoFim))
        return;
    // Both ends are set and cleared together, which is why temPeriodo() needs to test just the
    // start.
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
    // A value made in QML may arrive wrapped as a QJSValue; its metatype would match neither QDate
    // nor QDateTime below until it is unwrapped.
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        v = v.value<QJSValue>().toVariant();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() != QMetaType::QDateTime || !v.toDateTime().isValid())
        return std::nullopt;
    // The instant is converted before its day is taken: 02:00 UTC on 10 March is 23:00 on 9 March
    // in a UTC-3 zone, so the result is the 9th.
    return v.toDateTime().toLocalTime().date();
}
} // namespace

QCoro::Task<> DiariosViewState::abrirSeletorPeriodo()
{
    if (!app())
        co_return;
    const AppServices s = *services();
    if (!s.dialogs)
        co_return;
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        // The picker is given date-times at the local start of the day, and diaDe() turns its
        // answers back into days, so the time of day plays no part.
        auto dialogo = step(s.dialogs->open(moduleUrl(u"widgets/ModalSeletorPeriodo.qml"),
                                            {{QStringLiteral("dataMinima"), QDate(2020, 1, 1).startOfDay()},
                                             {QStringLiteral("dataMaxima"), QDate(2030, 1, 1).startOfDay()},
                                             {QStringLiteral("inicio"), periodoInicialInicio().startOfDay()},
                                             {QStringLiteral("fim"), periodoInicialFim().startOfDay()},
                                             {QStringLiteral("localeName"), s.catalogue().localeName()}}));
        QVariant resposta = co_await dialogo;
        if (resposta.metaType() == QMetaType::fromType<QJSValue>())
            resposta = resposta.value<QJSValue>().toVariant();
        // An answer that holds no fields, such as that of a dismissed picker, ends here with the
        // range unchanged.
        if (!docdb::Fields::holdsFields(resposta))
            co_return;
        const std::optional<QDate> a = diaDe(docdb::Fields::fromValue(resposta).value(QStringLiteral("inicio")));
        const std::optional<QDate> b = diaDe(docdb::Fields::fromValue(resposta).value(QStringLiteral("fim")));
        // Both days must be readable; one alone changes nothing. escolherPeriodo() then decides
        // whether the range is new.
        if (a && b)
            escolherPeriodo(*a, *b);
    });
    co_await operacao;
}

QCoro::Task<> DiariosViewState::verificarPermissoes()
{
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        const AppServices s = *services();
        const std::optional<AuthUser> user = s.currentUser ? s.currentUser() : std::nullopt;
        if (user) {
            try {
                auto leitura = step(ObrasRepository(s.data).read(m_obraId));
                const std::optional<Obra> obra = co_await leitura;
                m_acessoRestrito = RdoLista::acessoRestrito(obra, user->uid, user->email);
            } catch (const std::exception &e) {
                qCWarning(lcDiariosView).noquote() << QStringLiteral("Erro ao verificar permissões: ") + QString::fromUtf8(e.what());
                // A failed read counts as restricted: without the project's record the right to
                // export cannot be established.
                m_acessoRestrito = true;
            }
        }
        // Cleared on success and on failure alike, as toggleModoSelecao() ignores the button for
        // as long as this flag is set.
        m_verificandoPermissoes = false;
        Q_EMIT permissoesChanged();
    });
    co_await operacao;
}

// ---- the batch export ----

QString DiariosViewState::rotuloSelecionados() const
{
    const AppLocalizations &l = catalogue();
    return l.rdoBatchSelectedCount(int(m_selecionados.size()));
}

QString DiariosViewState::rotuloExportar() const
{
    const AppLocalizations &l = catalogue();
    const qsizetype n = m_selecionados.size();
    // The label follows the minimum of two that podeExportar() sets: none selected shows the plain
    // export label, one asks for more, and three shows the label followed by " (3)".
    if (n == 0)
        return l.supplyBtnExport();
    if (n == 1)
        return l.rdoBtnSelectMore();
    return l.supplyBtnExport() + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
}

void DiariosViewState::toggleModoSelecao()
{
    if (m_verificandoPermissoes)
        return;
    // Leaving the mode is possible whatever the rights; entering it needs an unrestricted user.
    // The selection is emptied both ways, so a new round never starts with old ids.
    if (m_modoSelecao || !m_acessoRestrito) {
        m_modoSelecao = !m_modoSelecao;
        m_selecionados.clear();
        // Entering opens the filter panel, and leaving does not close it again.
        if (m_modoSelecao && !m_mostrarFiltros) {
            m_mostrarFiltros = true;
            Q_EMIT filtrosChanged();
        }
        Q_EMIT selecaoChanged();
        atualizar();
        return;
    }
    if (app()) {
        const AppServices s = *services();
        if (s.dialogs)
            s.dialogs->open(moduleUrl(u"screens/diarios/ModalAcessoRestritoLote.qml"));
    }
}

void DiariosViewState::alternarSelecao(const QString &id)
{
    if (!m_modoSelecao || id.isEmpty())
        return;
    // removeOne() tells whether the id was there, so one call both tests and removes. An id is
    // therefore held at most once, and one selected again moves to the end.
    if (!m_selecionados.removeOne(id))
        m_selecionados.append(id);
    Q_EMIT selecaoChanged();
    atualizar();
}

QByteArray DiariosViewState::corpoExportacao(const QString &obraId, const QString &nomeObra, const QStringList &ids,
                                              const QString &lang)
{
    // Keys in the order the server reads them.
    const QByteArray lista = QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact);
    const auto texto = [](const QString &t) {
        // QJsonDocument takes an array or object, not a bare string, so the text is wrapped in an
        // array to get its JSON escaping and the two brackets are cut off: ["Lote"] is 8 bytes,
        // and the 6 from position 1 are "Lote" with its quotes.
        const QByteArray a = QJsonDocument(QJsonArray{t}).toJson(QJsonDocument::Compact);
        return a.mid(1, a.size() - 2);
    };
    return "{\"data\":{\"obraId\":" + texto(obraId) + ",\"nomeObra\":" + texto(nomeObra) + ",\"rdosSelecionados\":" + lista
         + ",\"lang\":" + texto(lang) + "}}";
}

DiariosViewState::RespostaExportacao DiariosViewState::lerResposta(int status, const QByteArray &corpo)
{
    // The status decides first: any code but 200 gives an error text without reading the body, so
    // an unreadable body throws just for a 200.
    if (status != 200)
        return {{}, QStringLiteral("Erro no servidor: Código ") + QString::number(status)};
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw std::runtime_error("FormatException: resposta inválida do servidor");
    const QJsonObject o = doc.object();
    const QJsonValue e = o.value(QStringLiteral("error"));
    // An error wins over a result in the same answer, while "error": null counts as none. An error
    // that is not an object, or has no text message, gives the general text.
    if (!e.isUndefined() && !e.isNull()) {
        const QJsonValue m = e.toObject().value(QStringLiteral("message"));
        return {{}, m.isString() ? m.toString() : QStringLiteral("Erro processando dados")};
    }
    const QJsonValue r = o.value(QStringLiteral("result"));
    // The address is looked for inside "result" first and then at the top level. If neither holds
    // a string, both fields stay empty, which exportar() takes as success with nothing to open.
    if (r.isObject() && r.toObject().value(QStringLiteral("url")).isString())
        return {r.toObject().value(QStringLiteral("url")).toString(), {}};
    const QJsonValue u = o.value(QStringLiteral("url"));
    return {u.isString() ? u.toString() : QString(), {}};
}

QUrl DiariosViewState::enderecoExportacao() const
{
    if (!app())
        return {};
    const AppServices s = *services();
    if (!s.data->available())
        return {};
    // Trimming makes a setting of blanks count as not set, so the backend's own function is used.
    const QString configurado = s.deploymentSetting(QStringLiteral("batch_export_endpoint")).trimmed();
    if (!configurado.isEmpty())
        return QUrl(configurado);
    return RdoLoteFunctions::endereco(StoredFiles(s.data).address());
}

QCoro::Task<> DiariosViewState::exportar()
{
    // The same minimum and busy test as podeExportar(), repeated because this can be called
    // without going through the button.
    if (m_selecionados.size() < 2 || m_exportando || !app())
        co_return;
    const AppServices s = *services();
    if (!s.data->available())
        co_return;
    const std::optional<AuthUser> user = s.currentUser ? s.currentUser() : std::nullopt;
    if (!user)
        co_return;
    auto operacao = guarded(&DiariosViewState::setExportando, [this, s](Guard step) -> QCoro::Task<> {
        const AppLocalizations &l = s.catalogue();
        int progresso = 0;
        try {
            auto leitura = step(ObrasRepository(s.data).read(m_obraId));
            const std::optional<Obra> obra = co_await leitura;
            const QVariant nome = obra ? obra->valor(Obra::Chave::nome) : QVariant();
            // A project that was not found, or has no name, is sent as "Obra"; a stored empty name
            // is sent as it is.
            const QString nomeObra = nome.isValid() && !nome.isNull() ? nome.toString() : QStringLiteral("Obra");
            if (s.dialogs) {
                auto aberto = s.dialogs->open(moduleUrl(u"screens/diarios/ModalExportandoLote.qml"), {}, DialogHost::Modal, false);
                // The dialog's id is kept so that precisely this one is closed later, even if
                // another has been opened above it. Zero means there is none to close.
                progresso = s.dialogs->topId();
            }
            // The ids are copied before the waits for the token and the answer, so the request
            // carries the selection as it stood here.
            const QStringList ids = m_selecionados;
            const HttpsFunctions funcoes(s.data);
            auto token = step(funcoes.idToken());
            const QString idToken = co_await token;
            const QUrl endereco = enderecoExportacao();
            // Checked before posting, because the request carries the user's token. This also
            // stops the empty address that enderecoExportacao() returns without an application or
            // backend.
            if (!endereco.isValid() || (endereco.scheme() != QLatin1String("http") && endereco.scheme() != QLatin1String("https")))
                throw std::runtime_error(QStringLiteral("endereço de exportação inválido: %1").arg(endereco.toString()).toStdString());
            auto envio = step(funcoes.postJson(endereco, idToken,
                                               corpoExportacao(m_obraId, nomeObra, ids, l.localeName().section(QLatin1Char('_'), 0, 0)),
                                               LimiteExportacaoMs));
            const std::optional<HttpsFunctions::Answer> resposta = co_await envio;
            // No answer means the time limit passed; the localized timeout text becomes the
            // exception's message and is shown by the handler below.
            if (!resposta)
                throw std::runtime_error(l.rdoCloudExportTimeout().toStdString());
            if (s.dialogs && progresso && s.dialogs->isOpen(progresso))
                s.dialogs->close(progresso);
            // Reset once the dialog is dealt with, so that a failure further down does not try to
            // close it again.
            progresso = 0;
            const RespostaExportacao r = lerResposta(resposta->status, resposta->body);
            // A failure reported by the server joins the same path as a network or address
            // failure, with one message and one log entry.
            if (!r.erro.isEmpty())
                throw std::runtime_error((QStringLiteral("Exception: ") + r.erro).toStdString());
            if (!r.url.isEmpty()) {
                // Only a web address is opened: an answer cannot make the application run a local
                // file or another scheme's handler.
                const QUrl url(r.url, QUrl::StrictMode);
                if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
                    throw std::runtime_error(QStringLiteral("endereço de download inválido: %1").arg(r.url).toStdString());
                if (s.urlLauncher && s.urlLauncher->canOpen(url)) {
                    auto abertura = step(s.urlLauncher->open(url));
                    co_await abertura;
                }
            }
            if (s.dialogs)
                s.dialogs->open(moduleUrl(u"screens/diarios/ModalExportacaoEnviada.qml"));
            // Reached on success alone: after a failure the mode and the selection stay, so the
            // user can try again without choosing the reports anew.
            m_modoSelecao = false;
            m_selecionados.clear();
            atualizar();
        } catch (const std::exception &e) {
            // The failure may come before the dialog was opened or after it was closed, hence the
            // test of both the id and its being open.
            if (s.dialogs && progresso && s.dialogs->isOpen(progresso))
                s.dialogs->close(progresso);
            const QString texto = errorMessage(e);
            if (s.messages)
                s.messages->showColored(MessageBarService::Error, 0xFFF44336, l.rdoCloudExportError() + QStringLiteral(" - ") + texto);
            qCWarning(lcDiariosView).noquote() << QStringLiteral("Erro na Cloud Function via HTTP: ") + texto;
        }
    });
    co_await operacao;
}

void DiariosViewState::setExportando(bool v)
{
    m_exportando = v;
    // podeExportar() depends on this flag as well as on the selection, so the selection's signal
    // is the one that refreshes the button.
    Q_EMIT selecaoChanged();
}

} // namespace vindral

#include "moc_DiariosViewState.cpp"
