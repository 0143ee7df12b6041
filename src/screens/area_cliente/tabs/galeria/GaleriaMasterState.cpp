/*
 * Runs the client's photo gallery for one project. Reading starts when both the project id and the
 * app's services are there, whichever comes last: a live read keeps the project current, and album
 * pages are appended to the raw photos. Those are turned into the entries a client may see, and
 * fotosChanged regroups them by month. Taps go either to the selection or to the full-screen
 * pager, depending on the selection mode. Downloads first ask the project for permission, and the
 * full-album order also needs the release rule.
 */
#include "screens/area_cliente/tabs/galeria/GaleriaMasterState.h"

#include "backend/BackendError.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "device/UrlLauncher.h"
#include "domain/DataContext.h"
#include "domain/album/AlbumRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "screens/area_cliente/tabs/galeria/logic/GaleriaDownloadActions.h"
#include "shell/AppServices.h"
#include "widgets/ValoresQml.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/ErrorMessage.h"

#include <QLocale>
#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcGaleriaCliente, "vindral.client.gallery")

QUrl GaleriaMasterState::pagerUrl() { return moduleUrl(u"screens/area_cliente/tabs/galeria/FullscreenGalleryPage.qml"); }
QUrl GaleriaMasterState::avisoVidroUrl() { return moduleUrl(u"screens/area_cliente/tabs/galeria/ModalVidro.qml"); }

GaleriaMasterState::GaleriaMasterState(QObject *parent)
    : ScreenState(parent)
{
    // The groups follow the list and the language (month names, short dates).
    connect(this, &GaleriaMasterState::fotosChanged, this, &GaleriaMasterState::agrupar);
    // A language change loads nothing: it re-emits fotosChanged so that agrupar rebuilds the
    // groups. As agrupar was connected first, in this constructor, it runs before the slots
    // connected later, which then find the groups up to date.
    connect(this, &ScreenState::catalogueChanged, this, [this] { Q_EMIT fotosChanged(); });
}

GaleriaMasterState::~GaleriaMasterState()
{
    m_listener.remove();
}

void GaleriaMasterState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    Q_EMIT obraIdChanged();
    iniciar();
}

void GaleriaMasterState::adoptApp()
{
    iniciar();
}

QString GaleriaMasterState::emailUsuario() const
{
    const std::optional<AuthUser> u = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    return u ? u->email : QString();
}

void GaleriaMasterState::iniciar()
{
    // Called from both setObraId and adoptApp, so it returns quietly until the id and an available
    // data source are both present. The flag keeps a later call from opening a second listener.
    if (m_iniciado || m_obraId.isEmpty() || !services() || !services()->data || !services()->data->available())
        return;
    m_iniciado = true;
    // The live read ends with this object (its context): its callbacks never outlive it.
    m_listener = ObrasRepository(services()->data).listen(
        m_obraId, this,
        [this](const std::optional<Obra> &obra, ReadInfo) {
            // An empty snapshot is ignored, so the last known project and its permission stay in
            // force.
            if (!obra)
                return;
            m_obra = *obra;
            Q_EMIT obraChanged();
        },
        [](const BackendError &e) { qCWarning(lcGaleriaCliente).noquote() << "Erro no stream da obra: " + e.message(); });
    carregarProximaPagina();
}

bool GaleriaMasterState::downloadPermitido() const
{
    // Before the first snapshot there is no project, and the answer is false.
    return m_obra && m_obra->clientePodeBaixarFotos();
}

bool GaleriaMasterState::downloadMassaLiberado() const
{
    // The time is read at each call, so the answer can change without a new project snapshot and
    // without a signal.
    return FotoAlbum::downloadMassaLiberado(obra(), emailUsuario(), agora());
}

void GaleriaMasterState::agrupar()
{
    const QString locale = catalogue().localeName();
    // The language also decides the order in short dates: month first for a locale such as en_US
    // ("Mar 5"), day first otherwise.
    const bool ingles = locale.startsWith(QLatin1String("en"));
    m_grupos.mostrar(m_entradas, QLocale(locale), ingles, ingles ? QStringLiteral("MMM d") : QStringLiteral("d MMM"));
}

