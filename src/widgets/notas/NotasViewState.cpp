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
#include "widgets/DocumentListModel.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>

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

NotasViewState::NotasViewState(QObject *parent)
    : ScreenState(parent)
    , m_modelo(new DocumentListModel(this))
{
}

NotasViewState::~NotasViewState() = default;

void NotasViewState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    m_leitor.reset();
    Q_EMIT obraIdChanged();
    iniciarSePronto();
}

void NotasViewState::setNomeObra(const QString &nome)
{
    if (nome == m_nomeObra)
        return;
    m_nomeObra = nome;
    Q_EMIT obraIdChanged();
}

void NotasViewState::adoptApp()
{
    m_service.reset();
    m_leitor.reset();
    iniciarSePronto();
}

void NotasViewState::iniciarSePronto()
{
    // The first page is read once the list knows both its project and its application.
    if (m_iniciado || m_obraId.isEmpty() || !services() || !services()->data || !services()->data->available())
        return;
    m_iniciado = true;
    carregarNotasIniciais();
}

void NotasViewState::setLembretes(NotasService::Agendar agendar, NotasService::Cancelar cancelar)
{
    m_agendar = std::move(agendar);
    m_cancelar = std::move(cancelar);
    if (m_service)
        m_service->setLembretes(m_agendar, m_cancelar);
}

NotasService *NotasViewState::service()
{
    if (!m_service && services() && services()->data) {
        m_service = std::make_unique<NotasService>(services()->data);
        if (m_agendar)
            m_service->setLembretes(m_agendar, m_cancelar);
    }
    return m_service.get();
}

