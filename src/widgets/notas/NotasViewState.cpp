/*
 * Loads a project's notes page by page, keeps them in m_notas and republishes them as model rows
 * for QML. Loading starts once a project id and an available data context are both in place,
 * whichever arrives last. A read first settles who is reading, then fetches a page; processar
 * merges it into m_notas and publicar rebuilds the rows. The card actions take an index into
 * m_notas, and those that write end by reloading from the first page. m_geracao numbers the
 * reloads, so that a page asked for before a reload is dropped when it arrives.
 */
#include "widgets/notas/NotasViewState.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/ShareHelper.h"
#include "widgets/FieldListModel.h"
#include "theme/CoresDeEstado.h"

#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>

namespace vindral {

Q_LOGGING_CATEGORY(lcNotas, "vindral.notes")

QUrl NotasViewState::formUrl()
{
    return moduleUrl(u"widgets/notas/NotaFormModal.qml");
}

QUrl NotasViewState::exclusaoUrl()
{
    return moduleUrl(u"widgets/notas/ModalExcluirNota.qml");
}

// The model is a child of this object, so Qt's parent ownership deletes it and m_modelo can stay a
// raw pointer.
NotasViewState::NotasViewState(QObject *parent)
    : ScreenState(parent)
    , m_modelo(new FieldListModel({QStringLiteral("titulo"), QStringLiteral("descricao"), QStringLiteral("cor"),
                                  QStringLiteral("resolvido"), QStringLiteral("temLembrete"), QStringLiteral("lembrete")},
                                 this))
{
}

NotasViewState::~NotasViewState() = default;

void NotasViewState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    // The cached reader says whether the user owns the previous project, so it must be worked out
    // again for the new one.
    m_leitor.reset();
    Q_EMIT obraIdChanged();
    iniciarSePronto();
}

void NotasViewState::setNomeObra(const QString &nome)
{
    if (nome == m_nomeObra)
        return;
    m_nomeObra = nome;
    // Both properties share this notify signal. The name only enters the shared text, so nothing
    // is read again.
    Q_EMIT obraIdChanged();
}

// The service is built on the application's data context and the reader on its signed-in user, so
// both are dropped here and rebuilt on demand.
void NotasViewState::adoptApp()
{
    m_service.reset();
    m_leitor.reset();
    iniciarSePronto();
}

// Called by setObraId and adoptApp, since either can come first; the call that completes the pair
// starts the read, and m_iniciado keeps later calls from starting it again.
void NotasViewState::iniciarSePronto()
{
    // The first page is read once the list knows both its project and its application.
    if (m_iniciado || m_obraId.isEmpty() || !services() || !services()->data || !services()->data->available())
        return;
    m_iniciado = true;
    carregarNotasIniciais();
}

// The callbacks are kept as well as handed on, because the service is created lazily and adoptApp
// discards it; service() gives them to the next one.
void NotasViewState::setLembretes(NotasService::Agendar agendar, NotasService::Cancelar cancelar)
{
    m_agendar = std::move(agendar);
    m_cancelar = std::move(cancelar);
    if (m_service)
        m_service->setLembretes(m_agendar, m_cancelar);
}

// Creates the service on first use. The result is null while there are no services or no data
// context, so callers check it before going on.
NotasService *NotasViewState::service()
{
    if (!m_service && services() && services()->data) {
        m_service = std::make_unique<NotasService>(services()->data);
        if (m_agendar)
            m_service->setLembretes(m_agendar, m_cancelar);
    }
    return m_service.get();
}

// Works out once per project and application whose notes to ask for: the address, trimmed and in
// lower case, and whether the user owns the project.
QCoro::Task<NotasService::Leitor> NotasViewState::leitor()
{
    if (m_leitor)
        co_return *m_leitor;
    NotasService::Leitor l;
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    l.email = user ? user->email.trimmed().toLower() : QString();
    l.todas = false;
    // A user can only have come from services(), so that pointer needs no second check here.
    if (user && services()->data) {
        try {
            auto leitura = ObrasRepository(services()->data).read(m_obraId);
            const std::optional<Obra> obra = co_await leitura;
            // A project that is not found counts as not owned, and so does one whose read throws,
            // as todas then keeps its initial false.
            l.todas = obra && obra->dono() == user->uid;
        } catch (const std::exception &e) {
            qCDebug(lcNotas) << "project not read for the notes:" << e.what();
        }
    }
    m_leitor = l;
    co_return l;
}

QList<NotaModel> NotasViewState::ordenar(QList<NotaModel> notas)
{
    // The sort has to be stable to keep the order the pages came in: resolved A, open B, resolved
    // C, open D becomes B, D, A, C.
    std::stable_sort(notas.begin(), notas.end(),
                     [](const NotaModel &a, const NotaModel &b) { return !a.resolvido && b.resolvido; });
    return notas;
}

