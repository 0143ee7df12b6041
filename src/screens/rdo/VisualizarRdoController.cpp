/*
 * Turns a stored daily report into what its viewer shows, and runs the export to PDF and the
 * deletion started from there. Property setters emit one shared signal, changed, which refills the
 * three list models and makes bindings read the rest again through visao. The static functions
 * interpret stored values without touching the screen, so the lists, the PDF, the audit record and
 * the deletion can share them. Export and deletion are coroutines run under guarded, each with a
 * busy flag that refuses a second start. Stored values may have unexpected types: the view falls
 * back to defaults, while the export and deletion can throw and report the error instead.
 */
#include "screens/rdo/VisualizarRdoController.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "core/Timeout.h"
#include "domain/DataContext.h"
#include "domain/DocumentFields.h"
#include "domain/diarios/DiariosRepository.h"
#include "domain/equipe/Colaborador.h"
#include "l10n/AppLocalizations.h"
#include "models/RecordListModel.h"
#include "pdf/RdoPdfService.h"
#include "shell/PdfShell.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "shell/PendingReportSync.h"
#include "services/ErrorMessage.h"

#include <QLoggingCategory>
#include <QUrl>

#include <stdexcept>

namespace vindral {

Q_LOGGING_CATEGORY(lcVisualizarRdo, "vindral.reports.viewer")

namespace {

// Tests the exact type instead of asking whether the value converts: QVariant would also turn a
// number such as 5 into the text "5", and a wrongly typed field would pass for a text.
bool ehTexto(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString;
}

// The first of the keys holding a value, as text; none when no key holds one.
// The first of a stored photo's references that is present.
std::optional<QString> primeiro(std::initializer_list<std::optional<QString>> referencias)
{
    for (const std::optional<QString> &r : referencias) {
        if (r)
            return r;
    }
    return std::nullopt;
}

// Rejects blank addresses and also the literal word "null", which is a non-empty text and would
// otherwise be taken for a path. Surrounding spaces are ignored, so " null " is rejected too.
bool enderecoValido(const QString &e)
{
    const QString t = e.trimmed();
    return !t.isEmpty() && t != QLatin1String("null");
}

// A stored value when it is a text, else `padrao`.
QString textoDe(const QVariant &v, const QString &padrao)
{
    return ehTexto(v) ? v.toString() : padrao;
}

} // namespace

// The three models are created once and kept for the controller's life, which is why their
// properties are CONSTANT; later updates replace the records inside them, never the model
// pointers.
VisualizarRdoController::VisualizarRdoController(QObject *parent)
    : ScreenState(parent)
    , m_equipe(RecordListModel::of<ColaboradorVisao>(this))
    , m_maoObra(RecordListModel::of<MaoObraVisao>(this))
    , m_fotos(RecordListModel::of<FotoVisao>(this))
{
    // The view's texts (date, weather) follow the application's language, known only once the
    // screen has the application: read them again then. Which kept photos may be shown depends
    // on the application's services too.
    connect(this, &ScreenState::appChanged, this, &VisualizarRdoController::changed);
    // Connected in the constructor, so the lists are refilled before handlers that are connected
    // later hear the same signal. Code that changes anything the lists depend on has to emit
    // changed, or they stay stale.
    connect(this, &VisualizarRdoController::changed, this, &VisualizarRdoController::montarListas);
}

VisualizarRdoController::~VisualizarRdoController() = default;

void VisualizarRdoController::setObraId(const QString &v)
{
    m_obraId = v;
    Q_EMIT changed();
}

// Emits without comparing old and new. The signal is what fills the lists from the new report, so
// assigning the member alone would leave the previous report's people, labour and photos in the
// models.
void VisualizarRdoController::setRelatorio(const Rdo &v)
{
    m_relatorio = v;
    Q_EMIT changed();
}

void VisualizarRdoController::setProjeto(const Obra &v)
{
    m_projeto = v;
    Q_EMIT changed();
}

void VisualizarRdoController::setProgressoObra(double v)
{
    m_progressoObra = v;
    Q_EMIT changed();
}

// An unchanged value stops here, since changed would rebuild all three lists and have every
// property bound to it read again for nothing. The number goes to the PDF as photos per page and
// is not range-checked here.
void VisualizarRdoController::setLayoutFotos(int v)
{
    if (m_layoutFotos == v)
        return;
    m_layoutFotos = v;
    Q_EMIT changed();
}

void VisualizarRdoController::setIncluirEfetivo(bool v)
{
    if (m_incluirEfetivo == v)
        return;
    m_incluirEfetivo = v;
    Q_EMIT changed();
}

// Matches are exact, including case and accents. "Ensolarado" gets the sun icon with the
// translated label, while its alias "Sol" gets the same icon and colour but keeps "Sol" as its
// label.
VisualizarRdoController::ClimaConfig VisualizarRdoController::climaConfig(const QString &clima, const AppLocalizations &t)
{
    // The literals are decoded as UTF-8 because "Variável" holds a non-ASCII letter; read in
    // another encoding it would not equal the stored text.
    const auto em = [&clima](std::initializer_list<const char *> valores) {
        for (const char *v : valores) {
            if (clima == QString::fromUtf8(v))
                return true;
        }
        return false;
    };
    // The label is translated only for the stored Portuguese value; aliases show as stored.
    const auto rotulo = [&clima](const char *valor, const QString &traduzido) {
        return clima == QString::fromUtf8(valor) ? traduzido : clima;
    };
    if (em({"Ensolarado", "Sol", "Sunny", "Soleado"}))
        return {QStringLiteral("wb_sunny"), QColor(0xFFFFD54F), rotulo("Ensolarado", t.weatherSunny())};
    if (em({"Nublado", "Cloudy"}))
        return {QStringLiteral("cloud"), QColor(0xFF90A4AE), rotulo("Nublado", t.weatherCloudy())};
    if (em({"Chuvoso", "Chuva", "Rainy", "Lluvioso"}))
        return {QStringLiteral("water_drop"), QColor(0xFF4FC3F7), rotulo("Chuvoso", t.weatherRainy())};
    if (em({"Pancadas de Chuva", "Pancadas", "Showers", "Chubascos"}))
        return {QStringLiteral("thunderstorm"), QColor(0xFF9575CD), rotulo("Pancadas de Chuva", t.weatherShowers())};
    if (em({"Variável", "Variable"}))
        return {QStringLiteral("cloud_sync"), QColor(0xFF4DB6AC), rotulo("Variável", t.weatherVariable())};
    if (em({"Sistema", "System"}))
        return {QStringLiteral("settings_system_daydream"), QColor(0xFF607D8B), rotulo("Sistema", t.weatherSystem())};
    // A value outside the known lists is still shown, as stored, with a neutral icon and colour.
    return {QStringLiteral("cloud_queue"), QColor(0xFFB0BEC5), clima};
}

// Builds one tile for each entry with usable addresses and keeps the stored order; entries that
// are neither a text nor a map are skipped. An unreadable local photo still gets a tile, unlike in
// enderecosPdf, so the user sees that a photo exists.
QList<FotoVisao> VisualizarRdoController::paresFotos(const QList<FotoArmazenada> &fotos,
                                                const std::function<bool(const QString &)> &localPermitido)
{
    QList<FotoVisao> pares;
    for (const FotoArmazenada &e : fotos) {
        std::optional<QString> thumb;
        std::optional<QString> full;
        if (e.forma == FotoArmazenada::Forma::Texto) {
            // A photo stored as a bare text has a single address, which serves both as thumbnail
            // and as full size.
            thumb = full = e.texto;
        } else if (e.forma == FotoArmazenada::Forma::Mapa) {
            // The two lists differ only in their first two places: the tile prefers the small
            // image and the zoom the original, and each accepts the other's before falling back to
            // the plain address and the local path.
            thumb = primeiro({e.urlThumb, e.urlOriginal, e.url, e.caminhoLocal});
            full = primeiro({e.urlOriginal, e.urlThumb, e.url, e.caminhoLocal});
        }
        if (!thumb || !full || !enderecoValido(*thumb) || !enderecoValido(*full))
            continue;
        const QString t = thumb->trimmed();
        const QString f = full->trimmed();
        const bool rede = t.startsWith(QLatin1String("http"));
        // For local photos both paths must be accepted, since the tile loads one and the zoom the
        // other. With an empty localPermitido function no local path is readable.
        const bool legivel = rede || (localPermitido && localPermitido(t) && localPermitido(f));
        // What the image elements load: the address, the file of a readable kept photo, or
        // nothing (the broken-image placeholder).
        const auto fonte = [rede, legivel](const QString &e) {
            return !legivel ? QString() : rede ? e : QUrl::fromLocalFile(e).toString();
        };
        pares.append(FotoVisao{t, f, rede, legivel, fonte(t), fonte(f)});
    }
    return pares;
}

// Gives at most one address per photo, with the original preferred for print quality. Entries
// without a usable address are left out, so the result can be shorter than the photo list and its
// positions don't match the stored ones.
QStringList VisualizarRdoController::enderecosPdf(const QList<FotoArmazenada> &fotos,
                                                  const std::function<bool(const QString &)> &localPermitido)
{
    QStringList lista;
    for (const FotoArmazenada &e : fotos) {
        QString endereco;
        if (e.forma == FotoArmazenada::Forma::Texto)
            endereco = e.texto.trimmed();
        else if (e.forma == FotoArmazenada::Forma::Mapa)
            endereco = primeiro({e.urlOriginal, e.urlThumb, e.url, e.caminhoLocal}).value_or(QString()).trimmed();
        if (!enderecoValido(endereco))
            continue;
        // The PDF has no placeholder for a refused path, so the photo is dropped here instead of
        // being passed on.
        if (!endereco.startsWith(QLatin1String("http")) && !(localPermitido && localPermitido(endereco)))
            continue;
        lista << endereco;
    }
    return lista;
}

// Works out what the deletion has to queue and has no side effects. It throws on malformed fields
// instead of skipping them, and excluir calls it before the removal, so such a report is kept and
// no stored file loses its last reference unnoticed.
QStringList VisualizarRdoController::enderecosExclusao(const Rdo &rdo)
{
    const FotosArmazenadas fotos = fotosArmazenadas(rdo);
    if (!fotos.lista)
        throw std::invalid_argument("fotos não é uma lista");
    QStringList urls;
    for (const FotoArmazenada &e : fotos.itens) {
        std::optional<QString> v;
        if (e.forma == FotoArmazenada::Forma::Texto)
            v = e.texto;
        else if (e.forma == FotoArmazenada::Forma::Mapa)
            v = e.urlOriginal ? e.urlOriginal : e.urlThumb;
        // Local paths are filtered out: only network addresses are queued among the photos.
        if (v && v->startsWith(QLatin1String("http")))
            urls << *v;
    }
    const QVariant assinatura = DocumentReader(rdo.armazenado).value(records::key<Rdo>("assinatura_url"));
    if (assinatura.isValid() && !assinatura.isNull()) {
        if (!ehTexto(assinatura))
            throw std::invalid_argument("assinatura_url não é um texto");
        urls << assinatura.toString();
    }
    return urls;
}

QString VisualizarRdoController::detalheAuditoria(bool incluirEfetivo, int layoutFotos)
{
    return QStringLiteral("Efetivo incluído: %1 | Layout: %2 fotos/pág")
        .arg(incluirEfetivo ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(layoutFotos);
}

// The day is taken in local time, the same conversion the viewer's date uses. A report stamped
// 01:00 UTC on the 5th is named for the 4th on a machine at UTC-3.
QString VisualizarRdoController::arquivoAuditoria(const QDateTime &data)
{
    return QStringLiteral("Relatorio_Diario_") + data.toLocalTime().toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".pdf");
}

// QString::number ignores the language, so 33.333 gives "33.3" and 45 gives "45.0" whatever the
// locale's decimal sign.
QString VisualizarRdoController::textoProgresso(double progresso)
{
    return QString::number(progresso, 'f', 1);
}

// Anything that is neither a text nor a list, including a missing value, gives an empty list. A
// list with one non-text element throws, which exportar turns into an error message rather than a
// PDF with an activity missing.
QStringList VisualizarRdoController::atividadesDe(const QVariant &v)
{
    if (ehTexto(v))
        return {v.toString()};
    QStringList lista;
    if (v.metaType().id() == QMetaType::QVariantList) {
        for (const QVariant &e : v.toList()) {
            if (!ehTexto(e))
                throw std::invalid_argument("atividades com um elemento que não é texto");
            lista << e.toString();
        }
    }
    return lista;
}

// Answers no while the services or the pending reports are unavailable. Local photos and
// signatures therefore start unreadable and are judged again when appChanged sets off changed.
bool VisualizarRdoController::localPermitido(const QString &caminho) const
{
    const PendingReportSync *sync = services() ? services()->pendingReports : nullptr;
    return sync && sync->dentroDaPasta(caminho);
}

// Computed afresh at each read and not cached, so it follows the report, the language and the
// services as long as changed is emitted.
VisaoRdo VisualizarRdoController::visao() const
{
    // The view reads its texts before the page hands over the application: nothing to show
    // until then (a report without a stored date shows today, which needs the clock).
    if (!services())
        return {};
    const AppLocalizations &t = catalogue();
    const DocumentReader d(m_relatorio.armazenado);
    // The qualified name is needed: the local variable being declared already hides the inherited
    // method of the same name in its own initialiser.
    const QDateTime agora = ScreenState::agora();
    const QDateTime data = d.timestamp(records::key<Rdo>("data")).value_or(agora);
    // The month name follows the application's language, not that of the system.
    const QLocale locale(t.localeName());

    VisaoRdo v;
    v.data = locale.toString(data.toLocalTime().date(), QStringLiteral("dd 'de' MMMM, yyyy")).toUpper();
    const ClimaConfig clima = climaConfig(d.textOnly(records::key<Rdo>("clima"), Rdo::ClimaPadrao), t);
    v.climaIcone = clima.icone;
    v.climaCor = clima.cor;
    v.climaRotulo = clima.rotulo;
    v.atividades = d.textOnly(records::key<Rdo>("atividades"));
    v.observacoes = d.textOnly(records::key<Rdo>("observacoes"));

    const QVariant nome = d.value(records::key<Rdo>("assinatura_nome"));
    const QVariant url = d.value(records::key<Rdo>("assinatura_url"));
    // The typed name is used only if the type is DIGITAL, which is also the fallback, and a name
    // is stored as text. A DIGITAL signature without such a name goes on to the image test, and
    // without an image address either it shows as "nenhuma".
    if (d.textOnly(records::key<Rdo>("assinatura_tipo"), QStringLiteral("DIGITAL")) == QLatin1String("DIGITAL") && ehTexto(nome)) {
        v.assinaturaTipo = QStringLiteral("nome");
        v.assinaturaNome = nome.toString().toUpper();
    } else if (!ehTexto(url)) {
        v.assinaturaTipo = QStringLiteral("nenhuma");
    } else {
        const QString u = url.toString();
        const bool rede = u.startsWith(QLatin1String("http"));
        v.assinaturaTipo = QStringLiteral("imagem");
        v.assinaturaUrl = u;
        v.assinaturaLegivel = rede || localPermitido(u);
        v.assinaturaFonte = !v.assinaturaLegivel ? QString() : rede ? u : QUrl::fromLocalFile(u).toString();
    }
    return v;
}

// Runs at every changed, busy flags included, so it must not emit changed itself or it would call
// itself without end.
void VisualizarRdoController::montarListas()
{
    const DocumentReader d(m_relatorio.armazenado);
    QList<ColaboradorVisao> equipe;
    for (const PresencaRdo &p : m_relatorio.equipePresente) {
        const QString nome = p.nome.value_or(QStringLiteral("Sem Nome"));
        // Hours are shown as hours: 8 hours are not "a full day", 0.5 hours not half of one.
        const bool horas = Colaborador::tipoDe(p.tipoPagamento) == TipoContrato::porHora;
        // Presence means days or hours depending on the contract. A day-paid 0.5 sets the half-day
        // mark and leaves the hours empty; an hourly 8 leaves the mark off and shows "8.0" through
        // the catalogue's text. An empty name gets "?" as its initial.
        equipe.append(ColaboradorVisao{nome.isEmpty() ? QStringLiteral("?") : nome.left(1).toUpper(), nome,
                                       p.cargo.value_or(QStringLiteral("Cargo")), !horas && p.presenca < 1,
                                       horas ? catalogue().rdoFormLaborHoursValue(QString::number(p.presenca, 'f', 1))
                                             : QString()});
    }
    m_equipe->setRecords(equipe);

    QList<MaoObraVisao> maoObra;
    const docdb::Fields mao = docdb::Fields::fromValue(d.value(records::key<Rdo>("mao_obra")));
    // The map is keyed by role with the quantity as value, so an entry "Pedreiro": 3 becomes
    // quantity "3", role "Pedreiro".
    for (auto it = mao.cbegin(); it != mao.cend(); ++it)
        maoObra.append(MaoObraVisao{it.value().toString(), it.key()});
    m_maoObra->setRecords(maoObra);

    m_fotos->setRecords(paresFotos(fotosArmazenadas(m_relatorio).itens, [this](const QString &c) { return localPermitido(c); }));
}

void VisualizarRdoController::abrirZoom(const QString &fonte)
{
    const std::shared_ptr<const AppServices> &s = services();
    if (!s || !s->dialogs)
        return;
    s->dialogs->open(moduleUrl(u"screens/rdo/ModalZoomFoto.qml"), {{QStringLiteral("fonte"), fonte}});
}

QCoro::Task<> VisualizarRdoController::confirmar()
{
    // Copies the shared pointer, where editar only takes a reference: the coroutine suspends, and
    // the services must outlive the wait even if the screen lets go of them.
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs || m_isExcluindo)
        co_return;
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        auto dialogo = step(s->dialogs->open(moduleUrl(u"screens/rdo/ModalExcluirRdo.qml"), {}));
        const QVariant resposta = co_await dialogo;
        // Only an explicit boolean true deletes. A dialog that ends with no answer, or one of
        // another type, counts as a refusal.
        if (resposta.metaType().id() != QMetaType::Bool || !resposta.toBool())
            co_return;
        // excluir tests the busy flag and the data services again, because either may have changed
        // while the dialog was open.
        auto exclusao = excluir();
        co_await exclusao;
    });
    co_await operacao;
}

