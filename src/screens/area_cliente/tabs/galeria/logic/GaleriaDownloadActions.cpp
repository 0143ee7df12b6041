#include "screens/area_cliente/tabs/galeria/logic/GaleriaDownloadActions.h"

#include "backend/Backend.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "core/Timeout.h"
#include "l10n/AppLocalizations.h"
#include "models/FotoAlbum.h"
#include "models/Obra.h"
#include "models/TextoDe.h"
#include "screens/ControladorTela.h"
#include "services/AppContext.h"
#include "services/AppServices.h"
#include "services/AuditoriaService.h"
#include "services/DialogHost.h"
#include "services/TextoDoErro.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <QCoroNetworkReply>

namespace vindral {

Q_LOGGING_CATEGORY(lcGaleriaDownload, "vindral.client.gallery.zip")

namespace {

struct DeleteLater
{
    void operator()(QObject *o) const { o->deleteLater(); }
};

QCoro::Task<QByteArray> postar(QUrl endereco, QByteArray token, QByteArray corpo, std::shared_ptr<int> status)
{
    QNetworkAccessManager rede;
    QNetworkRequest pedido(endereco);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    pedido.setRawHeader("Authorization", "Bearer " + token);
    std::unique_ptr<QNetworkReply, DeleteLater> resposta(rede.post(pedido, corpo));
    co_await resposta.get();
    *status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (*status == 0)
        throw std::runtime_error(resposta->errorString().toStdString());
    co_return resposta->readAll();
}

} // namespace

QUrl GaleriaDownloadActions::carregandoUrl() { return moduleUrl(u"widgets/ModalCarregando.qml"); }
QUrl GaleriaDownloadActions::avisoUrl() { return moduleUrl(u"screens/area_cliente/tabs/galeria/logic/ModalAvisoZip.qml"); }
QUrl GaleriaDownloadActions::confirmacaoUrl() { return moduleUrl(u"screens/area_cliente/tabs/galeria/logic/ModalConfirmacaoZip.qml"); }
QUrl GaleriaDownloadActions::ordemEnviadaUrl() { return moduleUrl(u"screens/area_cliente/tabs/galeria/logic/ModalOrdemEnviada.qml"); }

QString GaleriaDownloadActions::enderecoFuncoes(ControladorTela *tela)
{
    Backend *b = tela ? tela->backend() : nullptr;
    if (!b)
        return {};
    const QString configurado = b->settings().string(QStringLiteral("functions_base_url")).trimmed();
    QString base = configurado.isEmpty() ? b->files().baseUrl().toString(QUrl::FullyEncoded) + QStringLiteral("/functions") : configurado;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QCoro::Task<std::optional<QString>> GaleriaDownloadActions::dispararCloudFunction(ControladorTela *tela, QString lang, QString nomeObra,
                                                                                  QString obraId)
{
    Backend *b = tela ? tela->backend() : nullptr;
    if (!b || !b->auth().currentUser())
        co_return QStringLiteral("unauthenticated");
    const QUrl endereco(enderecoFuncoes(tela) + QStringLiteral("/gerarZipGaleriaMassa"));
    Clock &clock = b->clock();
    try {
        auto pedidoToken = b->auth().getIdToken(true);
        const QString token = co_await pedidoToken;
        const QByteArray corpo = QJsonDocument::fromVariant(QVariantMap{
                                                                {QStringLiteral("data"),
                                                                 QVariantMap{{QStringLiteral("obraId"), obraId},
                                                                             {QStringLiteral("nomeObra"), nomeObra},
                                                                             {QStringLiteral("lang"), lang}}}})
                                     .toJson(QJsonDocument::Compact);
        auto status = std::make_shared<int>(0);
        auto envio = withTimeout(clock, postar(endereco, token.toUtf8(), corpo, status), PrazoPedidoMs);
        const std::optional<QByteArray> resposta = co_await envio;
        if (!resposta)
            throw std::runtime_error("tempo esgotado");
        if (*status != 200) {
            const QString mensagem =
                QJsonDocument::fromJson(*resposta).object().value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString();
            throw std::runtime_error(QStringLiteral("%1 %2").arg(*status).arg(mensagem).trimmed().toStdString());
        }
        qCInfo(lcGaleriaDownload).noquote() << "Ordem de ZIP da Galeria processada com sucesso no backend.";
        co_return std::nullopt;
    } catch (const std::exception &e) {
        qCWarning(lcGaleriaDownload).noquote() << "Conexão de background finalizada ou interrompida: " + textoDoErro(e);
        co_return textoDoErro(e);
    }
}

QCoro::Task<> GaleriaDownloadActions::solicitarZipNuvem(ControladorTela *telaDada, QVariantMap obra, QString obraId)
{
    const QPointer<ControladorTela> tela(telaDada);
    if (!tela || !tela->services() || !tela->backend())
        co_return;
    const std::shared_ptr<const AppServices> s = tela->services();
    const AppLocalizations &l = tela->catalogo();
    const QString lang = l.localeName().section(QLatin1Char('_'), 0, 0);
    const QString nomeObra = textoDe(obra.value(Obra::Chave::nome)).isEmpty() ? QStringLiteral("Obra") : textoDe(obra.value(Obra::Chave::nome));
    DialogHost *dialogos = s->dialogs;
    const auto fechar = [dialogos](int id) {
        if (id && dialogos->isOpen(id))
            dialogos->close(id);
    };

    dialogos->open(carregandoUrl(), {}, DialogHost::Modal, false);
    int carregando = dialogos->topId();
    int quantidade = 0;
    qint64 estimativa = 0;
    try {
        auto leitura = tela->backend()->db().collection(Obra::caminhoSub(obraId, Obra::Sub::album)).get();
        const docdb::QuerySnapshot album = co_await leitura;
        quantidade = int(album.size());
        QList<QVariantMap> docs;
        for (const docdb::DocumentSnapshot &d : album.docs())
            docs << d.data();
        estimativa = FotoAlbum::tamanhoEstimado(docs);
    } catch (const std::exception &e) {
        qCWarning(lcGaleriaDownload).noquote() << "Erro ao contar fotos para o modal: " + textoDoErro(e);
        quantidade = 0;
    }
    fechar(carregando);
    if (!tela || !tela->aindaMostrada())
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
    if (resposta != QVariant(true) || !tela || !tela->aindaMostrada())
        co_return;

    auto registro = AuditoriaService::instance(*tela->app())
                        .registrarDownload(QStringLiteral("Fotos: %1 (%2)").arg(quantidade).arg(tamanho), ArquivoAuditoria, obraId,
                                           TipoAcaoAuditoria);
    co_await registro;
    if (!tela || !tela->aindaMostrada())
        co_return;

    dialogos->open(carregandoUrl(), {}, DialogHost::Modal, false);
    carregando = dialogos->topId();
    auto envio = dispararCloudFunction(tela, lang, nomeObra, obraId);
    const std::optional<QString> erro = co_await envio;
    fechar(carregando);
    if (!tela || !tela->aindaMostrada())
        co_return;
    if (!erro) {
        dialogos->open(ordemEnviadaUrl());
        co_return;
    }
    auto aviso = dialogos->open(avisoUrl(), {{QStringLiteral("titulo"), l.galleryZipFailedTitle()},
                                             {QStringLiteral("mensagem"), l.galleryZipOrderFailed(*erro)}});
    co_await aviso;
}

} // namespace vindral