void GaleriaMasterState::processarListaVisualizacao()
{
    // Rebuilt from all photos read so far, so the old entries must go first or they would appear
    // twice. A photo without a client entry is skipped, which can leave fewer entries than photos.
    // Emitting fotosChanged is left to the caller.
    m_entradas.clear();
    for (const FotoAlbum &f : std::as_const(m_fotos))
        if (const auto e = FotoAlbum::entradaCliente(f))
            m_entradas.append(*e);
}

QCoro::Task<> GaleriaMasterState::carregarProximaPagina()
{
    if (!services() || !services()->data || !services()->data->available() || !m_album.begin())
        co_return;
    // carregando is notified through fotosChanged, so this shows the loading state once begin()
    // has accepted the page; the second emit below follows a successful read.
    Q_EMIT fotosChanged();
    auto leitura = m_album.read(
        services()->data, m_obraId,
        [this](const QList<FotoAlbum> &fotos) {
            m_fotos.append(fotos);
            processarListaVisualizacao();
        },
        [](const std::exception &e) {
            qCWarning(lcGaleriaCliente).noquote() << "Erro ao carregar fotos: " + errorMessage(e);
        });
    if (!co_await leitura)
        co_return;
    Q_EMIT fotosChanged();
}

void GaleriaMasterState::aoRolar(double posicao, double maximo)
{
    // With a maximum of 1000 the next page is asked for from 800 on. A list too short to scroll
    // has maximum 0 and asks at once. Repeated calls while scrolling are left to begin() to accept
    // or refuse.
    if (posicao >= maximo - MargemFim)
        carregarProximaPagina();
}

QCoro::Task<> GaleriaMasterState::refresh()
{
    // The pager and the lists are reset together, because the next page is appended to whatever
    // m_fotos holds.
    m_album.restart();
    m_fotos.clear();
    m_entradas.clear();
    m_selecao.clear();
    m_manual = false;
    Q_EMIT fotosChanged();
    Q_EMIT selecaoChanged();
    auto pagina = carregarProximaPagina();
    co_await pagina;
}

void GaleriaMasterState::avisoVidro(const QString &icone, const QString &titulo, const QString &mensagem, bool azul)
{
    if (!services() || !services()->dialogs)
        return;
    // The button reads the acknowledgement up to its first comma.
    const QString botao = catalogue().clientGalleryOptimizeBtn().section(QLatin1Char(','), 0, 0);
    // A text such as "Ok, got it" gives the button "Ok"; one without a comma is used whole.
    services()->dialogs->open(avisoVidroUrl(), {{QStringLiteral("icone"), icone},
                                                {QStringLiteral("titulo"), titulo},
                                                {QStringLiteral("mensagem"), mensagem},
                                                {QStringLiteral("botao"), botao},
                                                {QStringLiteral("azul"), azul}});
}

void GaleriaMasterState::mostrarAvisoPermissao()
{
    avisoVidro(QStringLiteral("admin_panel_settings"), catalogue().clientGalleryFeatureBlockedTitle(),
               catalogue().clientGalleryFeatureBlockedDesc(), true);
}

void GaleriaMasterState::tentarSelecionar(const QString &docId)
{
    const bool liberado = downloadMassaLiberado();
    // Without the release, one photo at most is selected. With "a" selected, tapping "b" shows the
    // notice; tapping "a" empties the selection, and then "b" can be taken.
    if (liberado || m_selecao.contains(docId) || m_selecao.isEmpty()) {
        if (!m_selecao.removeOne(docId))
            m_selecao.append(docId);
        Q_EMIT selecaoChanged();
        return;
    }
    avisoVidro(QStringLiteral("check_circle_outline"), catalogue().clientGalleryMultiSelectBlockedTitle(),
               catalogue().clientGalleryMultiSelectBlockedDesc(FotoAlbum::textoProgresso(obra())), false);
}

