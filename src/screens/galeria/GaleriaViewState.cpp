#include "screens/galeria/GaleriaViewState.h"

#include "backend/BackendError.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/album/AlbumRepository.h"
#include "domain/diarios/Rdo.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "widgets/ValoresQml.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/ErrorMessage.h"

#include <QLocale>
#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcGaleria, "vindral.gallery")

namespace {

qsizetype posicao(const QList<FotoGaleria> &lista, const QString &docId)
{
    for (qsizetype i = 0; i < lista.size(); ++i)
        if (lista.at(i).docId == docId)
            return i;
    return -1;
}

} // namespace

QUrl GaleriaViewState::viewerUrl()
{
    return moduleUrl(u"screens/galeria/FotoFullScreenViewer.qml");
}

QUrl GaleriaViewState::uploadUrl()
{
    return moduleUrl(u"screens/galeria/NovoUploadScreen.qml");
}

QUrl GaleriaViewState::confirmacaoUrl()
{
    return moduleUrl(u"screens/galeria/ModalExcluirFotos.qml");
}

QUrl GaleriaViewState::progressoUrl()
{
    return moduleUrl(u"widgets/ModalCarregando.qml");
}

GaleriaViewState::GaleriaViewState(QObject *parent)
    : ScreenState(parent)
{
    // Month names and short dates follow the language.
    connect(this, &ScreenState::catalogueChanged, this, [this] {
        agruparTecnicas();
        agruparAlbum();
        Q_EMIT tecnicoChanged();
        Q_EMIT albumChanged();
    });
}

GaleriaViewState::~GaleriaViewState()
{
    m_relatorios.remove();
}

void GaleriaViewState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    Q_EMIT obraIdChanged();
    iniciar();
}

void GaleriaViewState::setIsEquipe(bool v)
{
    if (v == m_isEquipe)
        return;
    m_isEquipe = v;
    if (v) {
        m_selecao.clear();
        m_manual = false;
        m_ancora.clear();
    }
    Q_EMIT selecaoChanged();
}

void GaleriaViewState::adoptApp()
{
    iniciar();
}

void GaleriaViewState::iniciar()
{
    if (m_iniciado || m_obraId.isEmpty() || !hasData())
        return;
    m_iniciado = true;
    // Nothing reaches this state after it is gone: it is the listen's context.
    m_relatorios = AlbumRepository(services()->data)
                       .listenReportsWithPhotos(
                           m_obraId, LimiteRelatorios, this,
                           [this](const QList<Rdo> &relatorios) { ouvirRelatorios(relatorios); },
                           [](const BackendError &e) {
                               qCWarning(lcGaleria).noquote() << "Erro no stream dos RDOs: " + e.message();
                           });
    carregarProximaPaginaMkt();
}

void GaleriaViewState::ouvirRelatorios(const QList<Rdo> &relatorios)
{
    m_entradasTecnicas.clear();
    const QDateTime agora = this->agora().toLocalTime();
    for (const Rdo &r : relatorios)
        m_entradasTecnicas.append(FotoAlbum::fotosDoRdo(r, agora));
    m_tecnicoCarregado = true;
    agruparTecnicas();
    Q_EMIT tecnicoChanged();
    Q_EMIT selecaoChanged();
}

void GaleriaViewState::agruparTecnicas()
{
    m_gruposTecnicos.mostrar(m_entradasTecnicas, QLocale(catalogue().localeName()), false, QStringLiteral("d MMM"));
}

void GaleriaViewState::agruparAlbum()
{
    m_gruposAlbum.mostrar(m_entradasAlbum, QLocale(catalogue().localeName()), false, QStringLiteral("d MMM"));
}

QCoro::Task<> GaleriaViewState::carregarProximaPaginaMkt()
{
    if (m_obraId.isEmpty() || !hasData() || !m_album.begin())
        co_return;
    Q_EMIT albumChanged();
    auto leitura = m_album.read(
        services()->data, m_obraId,
        [this](const QList<FotoAlbum> &fotos) {
            for (const FotoAlbum &f : fotos) {
                // A document whose `data` is not a timestamp is left out alone; the rest of its
                // page still shows.
                if (const auto entrada = FotoAlbum::entradaHub(f))
                    m_entradasAlbum.append(*entrada);
                else
                    qCWarning(lcGaleria).noquote() << "Foto do álbum sem data válida ignorada:" << f.id;
            }
        },
        [](const std::exception &e) {
            qCWarning(lcGaleria).noquote() << "Erro ao carregar fotos (paginação): " + errorMessage(e);
        });
    if (!co_await leitura)
        co_return;
    agruparAlbum();
    Q_EMIT albumChanged();
    Q_EMIT selecaoChanged();
}

void GaleriaViewState::aoFimDaRolagem(double posicao, double maximo)
{
    if (posicao >= maximo - MargemFim)
        carregarProximaPaginaMkt();
}

QCoro::Task<> GaleriaViewState::atualizarGaleria()
{
    m_album.restart();
    m_entradasAlbum.clear();
    agruparAlbum();
    Q_EMIT albumChanged();
    auto pagina = carregarProximaPaginaMkt();
    co_await pagina;
}

void GaleriaViewState::selecionarAba(int aba)
{
    if (aba < 0 || aba > 1 || aba == m_aba)
        return;
    m_aba = aba;
    Q_EMIT abaChanged();
    cancelarSelecao();
}

