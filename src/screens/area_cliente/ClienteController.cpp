/*
 * Turns a request for a project's data into one live read on the matching repository, using the
 * project id fixed at construction. The repository is a temporary built on the context passed in,
 * and the Subscription it gives goes straight back to the caller, who decides how long the read
 * lasts. The permission stream is the project stream with every document reduced to a yes or no.
 */
#include "screens/area_cliente/ClienteController.h"

#include "domain/DataContext.h"
#include "domain/album/AlbumRepository.h"
#include "domain/financeiro/LancamentosRepository.h"
#include "domain/obras/ObrasRepository.h"

namespace vindral {

ClienteController::ClienteController(const QString &obraId, QObject *parent)
    : QObject(parent)
    , m_obraId(obraId)
{
}

Subscription ClienteController::getDadosObraStream(const std::shared_ptr<const DataContext> &dados, QObject *receiver,
                                                   std::function<void(const std::optional<Obra> &)> onNext,
                                                   OnError onError) const
{
    // The ReadInfo delivered with a snapshot is dropped here, so onNext sees the project and
    // nothing about how it was read.
    return ObrasRepository(dados).listen(
        m_obraId, receiver, [onNext = std::move(onNext)](const std::optional<Obra> &obra, ReadInfo) { onNext(obra); },
        std::move(onError));
}

Subscription ClienteController::getFinanceiroDetalhadoStream(const std::shared_ptr<const DataContext> &dados,
                                                             QObject *receiver,
                                                             std::function<void(const QList<Lancamento> &)> onNext,
                                                             OnError onError) const
{
    return LancamentosRepository(dados).listen(
        m_obraId, receiver,
        [onNext = std::move(onNext)](const QList<Lancamento> &entradas, ReadInfo) { onNext(entradas); },
        std::move(onError));
}

Subscription ClienteController::getFeedStream(const std::shared_ptr<const DataContext> &dados, int limite,
                                              QObject *receiver, std::function<void(const QList<FotoAlbum> &)> onNext,
                                              OnError onError) const
{
    return AlbumRepository(dados).listenNewest(m_obraId, limite, receiver, std::move(onNext), std::move(onError));
}

Subscription ClienteController::getPermissaoDownloadStream(const std::shared_ptr<const DataContext> &dados,
                                                           QObject *receiver, std::function<void(bool)> onNext,
                                                           OnError onError) const
{
    // A missing project still produces a call, with false, so a page that had allowed downloads
    // withdraws them when the document goes.
    return getDadosObraStream(
        dados, receiver, [onNext = std::move(onNext)](const std::optional<Obra> &obra) { onNext(permissaoDownload(obra)); },
        std::move(onError));
}

bool ClienteController::permissaoDownload(const std::optional<Obra> &obra)
{
    // The optional is tested first, because the project may be dereferenced only when there is
    // one.
    return obra && obra->clientePodeBaixarFotos();
}

} // namespace vindral

#include "moc_ClienteController.cpp"