void NotasViewState::processar(const NotasService::Pagina &pagina)
{
    // A short page is the last one. With pages of ten, 20 notes take a third, empty read before
    // m_temMais turns false.
    if (pagina.notas.size() < NotasService::TamanhoPagina)
        m_temMais = false;
    m_ultimoDoc = pagina.lastDoc;
    m_notas.append(pagina.notas);
    // The whole list is sorted again, not just the new page: an open note from page two moves
    // above the resolved ones of page one, which shifts row indices.
    m_notas = ordenar(m_notas);
}

QCoro::Task<> NotasViewState::carregarNotasIniciais()
{
    NotasService *s = service();
    if (!s)
        co_return;
    // Raising the number makes the results of reads still under way out of date.
    const int geracao = ++m_geracao;
    m_carregando = true;
    m_temMais = true;
    m_notas.clear();
    m_ultimoDoc = {};
    // Shows the emptied list and the loading flag before the read begins.
    publicar();
    auto operacao = guarded([this, s, geracao](Guard step) -> QCoro::Task<> {
        try {
            auto quem = step(leitor());
            const NotasService::Leitor l = co_await quem;
            auto leitura = step(s->getNotasPaginadas(m_obraId, PageCursor(), l));
            const NotasService::Pagina pagina = co_await leitura;
            if (geracao == m_geracao)
                processar(pagina);
        } catch (const std::exception &e) {
            qCWarning(lcNotas).noquote() << QStringLiteral("Erro ao carregar notas: ") + QString::fromUtf8(e.what());
            // The list stays as it is; pulling it down reads it again.
            m_temMais = false;
            mostrarErro(textoDaFalha(e));
        }
        // Only the newest reload may end the loading state. If reload 2 starts while reload 1 is
        // waiting, the end of 1 must not clear the flag that 2 still needs.
        if (geracao == m_geracao) {
            m_carregando = false;
            publicar();
        }
    });
    co_await operacao;
}

QCoro::Task<> NotasViewState::carregarMaisNotas()
{
    // Waits out a first-page read as well, because that read replaces the cursor this one would
    // continue from.
    if (m_carregandoMais || !m_temMais || m_carregando || m_ultimoDoc.atStart())
        co_return;
    NotasService *s = service();
    if (!s)
        co_return;
    // Taken without raising it: a next page belongs to the current reload and is discarded if
    // another one starts meanwhile.
    const int geracao = m_geracao;
    // Turning the flag on leaves the rows alone and only signals; turning it off also rebuilds
    // them, which brings in the notes that processar appended.
    const auto carregando = [this](bool v) {
        m_carregandoMais = v;
        if (v)
            Q_EMIT listaChanged();
        else
            publicar();
    };
    auto operacao = guarded(carregando, [this, s, geracao](Guard step) -> QCoro::Task<> {
        try {
            auto quem = step(leitor());
            const NotasService::Leitor l = co_await quem;
            auto leitura = step(s->getNotasPaginadas(m_obraId, m_ultimoDoc, l));
            const NotasService::Pagina pagina = co_await leitura;
            if (geracao == m_geracao)
                processar(pagina);
        } catch (const std::exception &e) {
            // The cursor stays: the next scroll near the end tries again.
            qCWarning(lcNotas).noquote() << QStringLiteral("Erro ao carregar mais notas: ") + QString::fromUtf8(e.what());
        }
    });
    co_await operacao;
}

void NotasViewState::aoRolar(qreal contentY, qreal altura, qreal alturaConteudo)
{
    // With a view 800 high over 2000 of content, this holds from contentY 1000 on. It stays true
    // for further scroll events, and the guards in carregarMaisNotas stop repeated reads.
    if (contentY + altura >= alturaConteudo - MargemRolagem)
        carregarMaisNotas();
}

NotasService::TextosLembrete NotasViewState::textosLembrete() const
{
    const AppLocalizations &l = catalogue();
    // Filled by position, so the order of title, channel name and channel description matters.
    return {l.notesNotificationTitle(), l.notesChannelName(), l.notesChannelDesc()};
}

QString NotasViewState::textoDaFalha(const std::exception &e) const
{
    return catalogue().commonErrorMessage(QString::fromUtf8(e.what()));
}

QCoro::Task<> NotasViewState::abrirModalNota(int indice)
{
    if (!services() || !services()->dialogs)
        co_return;
    QVariantMap propriedades{{QStringLiteral("obraId"), m_obraId}};
    // An index outside the list, such as the -1 of novaNota, leaves the note out, and the form
    // then opens for a new one.
    if (indice >= 0 && indice < m_notas.size())
        propriedades.insert(QStringLiteral("nota"), QVariant::fromValue(m_notas.at(indice)));
    auto operacao = guarded([this, propriedades](Guard step) -> QCoro::Task<> {
        auto dialogo = step(services()->dialogs->open(formUrl(), propriedades, DialogHost::BottomSheet));
        const QVariant resultado = co_await dialogo;
        // The form closes with the note it built; anything else is a sheet closed without saving.
        if (resultado.metaType() != QMetaType::fromType<NotaModel>() || !app())
            co_return;
        auto salvamento = salvar(resultado.value<NotaModel>());
        co_await salvamento;
    });
    co_await operacao;
}

