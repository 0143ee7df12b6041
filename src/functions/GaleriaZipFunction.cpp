#include "functions/GaleriaZipFunction.h"

#include "backend/ArchiveAccess.h"
#include "backend/Backend.h"
#include "backend/BackendError.h"
#include "backend/docdb/Fields.h"
#include "backend/functions/BackgroundJobs.h"
#include "backend/storage/FileStore.h"
#include "backend/PrivateFiles.h"
#include "core/Clock.h"
#include "l10n/AppLocalizations.h"
#include "domain/DataContext.h"
#include "domain/BackendLookups.h"
#include "domain/album/AlbumRepository.h"
#include "domain/notificacoes/NotificacoesRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "models/Obra.h"
#include "models/TextoDe.h"
#include "functions/ArchiveOrders.h"
#include "functions/StoredArchives.h"
#include "services/PictureDecoder.h"
#include "utils/ZipWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace vindral {

Q_LOGGING_CATEGORY(lcGaleriaZip, "vindral.gallery.zip")

namespace {

// The order as its body's "data" carries it; an argument that is not a text reads as empty.
struct Pedido
{
    QString obraId;
    QString nomeObra;
    QString lang;

    static Pedido de(const QVariant &corpo)
    {
        const docdb::Fields dados = docdb::Fields::fromValue(corpo).fields(QStringLiteral("data"));
        return {dados.textOnly(QStringLiteral("obraId")), dados.textOnly(QStringLiteral("nomeObra")),
                dados.textOnly(QStringLiteral("lang"))};
    }
};

// The refusal of a caller who may not order the album (also the failure of an order run again
// for a requester who lost that right).
const QString NaoLiberado = QStringLiteral("Download do álbum não liberado.");

const AppLocalizations &catalogoDe(const QString &lang)
{
    for (const QString &l : {lang, QStringLiteral("pt")}) {
        try {
            return AppLocalizations::lookup(l);
        } catch (const std::exception &) {
        }
    }
    return AppLocalizations::lookup(u"pt");
}

// Whether the caller may order the project's album (and read its archives: the same rule).
bool podePedir(Backend &backend, const Identity &caller, const QString &obraId, const docdb::Fields &obra, const QDateTime &agora)
{
    // The access rules decide with the backend's own reads of the documents they name.
    return access::ordersAlbumArchive(obraId, obra, caller, BackendLookups::documento(backend), backend.accessPolicy(), agora);
}

// The requester's notice of the order `ordemId`, stored under the order's id: a run again after
// one that had told already replaces it instead of adding a second.
QCoro::Task<> notificar(Backend *backend, QString ordemId, QString uid, Pedido pedido, QString titulo, QString mensagem, QString link)
{
    Notificacao n;
    n.obraId = pedido.obraId;
    n.usuarioId = uid;
    n.titulo = titulo;
    n.mensagem = mensagem;
    n.tipo = GaleriaZipFunction::TipoNotificacao;
    n.enviadoPor = QStringLiteral("sistema");
    n.linkAcao = link;
    // The requester may not write another's notification; the backend writes it with its rights.
    auto escrita = NotificacoesRepository(DataContext::withBackendRights(*backend)).enviarComo(ordemId, n);
    co_await escrita;
}

// What a worker wrote into the archive: how many photos, or the error's text.
struct Escrita
{
    int fotos = 0;
    QString erro;
};

// Writes the album's stored files into a ZIP at `arquivoZip`, off the backend's thread: only
// pictures (JPEG or PNG by their content: an album entry may name any of the project's files),
// each named by its format, streamed into the archive by libzip.
Escrita gravarZip(const QString &arquivoZip, const QStringList &arquivos)
{
    ZipWriter zip;
    if (!zip.open(arquivoZip))
        return {0, zip.errorString()};
    int n = 0;
    for (const QString &local : arquivos) {
        const QString extensao = PictureDecoder::extensionOf(PictureDecoder::formatOfFile(local));
        if (extensao.isEmpty()) {
            qCWarning(lcGaleriaZip).noquote() << "Arquivo do álbum que não é foto ignorado:" << QFileInfo(local).fileName();
            continue;
        }
        ++n;
        if (zip.addFile(QStringLiteral("foto_%1.%2").arg(n, 3, 10, QLatin1Char('0')).arg(extensao), local).isEmpty())
            return {0, zip.errorString()};
    }
    if (!zip.close())
        return {0, zip.errorString()};
    // On the disk before the store names it.
    if (!privatefiles::syncFile(arquivoZip))
        return {0, QStringLiteral("não foi possível gravar o arquivo")};
    return {n, {}};
}

// How many of `arquivos` an archive holds (the pictures, as gravarZip() takes them).
int contarFotos(const QStringList &arquivos)
{
    return int(std::count_if(arquivos.begin(), arquivos.end(), [](const QString &local) {
        return !PictureDecoder::extensionOf(PictureDecoder::formatOfFile(local)).isEmpty();
    }));
}

// Builds the archive of a stored order once the job's turn has come and notifies the requester;
// never throws. True once the order is over (stored and told, or its failure told); false when
// it was left: the backend went, or the order was taken over by another runner before its
// archive was stored. Run again (`denovo`: by another process than the one that accepted it), it
// first decides again whether the requester may order the album, and takes the archive an
// earlier run stored.
QCoro::Task<bool> montarZip(QPointer<Backend> backend, PedidoArquivo ordem, Clock *clock, ArchiveOrders::StillOurs nosso, bool denovo)
{
    const QString uid = ordem.usuarioId;
    const Pedido pedido{ordem.obraId, ordem.nomeObra, ordem.lang};
    const AppLocalizations &l = catalogoDe(pedido.lang);
    QString erro;
    QString link;
    int fotos = 0;
    try {
        if (!backend)
            co_return false;
        if (denovo) {
            // Its requester may have lost the project meanwhile (removed from it, the account
            // gone): refused as the function refuses a caller without access.
            auto quem = ArchiveOrders::requester(backend, uid);
            const std::optional<Identity> requerente = co_await quem;
            if (!backend)
                co_return false;
            auto leituraObra = ObrasRepository(DataContext::withBackendRights(*backend)).read(pedido.obraId);
            const std::optional<Obra> obra = co_await leituraObra;
            if (!backend)
                co_return false;
            if (!requerente || !obra || !podePedir(*backend, *requerente, pedido.obraId, obra->toDocument(), clock->now())) {
                qCWarning(lcGaleriaZip).noquote() << "🛡️ Pedido de ZIP da galeria retomado recusado:" << uid << pedido.obraId;
                throw std::runtime_error(NaoLiberado.toStdString());
            }
        }
        // The album of the project the caller was allowed to order, read with the backend's rights.
        const AlbumRepository repositorio(DataContext::withBackendRights(*backend));
        auto leitura = repositorio.allNewestFirst(pedido.obraId);
        const QList<FotoAlbum> album = co_await leitura;
        if (!backend)
            co_return false;
        FileStore &arquivos = backend->localFiles();
        const QString destino = ArchiveOrders::archivePath(ordem, QStringLiteral("obras/%1/zips").arg(pedido.obraId), QStringLiteral("album"));
        const QString pastaDaObra = QStringLiteral("obras/") + pedido.obraId;
        QStringList enderecos; // the album's stored photos, in its order
        QStringList ids;
        for (const FotoAlbum &foto : album) {
            QString url = foto.urlOriginal.value_or(QString());
            if (url.isEmpty())
                url = foto.url;
            if (url.isEmpty())
                continue;
            enderecos.append(url);
            ids.append(foto.id);
        }
        // Only the project's own stored files, named with their current token: an album entry
        // is written by the project's team and may name any address, another project's file
        // included.
        auto busca = arquivos.localFilesIn(enderecos, pastaDaObra);
        const QList<std::optional<QString>> locais = co_await busca;
        if (!backend)
            co_return false;
        QStringList entradas; // stored files, in the album's order
        for (qsizetype i = 0; i < locais.size(); ++i) {
            if (!locais.at(i)) {
                qCWarning(lcGaleriaZip).noquote() << "Foto fora do armazenamento da obra ignorada:" << ids.at(i);
                continue;
            }
            entradas.append(*locais.at(i));
        }
        if (entradas.isEmpty())
            throw std::runtime_error(l.clientGalleryEmptyDownloadMsg().toStdString());
        // Run again, the archive an earlier run stored before it ended is this order's.
        std::optional<StorageMetadata> guardado;
        if (denovo) {
            try {
                auto busca = arquivos.metadata(destino);
                guardado = co_await busca;
            } catch (const BackendError &) {
            }
            if (!backend)
                co_return false;
        }
        if (guardado) {
            auto contagem = QtConcurrent::run(backend->backgroundJobs().workers(), contarFotos, entradas);
            fotos = co_await contagem;
            if (!backend)
                co_return false;
            link = backend->localFiles().downloadUrlFor(*guardado);
            qCInfo(lcGaleriaZip).noquote() << "ZIP da galeria já guardado por uma execução anterior:" << destino;
        } else {
            const QString arquivoZip = arquivos.stagingFile(destino);
            auto escrita = QtConcurrent::run(backend->backgroundJobs().workers(), gravarZip, arquivoZip, entradas);
            const Escrita escrito = co_await escrita;
            if (!escrito.erro.isEmpty() || escrito.fotos == 0) {
                QFile::remove(arquivoZip);
                throw std::runtime_error(escrito.erro.isEmpty() ? l.clientGalleryEmptyDownloadMsg().toStdString() : escrito.erro.toStdString());
            }
            fotos = escrito.fotos;
            // Stored only by the run that still holds the order: one taken over meanwhile is
            // another's to store.
            auto dono = nosso();
            const bool aindaNosso = co_await dono;
            if (!backend || !aindaNosso) {
                QFile::remove(arquivoZip);
                co_return false;
            }
            auto guarda = backend->localFiles().adoptFile(destino, arquivoZip, QStringLiteral("application/zip"));
            const StorageMetadata objeto = co_await guarda;
            if (!backend)
                co_return false;
            link = backend->localFiles().downloadUrlFor(objeto);
            auto varredura = StoredArchives::keepNewest(backend, QStringLiteral("obras/%1/zips").arg(pedido.obraId),
                                                        QStringLiteral("album"), backend->settings().archivesPerProject());
            co_await varredura;
            if (!backend)
                co_return false;
            qCInfo(lcGaleriaZip).noquote() << "✅ ZIP da galeria pronto:" << destino << fotos << "fotos," << objeto.size << "bytes";
        }
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
        qCWarning(lcGaleriaZip).noquote() << "❌ Erro ao gerar ZIP da galeria: " + erro;
    }
    if (!backend)
        co_return false;
    try {
        auto aviso = erro.isEmpty() ? notificar(backend, ordem.id, uid, pedido, l.galleryZipReadyTitle(),
                                                l.galleryZipReadyMsg(fotos, pedido.nomeObra), link)
                                    : notificar(backend, ordem.id, uid, pedido, l.galleryZipFailedTitle(),
                                                l.galleryZipFailedMsg(pedido.nomeObra, erro), {});
        co_await aviso;
    } catch (const std::exception &e) {
        qCWarning(lcGaleriaZip).noquote() << "❌ Erro ao notificar o ZIP da galeria: " + QString::fromUtf8(e.what());
    }
    co_return true;
}

QCoro::Task<HttpResponse> gerarZipGaleriaMassa(Backend *backend, Clock *clock, Identity caller, HttpsFunctionRequest request)
{
    if (request.method != "POST")
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Use POST."));
    Pedido pedido = Pedido::de(request.body);
    if (pedido.obraId.isEmpty() || pedido.obraId.contains(QLatin1Char('/')))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador de obra inválido."));
    if (pedido.nomeObra.isEmpty())
        pedido.nomeObra = QStringLiteral("Obra");

    // Read with the backend's rights: the access rules decide on it below.
    auto leitura = ObrasRepository(DataContext::withBackendRights(*backend)).read(pedido.obraId);
    const std::optional<Obra> obra = co_await leitura;
    // A project that does not exist is refused as another's is: the answer tells nothing of
    // projects the caller has no part in.
    if (!obra || !podePedir(*backend, caller, pedido.obraId, obra->toDocument(), clock->now())) {
        qCWarning(lcGaleriaZip).noquote() << "🛡️ Pedido de ZIP da galeria recusado:" << caller.uid << pedido.obraId;
        throw BackendError(QStringLiteral("permission-denied"), NaoLiberado);
    }
    // A place among the backend's jobs, or "resource-exhausted" (429) at once; the archive is
    // built after the acknowledgement has gone out.
    // The order is stored first, so that another process builds it should this one end before.
    BackgroundJobs::Place lugar = backend->backgroundJobs().admit(caller.uid);
    PedidoArquivo ordem;
    ordem.tipo = GaleriaZipFunction::TipoNotificacao;
    ordem.usuarioId = caller.uid;
    ordem.obraId = pedido.obraId;
    ordem.nomeObra = pedido.nomeObra;
    ordem.lang = pedido.lang;
    auto registro = ArchiveOrders::of(*backend).submit(std::move(lugar), std::move(ordem));
    co_await registro;
    co_return HttpResponse::json(QJsonObject{{QStringLiteral("result"), QJsonObject{{QStringLiteral("status"), QStringLiteral("aceito")}}}});
}

} // namespace

void GaleriaZipFunction::registerOn(Backend &backend)
{
    FunctionRegistry &registry = backend.functions();
    if (registry.hasHttps(Nome))
        return;
    Backend *b = &backend;
    Clock *clock = &backend.clock();
    ArchiveOrders::of(backend).addBuilder(TipoNotificacao,
                                          [clock](QPointer<Backend> alvo, PedidoArquivo ordem, ArchiveOrders::StillOurs nosso, bool denovo) {
                                              return montarZip(std::move(alvo), std::move(ordem), clock, std::move(nosso), denovo);
                                          });
    registry.addHttps(Nome, [b, clock](Identity caller, HttpsFunctionRequest request) {
        return gerarZipGaleriaMassa(b, clock, std::move(caller), std::move(request));
    });
}

} // namespace vindral
