/*
 * Runs the client's ZIP order as one coroutine that moves from dialog to dialog. solicitarZipNuvem
 * counts the album under a loading dialog, asks for confirmation, writes the audit record and then
 * awaits dispararCloudFunction, which turns each failure it catches into text instead of throwing.
 * The screen may go away during any wait, so the flow holds it in a QPointer and tests it again
 * before going on. The services are held by shared pointer for the whole run, which lets the
 * loading dialog be closed even when the screen has gone.
 */
#include "screens/area_cliente/tabs/galeria/logic/GaleriaDownloadActions.h"

#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/HttpsFunctions.h"
#include "domain/album/AlbumRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "models/TextoDe.h"
#include "widgets/ScreenState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "services/ErrorMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcGaleriaDownload, "vindral.client.gallery.zip")

QUrl GaleriaDownloadActions::carregandoUrl() { return moduleUrl(u"widgets/ModalCarregando.qml"); }
QUrl GaleriaDownloadActions::avisoUrl() { return moduleUrl(u"screens/area_cliente/tabs/galeria/logic/ModalAvisoZip.qml"); }
QUrl GaleriaDownloadActions::confirmacaoUrl() { return moduleUrl(u"screens/area_cliente/tabs/galeria/logic/ModalConfirmacaoZip.qml"); }
QUrl GaleriaDownloadActions::ordemEnviadaUrl() { return moduleUrl(u"screens/area_cliente/tabs/galeria/logic/ModalOrdemEnviada.qml"); }

QCoro::Task<std::optional<QString>> GaleriaDownloadActions::dispararCloudFunction(ScreenState *tela, QString lang, QString nomeObra,
                                                                                  QString obraId)
{
    // Read before the first wait; the screen is not touched after this line, so it may be
    // destroyed while the request runs.
    const std::shared_ptr<const AppServices> s = tela ? tela->services() : nullptr;
    // The word is returned as the error text, so the caller shows it like any other refusal.
    if (!s || !s->data || !HttpsFunctions(s->data).signedIn())
        co_return QStringLiteral("unauthenticated");
    const HttpsFunctions funcoes(s->data);
    try {
        auto envio = funcoes.post(QStringLiteral("gerarZipGaleriaMassa"),
                                  {{QStringLiteral("obraId"), obraId}, {QStringLiteral("nomeObra"), nomeObra}, {QStringLiteral("lang"), lang}},
                                  PrazoPedidoMs);
        const HttpsFunctions::Answer resposta = co_await envio;
        if (resposta.status != 200) {
            // A body that is not JSON, or lacks error.message, gives an empty string at the end of
            // this chain rather than an exception.
            const QString mensagem =
                QJsonDocument::fromJson(resposta.body).object().value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString();
            // Caught by the handler below, which gives refusals and transport failures one path.
            // Status 403 with the message "denied" becomes "403 denied"; without a message,
            // trimming leaves "403".
            throw std::runtime_error(QStringLiteral("%1 %2").arg(resposta.status).arg(mensagem).trimmed().toStdString());
        }
        qCInfo(lcGaleriaDownload).noquote() << "Ordem de ZIP da Galeria processada com sucesso no backend.";
        co_return std::nullopt;
    } catch (const std::exception &e) {
        qCWarning(lcGaleriaDownload).noquote() << "Conexão de background finalizada ou interrompida: " + errorMessage(e);
        co_return errorMessage(e);
    }
}