bool GaleriaViewState::selecionavel(const QString &docId) const
{
    const QList<FotoGaleria> &lista = listaAtual();
    const qsizetype i = posicao(lista, docId);
    return i >= 0 && lista.at(i).selecionavel;
}

void GaleriaViewState::alternar(const QString &docId)
{
    if (m_selecao.removeOne(docId)) {
        // The anchor stays where it was.
    } else {
        m_selecao.append(docId);
        m_ancora = docId;
    }
    Q_EMIT selecaoChanged();
}

void GaleriaViewState::selecionarIntervalo(const QString &docId)
{
    const QList<FotoGaleria> &lista = listaAtual();
    const qsizetype a = posicao(lista, m_ancora);
    const qsizetype b = posicao(lista, docId);
    if (a < 0 || b < 0)
        return;
    for (qsizetype i = std::min(a, b); i <= std::max(a, b); ++i) {
        const FotoGaleria &e = lista.at(i);
        if (e.selecionavel && !m_selecao.contains(e.docId))
            m_selecao.append(e.docId);
    }
    Q_EMIT selecaoChanged();
}

void GaleriaViewState::clique(const QString &docId, bool shift, bool control)
{
    if (!m_isEquipe && selecionavel(docId)) {
        if (shift && !m_ancora.isEmpty()) {
            selecionarIntervalo(docId);
            return;
        }
        if (control || m_manual || !m_selecao.isEmpty()) {
            alternar(docId);
            return;
        }
    }
    abrirFoto(docId);
}

void GaleriaViewState::toqueLongo(const QString &docId)
{
    if (!m_isEquipe && selecionavel(docId))
        alternar(docId);
}

bool GaleriaViewState::todosSelecionados() const
{
    return !m_selecao.isEmpty() && m_selecao.size() == listaAtual().size();
}

void GaleriaViewState::selecionarTudo()
{
    const QList<FotoGaleria> &lista = listaAtual();
    if (!lista.isEmpty() && m_selecao.size() == lista.size()) {
        m_selecao.clear();
    } else {
        m_selecao.clear();
        for (const FotoGaleria &e : lista)
            if (e.selecionavel)
                m_selecao.append(e.docId);
    }
    Q_EMIT selecaoChanged();
}

void GaleriaViewState::cancelarSelecao()
{
    m_selecao.clear();
    m_manual = false;
    m_ancora.clear();
    Q_EMIT selecaoChanged();
}

void GaleriaViewState::ativarModoSelecaoManual()
{
    if (m_isEquipe)
        return;
    m_manual = true;
    Q_EMIT selecaoChanged();
}

void GaleriaViewState::abrirFoto(const QString &docId)
{
    if (!services() || !services()->navigator)
        return;
    const QList<FotoGaleria> &lista = listaAtual();
    const qsizetype i = posicao(lista, docId);
    services()->navigator->push(viewerUrl(), {{QStringLiteral("fotos"), valoresQml(lista)}, {QStringLiteral("indice"), int(std::max<qsizetype>(0, i))}});
}

QCoro::Task<> GaleriaViewState::excluirSelecionados()
{
    if (m_selecao.isEmpty() || !hasData())
        co_return;
    QList<FotoGaleria> alvos;
    for (const FotoGaleria &e : std::as_const(m_entradasAlbum))
        if (m_selecao.contains(e.docId))
            alvos.append(e);
    if (alvos.isEmpty())
        co_return;
    const std::shared_ptr<const AppServices> s = services();
    auto operacao = guarded([this, s, alvos](Guard step) -> QCoro::Task<> {
        auto pergunta = step(s->dialogs->open(confirmacaoUrl(), {{QStringLiteral("quantidade"), int(alvos.size())}}));
        const QVariant resposta = co_await pergunta;
        if (resposta != QVariant(true))
            co_return;
        int progresso = 0;
        if (stillShown()) {
            s->dialogs->open(progressoUrl(), {}, DialogHost::Modal, false);
            progresso = s->dialogs->topId();
        }
        const auto fecharProgresso = [s, progresso] {
            if (progresso && s->dialogs->isOpen(progresso))
                s->dialogs->close(progresso);
        };
        // The photos and their files go, also when the screen goes meanwhile; the progress
        // dialog closes in any case.
        try {
            QStringList ids;
            for (const FotoGaleria &e : alvos)
                ids << e.docId;
            auto exclusao = AlbumRepository(s->data).remove(m_obraId, ids);
            co_await exclusao;
            for (const FotoGaleria &e : alvos) {
                auto apagar = s->deletarImagem(e.original);
                co_await apagar;
            }
            fecharProgresso();
            step.check();
            if (!stillShown())
                co_return;
            cancelarSelecao();
            auto recarga = atualizarGaleria();
            co_await recarga;
        } catch (const std::exception &e) {
            fecharProgresso();
            step.check();
            if (!stillShown())
                co_return;
            qCWarning(lcGaleria).noquote() << "Erro na exclusão em lote: " + errorMessage(e);
            if (s->messages)
                s->messages->showColored(MessageBarService::Error, 0xFFF44336, catalogue().galleryDeleteError(errorMessage(e)));
        }
    });
    co_await operacao;
}

QCoro::Task<> GaleriaViewState::navegarParaNovoUpload()
{
    if (!services() || !services()->navigator)
        co_return;
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        auto tela = step(services()->navigator->pushForResult(uploadUrl(), {{QStringLiteral("obraId"), m_obraId}}));
        co_await tela;
        auto recarga = atualizarGaleria();
        co_await recarga;
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_GaleriaViewState.cpp"