void VisualizarRdoController::editar()
{
    const std::shared_ptr<const AppServices> &s = services();
    if (!s || !s->navigator)
        return;
    s->navigator->push(moduleUrl(u"screens/rdo/EditarRdoTela.qml"),
                       {{QStringLiteral("obraId"), m_obraId},
                        {QStringLiteral("rdoId"), m_relatorio.id},
                        {QStringLiteral("relatorio"), QVariant::fromValue(m_relatorio)}});
}

// Gathers all the report's values first, then generates the file, then records the download. The
// order matters: a bad value ends the export before a file exists, and the record depends on the
// file having been written.
QCoro::Task<> VisualizarRdoController::exportar()
{
    const std::shared_ptr<const AppServices> s = services();
    AppContext *a = app();
    if (!s || !a || m_isGerandoPdf || !stillShown())
        co_return;
    const AppLocalizations &t = catalogue();
    const auto gerando = [this](bool v) {
        m_isGerandoPdf = v;
        Q_EMIT changed();
    };
    auto operacao = guarded(gerando, [this, s, a, &t](Guard step) -> QCoro::Task<> {
        s->messages->show(MessageBarService::Info, t.visualizeRdoSnackGenerating());

        RdoPdfService::Relatorio r;
        try {
            const DocumentReader d(m_relatorio.armazenado);
            const std::optional<QDateTime> data = d.timestamp(records::key<Rdo>("data"));
            // The viewer replaces a missing date with today, but a printed document must not carry
            // an invented date, so the export stops here.
            if (!data)
                throw std::invalid_argument("a data do relatório não é uma data");
            r.data = *data;
            r.assinaturaNome = d.textOnly(records::key<Rdo>("assinatura_nome"));
            r.assinaturaUrl = d.textOnly(records::key<Rdo>("assinatura_url"));
            r.atividades = atividadesDe(d.value(records::key<Rdo>("atividades")));
            r.cliente = textoDe(m_projeto.valor(Obra::Chave::cliente), QString());
            r.clima = d.textOnly(records::key<Rdo>("clima"), QStringLiteral("Sol"));
            // An attendance that is not a number is not drawn as a day.
            if (presencaIlegivel(m_relatorio))
                throw std::invalid_argument("presenca não é um número");
            r.equipe = m_relatorio.equipePresente;
            r.fotos = enderecosPdf(fotosArmazenadas(m_relatorio).itens, [this](const QString &c) { return localPermitido(c); });
            r.incluirEfetivo = m_incluirEfetivo;
            r.fotosPorPagina = m_layoutFotos;
            r.maoObra = maoObraArmazenada(m_relatorio);
            r.nomeObra = textoDe(m_projeto.valor(Obra::Chave::nome), QStringLiteral("Obra Sem Nome"));
            r.observacoes = d.textOnly(records::key<Rdo>("observacoes"));
            r.progresso = textoProgresso(m_progressoObra);
        } catch (const std::exception &e) {
            s->messages->showColored(MessageBarService::Orange, 0xFFEF6C00, t.commonErrorMessage(errorMessage(e)), 5000);
            co_return;
        }
        // The file is written and its download recorded, also when the screen goes meanwhile.
        const QString obraId = m_obraId;
        // The audit text below is built from r and the copied obraId, not from the members, so it
        // describes the file as generated even if the user changes the options or the report
        // during the wait.
        auto geracao = RdoPdfService::gerarRelatorio(pdfHost(*a), r);
        // Awaited without step, unlike the dialog in confirmar, so that leaving the screen cannot
        // come between the written file and its record.
        const bool gravado = co_await geracao;
        // Only a file written is a download: a cancelled dialog or a failed write records nothing.
        if (gravado) {
            auto registro = s->registrarAcao(detalheAuditoria(r.incluirEfetivo, r.fotosPorPagina), obraId,
                                             QStringLiteral("download_rdo_pdf"), arquivoAuditoria(r.data));
            co_await registro;
        }
        step.check();
    });
    co_await operacao;
}