QCoro::Task<> NotasViewState::salvar(NotaModel nota)
{
    NotasService *s = service();
    if (!s)
        co_return;
    // The form is closed by now: a failure is told, so that the note is not taken as saved.
    auto operacao = guarded(
        [this, s, nota](Guard step) -> QCoro::Task<> {
            auto escrita = step(s->salvarNota(nota, textosLembrete()));
            co_await escrita;
            // Only the message depends on the view still being shown; the reload below runs either
            // way.
            if (stillShown() && services()->messages)
                services()->messages->showSuccess(catalogue().notesSaveSuccess());
            auto recarga = carregarNotasIniciais();
            co_await recarga;
        },
        [this](const std::exception &e) { return textoDaFalha(e); });
    co_await operacao;
}

QCoro::Task<> NotasViewState::executarAlternar(int indice)
{
    NotasService *s = service();
    if (!s || indice < 0 || indice >= m_notas.size())
        co_return;
    auto operacao = guarded(
        [this, s, nota = m_notas.at(indice)](Guard step) -> QCoro::Task<> {
            auto escrita = step(s->alternarStatusResolvido(nota, textosLembrete()));
            co_await escrita;
            auto recarga = carregarNotasIniciais();
            co_await recarga;
        },
        [this](const std::exception &e) { return textoDaFalha(e); });
    co_await operacao;
}

QCoro::Task<> NotasViewState::confirmarExclusao(int indice)
{
    NotasService *s = service();
    if (!s || indice < 0 || indice >= m_notas.size() || !services()->dialogs)
        co_return;
    // The id is taken before the dialog opens: if the list changes while the user decides, the
    // index could point to another note.
    auto operacao = guarded(
        [this, s, id = m_notas.at(indice).id](Guard step) -> QCoro::Task<> {
            auto dialogo = step(services()->dialogs->open(exclusaoUrl()));
            // Anything but an explicit true, including a dialog closed without an answer, deletes
            // nothing.
            if (co_await dialogo != QVariant(true))
                co_return;
            auto exclusao = step(s->excluirNota(m_obraId, id));
            co_await exclusao;
            auto recarga = carregarNotasIniciais();
            co_await recarga;
        },
        [this](const std::exception &e) { return textoDaFalha(e); });
    co_await operacao;
}

QString NotasViewState::textoCompartilhado(const NotaModel &nota, const QString &nomeObra, const AppLocalizations &l)
{
    // The trimmed name is used, so " Casa " is shared as "Casa".
    const QString nome = nomeObra.trimmed().isEmpty() ? l.notesProjectGeneric() : nomeObra.trimmed();
    return l.notesShareWhatsappPrefix(nome) + QStringLiteral("\n\n*") + nota.titulo + QStringLiteral("*\n") + nota.descricao;
}

QCoro::Task<> NotasViewState::compartilharNota(int indice)
{
    if (indice < 0 || indice >= m_notas.size() || !app())
        co_return;
    const AppLocalizations &l = catalogue();
    // A copy, because m_notas may change while the share is awaited.
    const NotaModel nota = m_notas.at(indice);
    auto partilha = ShareHelper::compartilharTexto(*app(), nota.titulo, l.shareErrorGeneric(),
                                                   textoCompartilhado(nota, m_nomeObra, l));
    co_await partilha;
}

QString NotasViewState::textoLembrete(const QDateTime &quando, const QString &localeName)
{
    const QLocale locale(localeName);
    QString formato = locale.dateFormat(QLocale::ShortFormat);
    // The numeric date with the year in full.
    if (!formato.contains(QLatin1String("yyyy")))
        formato.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    // Converted before the split, so that date and time agree: 01:00 UTC at three hours behind UTC
    // is 22:00 of the day before.
    const QDateTime local = quando.toLocalTime();
    return locale.toString(local.date(), formato) + QLatin1Char(' ') + local.toString(QStringLiteral("HH:mm"));
}

// Rows follow the order of m_notas, which lets QML pass a row number back as the index of an
// action.
void NotasViewState::publicar()
{
    const QString localeName = catalogue().localeName();
    QList<DocumentListModel::Row> linhas;
    linhas.reserve(m_notas.size());
    for (const NotaModel &n : std::as_const(m_notas)) {
        linhas.append({n.id,
                       {
                           {QStringLiteral("titulo"), n.titulo},
                           {QStringLiteral("descricao"), n.descricao},
                           {QStringLiteral("resolvido"), n.resolvido},
                           {QStringLiteral("cor"), cores::nota(n.cor)},
                           {QStringLiteral("temLembrete"), n.dataLembrete.has_value()},
                           {QStringLiteral("lembrete"), n.dataLembrete ? textoLembrete(*n.dataLembrete, localeName) : QString()},
                           {QStringLiteral("publica"), n.publica()},
                       }});
    }
    m_modelo->apply(linhas);
    Q_EMIT listaChanged();
}

} // namespace vindral

#include "moc_NotasViewState.cpp"