QCoro::Task<> GaleriaDownloadActions::solicitarZipNuvem(ScreenState *telaDada, Obra obra, QString obraId)
{
    const QPointer<ScreenState> tela(telaDada);
    if (!tela || !tela->services() || !tela->services()->data || !tela->services()->data->available())
        co_return;
    const std::shared_ptr<const AppServices> s = tela->services();
    const AppLocalizations &l = tela->catalogue();
    // The language alone goes to the backend: "pt_BR" becomes "pt".
    const QString lang = l.localeName().section(QLatin1Char('_'), 0, 0);
    const QString nomeObra = textoDe(obra.valor(Obra::Chave::nome)).isEmpty() ? QStringLiteral("Obra") : textoDe(obra.valor(Obra::Chave::nome));
    DialogHost *dialogos = s->dialogs;
    // An id of 0 and a dialog that is already closed are both passed over, so this can be called
    // after each wait without asking what happened meanwhile.
    const auto fechar = [dialogos](int id) {
        if (id && dialogos->isOpen(id))
            dialogos->close(id);
    };

    // Not awaited: the loading dialog stays up while the flow goes on. Its id must be taken
    // straight after opening, before any wait could put another dialog on top.
    dialogos->open(carregandoUrl(), {}, DialogHost::Modal, false);
    int carregando = dialogos->topId();
    int quantidade = 0;
    qint64 estimativa = 0;
    try {
        const AlbumRepository repositorio(s->data);
        auto leitura = repositorio.all(obraId);
        const QList<FotoAlbum> album = co_await leitura;
        quantidade = int(album.size());
        estimativa = FotoAlbum::tamanhoEstimado(album);
    } catch (const std::exception &e) {
        qCWarning(lcGaleriaDownload).noquote() << "Erro ao contar fotos para o modal: " + errorMessage(e);
        // A failed count takes the same path as an empty album, so no order goes out without a
        // known number of photos.
        quantidade = 0;
    }
    // Comes before the screen test, otherwise leaving the screen during the read would leave the
    // loading dialog open.
    fechar(carregando);
    if (!tela || !tela->stillShown())
        co_return;
    if (quantidade == 0) {
        auto aviso = dialogos->open(avisoUrl(), {{QStringLiteral("titulo"), l.clientGalleryEmptyDownloadTitle()},
                                                 {QStringLiteral("mensagem"), l.clientGalleryEmptyDownloadMsg()}});
        co_await aviso;
        co_return;
    }
    const QString tamanho = FotoAlbum::formatarBytes(estimativa);
    auto pergunta = dialogos->open(confirmacaoUrl(), {{QStringLiteral("titulo"), l.clientGalleryDownloadConfirmTitle()},
                                                      {QStringLiteral("mensagem"), l.clientGalleryDownloadConfirmMsg(quantidade, tamanho)},
                                                      {QStringLiteral("confirmar"), l.clientGalleryDownloadConfirmBtn()}});
    const QVariant resposta = co_await pergunta;
    // Only a value of true goes on. Anything else, an invalid QVariant included, ends the flow
    // with no audit record and no order.
    if (resposta != QVariant(true) || !tela || !tela->stillShown())
        co_return;

    // Recorded after the confirmation but before the request, so the record stands for the order
    // asked for, even if the backend then refuses it.
    auto registro = s->registrarAcao(QStringLiteral("Fotos: %1 (%2)").arg(quantidade).arg(tamanho), obraId,
                                     TipoAcaoAuditoria, ArquivoAuditoria);
    co_await registro;
    if (!tela || !tela->stillShown())
        co_return;

    dialogos->open(carregandoUrl(), {}, DialogHost::Modal, false);
    carregando = dialogos->topId();
    // The loading dialog covers this whole wait, which PrazoPedidoMs allows to last 900000 ms, or
    // 15 minutes.
    auto envio = dispararCloudFunction(tela, lang, nomeObra, obraId);
    const std::optional<QString> erro = co_await envio;
    fechar(carregando);
    if (!tela || !tela->stillShown())
        co_return;
    // No value means success here; a value is the error text for the notice below.
    if (!erro) {
        dialogos->open(ordemEnviadaUrl());
        co_return;
    }
    auto aviso = dialogos->open(avisoUrl(), {{QStringLiteral("titulo"), l.galleryZipFailedTitle()},
                                             {QStringLiteral("mensagem"), l.galleryZipOrderFailed(*erro)}});
    co_await aviso;
}

} // namespace vindral