QCoro::Task<NotasService::Leitor> NotasViewState::leitor()
{
    if (m_leitor)
        co_return *m_leitor;
    NotasService::Leitor l;
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    l.email = user ? user->email.trimmed().toLower() : QString();
    l.todas = false;
    if (user && services()->data) {
        try {
            auto leitura = ObrasRepository(services()->data).read(m_obraId);
            const std::optional<Obra> obra = co_await leitura;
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
    std::stable_sort(notas.begin(), notas.end(),
                     [](const NotaModel &a, const NotaModel &b) { return !a.resolvido && b.resolvido; });
    return notas;
}

void NotasViewState::processar(const NotasService::Pagina &pagina)
{
    if (pagina.notas.size() < NotasService::TamanhoPagina)
        m_temMais = false;
    m_ultimoDoc = pagina.lastDoc;
    m_notas.append(pagina.notas);
    m_notas = ordenar(m_notas);
}

QCoro::Task<> NotasViewState::carregarNotasIniciais()
{
    QPointer<NotasViewState> self(this);
    NotasService *s = service();
    if (!s)
        co_return;
    const int geracao = ++m_geracao;
    m_carregando = true;
    m_temMais = true;
    m_notas.clear();
    m_ultimoDoc = {};
    publicar();
    try {
        auto quem = leitor();
        const NotasService::Leitor l = co_await quem;
        if (!self)
            co_return;
        auto leitura = s->getNotasPaginadas(m_obraId, PageCursor(), l);
        const NotasService::Pagina pagina = co_await leitura;
        if (!self || geracao != m_geracao)
            co_return;
        processar(pagina);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qCWarning(lcNotas).noquote() << QStringLiteral("Erro ao carregar notas: ") + QString::fromUtf8(e.what());
        // The list stays as it is; pulling it down reads it again.
        m_temMais = false;
        mostrarErro(catalogue().commonErrorMessage(QString::fromUtf8(e.what())));
    }
    if (geracao == m_geracao) {
        m_carregando = false;
        publicar();
    }
}

QCoro::Task<> NotasViewState::carregarMaisNotas()
{
    if (m_carregandoMais || !m_temMais || m_carregando || m_ultimoDoc.atStart())
        co_return;
    NotasService *s = service();
    if (!s)
        co_return;
    QPointer<NotasViewState> self(this);
    const int geracao = m_geracao;
    m_carregandoMais = true;
    Q_EMIT listaChanged();
    try {
        auto quem = leitor();
        const NotasService::Leitor l = co_await quem;
        auto leitura = s->getNotasPaginadas(m_obraId, m_ultimoDoc, l);
        const NotasService::Pagina pagina = co_await leitura;
        if (!self)
            co_return;
        if (geracao == m_geracao)
            processar(pagina);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The cursor stays: the next scroll near the end tries again.
        qCWarning(lcNotas).noquote() << QStringLiteral("Erro ao carregar mais notas: ") + QString::fromUtf8(e.what());
    }
    m_carregandoMais = false;
    publicar();
}

void NotasViewState::aoRolar(qreal contentY, qreal altura, qreal alturaConteudo)
{
    if (contentY + altura >= alturaConteudo - MargemRolagem)
        carregarMaisNotas();
}

NotasService::TextosLembrete NotasViewState::textosLembrete() const
{
    const AppLocalizations &l = catalogue();
    return {l.notesNotificationTitle(), l.notesChannelName(), l.notesChannelDesc()};
}

QCoro::Task<> NotasViewState::abrirModalNota(int indice)
{
    if (!services() || !services()->dialogs)
        co_return;
    QPointer<NotasViewState> self(this);
    QVariantMap propriedades{{QStringLiteral("obraId"), m_obraId}};
    if (indice >= 0 && indice < m_notas.size())
        propriedades.insert(QStringLiteral("nota"), QVariant::fromValue(m_notas.at(indice)));
    auto dialogo = services()->dialogs->open(formUrl(), propriedades, DialogHost::BottomSheet);
    const QVariant resultado = co_await dialogo;
    // The form closes with the note it built; anything else is a sheet closed without saving.
    if (!self || resultado.metaType() != QMetaType::fromType<NotaModel>() || !app())
        co_return;
    auto salvamento = salvar(resultado.value<NotaModel>());
    co_await salvamento;
}

QCoro::Task<> NotasViewState::salvar(NotaModel nota)
{
    NotasService *s = service();
    if (!s)
        co_return;
    QPointer<NotasViewState> self(this);
    try {
        auto escrita = s->salvarNota(nota, textosLembrete());
        co_await escrita;
    } catch (const std::exception &e) {
        // The form is closed by now: the failure is told, so that the note is not taken as saved.
        if (self)
            mostrarErro(catalogue().commonErrorMessage(QString::fromUtf8(e.what())));
        co_return;
    }
    if (!self)
        co_return;
    if (stillShown() && services()->messages)
        services()->messages->showSuccess(catalogue().notesSaveSuccess());
    auto recarga = carregarNotasIniciais();
    co_await recarga;
}

QCoro::Task<> NotasViewState::executarAlternar(int indice)
{
    NotasService *s = service();
    if (!s || indice < 0 || indice >= m_notas.size())
        co_return;
    QPointer<NotasViewState> self(this);
    try {
        auto escrita = s->alternarStatusResolvido(m_notas.at(indice), textosLembrete());
        co_await escrita;
    } catch (const std::exception &e) {
        if (self)
            mostrarErro(catalogue().commonErrorMessage(QString::fromUtf8(e.what())));
        co_return;
    }
    if (!self)
        co_return;
    auto recarga = carregarNotasIniciais();
    co_await recarga;
}

QCoro::Task<> NotasViewState::confirmarExclusao(int indice)
{
    NotasService *s = service();
    if (!s || indice < 0 || indice >= m_notas.size() || !services()->dialogs)
        co_return;
    QPointer<NotasViewState> self(this);
    const QString id = m_notas.at(indice).id;
    auto dialogo = services()->dialogs->open(exclusaoUrl());
    const QVariant resposta = co_await dialogo;
    if (!self || resposta != QVariant(true))
        co_return;
    try {
        auto exclusao = s->excluirNota(m_obraId, id);
        co_await exclusao;
    } catch (const std::exception &e) {
        if (self)
            mostrarErro(catalogue().commonErrorMessage(QString::fromUtf8(e.what())));
        co_return;
    }
    if (!self)
        co_return;
    auto recarga = carregarNotasIniciais();
    co_await recarga;
}

QString NotasViewState::textoCompartilhado(const NotaModel &nota, const QString &nomeObra, const AppLocalizations &l)
{
    const QString nome = nomeObra.trimmed().isEmpty() ? l.notesProjectGeneric() : nomeObra.trimmed();
    return l.notesShareWhatsappPrefix(nome) + QStringLiteral("\n\n*") + nota.titulo + QStringLiteral("*\n") + nota.descricao;
}

QCoro::Task<> NotasViewState::compartilharNota(int indice)
{
    if (indice < 0 || indice >= m_notas.size() || !app())
        co_return;
    const AppLocalizations &l = catalogue();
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
    const QDateTime local = quando.toLocalTime();
    return locale.toString(local.date(), formato) + QLatin1Char(' ') + local.toString(QStringLiteral("HH:mm"));
}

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
                           {QStringLiteral("cor"), NotaModel::corDe(n.cor)},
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