// Queues the files and removes the report in one operation, then closes the page. Failures are
// caught, logged and shown here, and the report page stays open.
QCoro::Task<> VisualizarRdoController::excluir()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->data || !s->data->available() || m_isExcluindo)
        co_return;
    const AppLocalizations &t = catalogue();
    const auto excluindo = [this](bool v) {
        m_isExcluindo = v;
        Q_EMIT changed();
    };
    auto operacao = guarded(excluindo, [this, s, &t](Guard step) -> QCoro::Task<> {
        try {
            const QStringList urls = enderecosExclusao(m_relatorio);
            // The files are queued in the batch that removes the report: a refused deletion
            // queues nothing (the report keeps its photos), and offline both wait together in the
            // cache.
            auto gravacao = step(withTimeout(*s->clock, DiariosRepository(s->data).remove(m_obraId, m_relatorio.id, urls), LimiteExclusaoMs));
            // A false result is not a failure: the removal is still pending in the local cache, as
            // when offline. It is only logged, and the page closes as for a confirmed deletion.
            const bool confirmado = co_await gravacao;
            if (!confirmado)
                qCInfo(lcVisualizarRdo).noquote() << QStringLiteral("⏳ Exclusão do RDO pendente: o cache local a conclui depois.");
        } catch (const std::exception &e) {
            qCWarning(lcVisualizarRdo).noquote() << QStringLiteral("Erro ao excluir RDO: ") + errorMessage(e);
            // The log entry is written in any case, but the message is shown only while the user
            // is still on this screen.
            if (stillShown())
                s->messages->show(MessageBarService::Info, t.visualizeRdoSnackDeleteErr(errorMessage(e)));
            co_return;
        }
        // Deleted: the flag stays set while the page goes.
        step.keepBusy();
        if (!stillShown())
            co_return;
        // pop removes whatever page is on top, so without this test a page opened over the viewer
        // would be closed in its place.
        if (s->navigator->topId() == pageId())
            s->navigator->pop();
        s->messages->showColored(MessageBarService::Success, MessageBarService::StandardGreen, t.visualizeRdoSnackDeleted());
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_VisualizarRdoController.cpp"