void GaleriaMasterState::clique(const QString &docId, int indice)
{
    if (modoSelecao())
        tentarSelecionar(docId);
    else
        abrirGaleriaCheia(indice);
}

void GaleriaMasterState::toqueLongo(const QString &docId)
{
    if (downloadPermitido())
        tentarSelecionar(docId);
    else
        mostrarAvisoPermissao();
}

void GaleriaMasterState::cancelarSelecao()
{
    // Both are cleared because either one alone keeps modoSelecao true.
    m_selecao.clear();
    m_manual = false;
    Q_EMIT selecaoChanged();
}

void GaleriaMasterState::ativarModoSelecaoManual()
{
    if (!downloadPermitido()) {
        mostrarAvisoPermissao();
        return;
    }
    // Keeps selection mode on while nothing is selected, so the next tap selects a photo instead
    // of opening the pager.
    m_manual = true;
    Q_EMIT selecaoChanged();
}

void GaleriaMasterState::abrirGaleriaCheia(int indice)
{
    if (!services() || !services()->navigator)
        return;
    // The index counts within m_entradas, the list handed over with it, not within a month group.
    // The permission is the one at opening time; baixarDoPager asks again.
    services()->navigator->push(pagerUrl(), {{QStringLiteral("fotos"), valoresQml(m_entradas)},
                                             {QStringLiteral("indice"), indice},
                                             {QStringLiteral("permitido"), downloadPermitido()},
                                             {QStringLiteral("estado"), QVariant::fromValue<QObject *>(this)}});
}

void GaleriaMasterState::baixarFotoSelecionada()
{
    if (m_selecao.isEmpty() || !m_obra)
        return;
    if (!downloadPermitido()) {
        mostrarAvisoPermissao();
        return;
    }
    for (const FotoGaleria &e : std::as_const(m_entradas)) {
        if (e.docId == m_selecao.first()) {
            executarDownloadSimples(e.original);
            return;
        }
    }
}

void GaleriaMasterState::baixarDoPager(const QString &url)
{
    if (downloadPermitido())
        executarDownloadSimples(url);
    else
        mostrarAvisoPermissao();
}

// The address is taken by value and copied into the lambda, since the coroutine can go on after
// the caller's string is gone.
QCoro::Task<> GaleriaMasterState::executarDownloadSimples(QString url)
{
    if (!app() || !services())
        co_return;
    auto operacao = guarded([this, url](Guard step) -> QCoro::Task<> {
        UrlLauncher *launcher = services()->urlLauncher;
        const QUrl endereco(url);
        // Stays false when there is no launcher, the address is invalid or nothing can open it, so
        // these cases show the same error as a failed opening.
        bool aberto = false;
        if (launcher && endereco.isValid() && launcher->canOpen(endereco)) {
            auto abertura = step(launcher->open(endereco));
            aberto = co_await abertura;
        }
        if (stillShown() && services()->messages) {
            if (aberto)
                services()->messages->showColored(MessageBarService::Success, 0xFF00C853, catalogue().clientGalleryStartDownload());
            else
                services()->messages->showColored(MessageBarService::Error, 0xFFFF5252, catalogue().clientGalleryDownloadError());
        }
        // The selection ends after a failure too, and also when the download came from the pager.
        cancelarSelecao();
    });
    co_await operacao;
}

QCoro::Task<> GaleriaMasterState::tentarBaixarTudo()
{
    if (!m_obra)
        co_return;
    if (!downloadPermitido()) {
        mostrarAvisoPermissao();
        co_return;
    }
    // Permission alone is not enough for the whole album: without the release, the notice explains
    // the rule with the current progress.
    if (downloadMassaLiberado()) {
        auto pedido = GaleriaDownloadActions::solicitarZipNuvem(this, obra(), m_obraId);
        co_await pedido;
        co_return;
    }
    avisoVidro(QStringLiteral("info_outline"), catalogue().clientGalleryRuleTitle(),
               catalogue().clientGalleryRuleDesc(FotoAlbum::textoProgresso(obra())), false);
}

} // namespace vindral

#include "moc_GaleriaMasterState.cpp"
