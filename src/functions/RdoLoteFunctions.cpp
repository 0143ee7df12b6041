#include "functions/RdoLoteFunctions.h"

#include "backend/Backend.h"
#include "backend/docdb/Database.h"
#include "backend/docdb/FieldValue.h"
#include "backend/storage/FileStore.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "models/Obra.h"
#include "domain/diarios/Rdo.h"
#include "models/RdoLista.h"
#include "pdf/PdfCommons.h"
#include "pdf/RdoPdfService.h"
#include "services/ErrorMessage.h"
#include "services/PictureDecoder.h"
#include "utils/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <stdexcept>

namespace vindral {

Q_LOGGING_CATEGORY(lcRdoLote, "vindral.reports.batch")

namespace {

// The longest side a report photo is decoded to: about 200 dots per inch over the widest box a
// report page gives a photo, so the archive is not made of 12-megapixel pictures drawn small.
constexpr int LadoMaximoFoto = 1600;
// More reports than a person selects by hand is a malformed request.
constexpr int MaxRelatorios = 500;

struct Pedido
{
    QString obraId;
    QString nomeObra;
    QStringList ids;
    QString lang;
};

QString textoOuVazio(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString ? v.toString() : QString();
}

Pedido lerPedido(const HttpsFunctionRequest &request)
{
    if (request.method != "POST")
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Use POST."));
    const QVariantMap dados = request.body.toMap().value(QStringLiteral("data")).toMap();
    Pedido p;
    p.obraId = textoOuVazio(dados.value(QStringLiteral("obraId")));
    p.nomeObra = textoOuVazio(dados.value(QStringLiteral("nomeObra")));
    p.lang = textoOuVazio(dados.value(QStringLiteral("lang")));
    if (p.obraId.isEmpty() || p.obraId.contains(QLatin1Char('/')))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador de obra inválido."));
    const QVariant lista = dados.value(QStringLiteral("rdosSelecionados"));
    if (lista.metaType().id() != QMetaType::QVariantList || lista.toList().isEmpty() || lista.toList().size() > MaxRelatorios)
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Lista de relatórios inválida."));
    for (const QVariant &v : lista.toList()) {
        const QString id = textoOuVazio(v);
        if (id.isEmpty() || id.contains(QLatin1Char('/')))
            throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador de relatório inválido."));
        if (!p.ids.contains(id))
            p.ids.append(id);
    }
    return p;
}

// "pt", "en", "es" to the catalogue of its first locale; anything else Portuguese.
const AppLocalizations &catalogoDe(const QString &lang)
{
    if (lang == QLatin1String("en"))
        return SupportedLocales::catalogueFor(QStringLiteral("en_US"));
    if (lang == QLatin1String("es"))
        return SupportedLocales::catalogueFor(QStringLiteral("es_MX"));
    return SupportedLocales::catalogueFor(QStringLiteral("pt_BR"));
}

// The addresses of a report's photos the function may read: download addresses of this file
// store only; a path of a photo kept on the writer's machine names nothing here.
QStringList enderecosDasFotos(const QVariant &fotos)
{
    QStringList lista;
    if (fotos.metaType().id() != QMetaType::QVariantList)
        return lista;
    for (const QVariant &e : fotos.toList()) {
        QString endereco;
        if (e.metaType().id() == QMetaType::QString) {
            endereco = e.toString();
        } else if (e.metaType().id() == QMetaType::QVariantMap) {
            const QVariantMap m = e.toMap();
            for (const QString &chave : {Rdo::Chave::urlOriginal, Rdo::Chave::urlThumb, Rdo::Chave::url}) {
                endereco = textoOuVazio(m.value(chave)).trimmed();
                if (!endereco.isEmpty() && endereco != QLatin1String("null"))
                    break;
                endereco.clear();
            }
        }
        endereco = endereco.trimmed();
        if (endereco.startsWith(QLatin1String("http")))
            lista.append(endereco);
    }
    return lista;
}

QStringList atividadesDe(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QString)
        return {v.toString()};
    QStringList lista;
    for (const QVariant &e : v.toList()) {
        if (e.metaType().id() == QMetaType::QVariantMap)
            lista << textoOuVazio(e.toMap().value(QStringLiteral("descricao")));
        else if (e.metaType().id() == QMetaType::QString)
            lista << e.toString();
    }
    return lista;
}

// The bytes of a stored object inside `pasta` named by one of the store's own download
// addresses with its current token; none for anything else. The addresses come from documents
// the project's team writes, so one naming another project's file (even with its token) is not
// followed.
QCoro::Task<std::optional<QByteArray>> lerDoArmazenamento(FileStore *arquivos, QString endereco, QString pasta)
{
    const std::optional<StorageMetadata> objeto = arquivos->objectIn(endereco, pasta);
    if (!objeto)
        co_return std::nullopt;
    try {
        auto bytes = arquivos->getData(objeto->fullPath);
        co_return co_await bytes;
    } catch (const std::exception &e) {
        qCDebug(lcRdoLote) << "report image not read:" << e.what();
    }
    co_return std::nullopt;
}

// The local file of a stored object inside `pasta` named by one of the store's own download
// addresses with its current token (see lerDoArmazenamento); none for anything else or when the
// file is not there. The workers read it themselves: the backend's thread only resolves names.
std::optional<QString> arquivoDoArmazenamento(FileStore &arquivos, const QString &endereco, const QString &pasta)
{
    const std::optional<StorageMetadata> objeto = arquivos.objectIn(endereco, pasta);
    if (!objeto)
        return std::nullopt;
    try {
        const QString local = arquivos.localFile(objeto->fullPath);
        if (QFileInfo(local).isFile())
            return local;
    } catch (const BackendError &e) {
        qCDebug(lcRdoLote) << "report image not found:" << e.message();
    }
    return std::nullopt;
}

QImage decodificar(const QByteArray &bytes)
{
    PictureDecoder::Result r = PictureDecoder::decode(bytes, QSize(LadoMaximoFoto, LadoMaximoFoto));
    if (!r)
        qCWarning(lcRdoLote).noquote() << "Imagem do relatório recusada:" << r.error;
    return std::move(r.image);
}

// A stored image decoded at the size it is drawn; null when it cannot be read or decoded.
QImage decodificarArquivo(const QString &arquivo)
{
    PictureDecoder::Result r = PictureDecoder::decodeFile(arquivo, QSize(LadoMaximoFoto, LadoMaximoFoto));
    if (!r)
        qCWarning(lcRdoLote).noquote() << "Imagem do relatório recusada:" << r.error;
    return std::move(r.image);
}

// What one report's PDF is built from: its texts and the stored files of its images, resolved in
// the backend's thread.
struct Entrada
{
    RdoPdfService::Relatorio relatorio;
    QStringList fotos;
    QString assinatura;
};

// Reads and decodes the images and builds the PDF into `destino`, off the backend's thread. The
// error's text, or empty when the PDF was written.
QString montarPdf(const PdfDocument::Cabecalho &cabecalho, const Entrada &e, const AppLocalizations &t, const QString &destino)
{
    try {
        QList<QImage> fotos;
        for (const QString &f : e.fotos)
            fotos.append(decodificarArquivo(f));
        const QImage assinatura = e.assinatura.isEmpty() ? QImage() : decodificarArquivo(e.assinatura);
        const QByteArray bytes = RdoPdfService::montar(cabecalho, e.relatorio, fotos, assinatura, t).montar();
        QFile f(destino);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
            return QStringLiteral("não foi possível gravar o PDF");
        return {};
    } catch (const std::exception &erro) {
        return errorMessage(erro);
    }
}

// Stores the PDFs (name in the archive, file) in a ZIP at `arquivoZip`, off the backend's thread:
// libzip streams the files into it. The error's text, or empty.
QString gravarZip(const QString &arquivoZip, const QList<std::pair<QString, QString>> &entradas)
{
    ZipWriter zip;
    if (!zip.open(arquivoZip))
        return zip.errorString();
    for (const auto &[nome, arquivo] : entradas) {
        if (zip.addFile(nome, arquivo).isEmpty())
            return zip.errorString();
    }
    return zip.close() ? QString() : zip.errorString();
}

QCoro::Task<PdfDocument::Cabecalho> cabecalhoDe(Backend *backend, QString uid, QString nomeObra, const AppLocalizations &t)
{
    PdfDocument::Cabecalho c;
    c.titulo = t.pdfRdoTitle();
    c.manchete = nomeObra;
    c.rotuloPagina = t.pdfPage();
    c.rotuloDe = t.pdfOf();
    auto leitura = backend->adminDb().doc(QStringLiteral("usuarios/") + uid).get();
    const docdb::DocumentSnapshot usuario = co_await leitura;
    const QVariantMap u = usuario.exists() ? usuario.data() : QVariantMap();
    const QString nome = textoOuVazio(u.value(QStringLiteral("nome")));
    const QString empresa = textoOuVazio(u.value(QStringLiteral("empresa")));
    QString rodape = textoOuVazio(u.value(QStringLiteral("config")).toMap().value(QStringLiteral("texto_rodape")));
    if (rodape.isEmpty())
        rodape = textoOuVazio(u.value(QStringLiteral("texto_rodape")));
    c.gestor = nome;
    c.empresa = empresa.isEmpty() ? nome : empresa;
    c.rodape = rodape.isEmpty() ? c.empresa : rodape;
    const QString logo = textoOuVazio(u.value(QStringLiteral("logo_empresa_url")));
    if (!logo.isEmpty()) {
        // The logo is the caller's own, in their folder ("usuarios/{uid}/branding").
        auto bytes = lerDoArmazenamento(&backend->localFiles(), logo, QStringLiteral("usuarios/") + uid);
        if (const std::optional<QByteArray> b = co_await bytes)
            c.logo = decodificar(*b);
    }
    co_return c;
}

QCoro::Task<> notificar(QPointer<Backend> backend, QString uid, QString obraId, QString titulo, QString mensagem, QString link)
{
    if (!backend)
        co_return;
    QVariantMap n{{QStringLiteral("usuario_id"), uid},
                  {QStringLiteral("obra_id"), obraId},
                  {QStringLiteral("titulo"), titulo},
                  {QStringLiteral("mensagem"), mensagem},
                  {QStringLiteral("tipo"), QStringLiteral("rdo_lote")},
                  {QStringLiteral("lida"), false},
                  {QStringLiteral("data"), docdb::FieldValue::serverTimestamp()},
                  {QStringLiteral("data_criacao"), docdb::FieldValue::serverTimestamp()}};
    if (!link.isEmpty())
        n.insert(QStringLiteral("link_acao"), link);
    auto escrita = backend->adminDb().collection(QStringLiteral("notificacoes")).add(n);
    co_await escrita;
}

// The build after the acknowledgement: the PDFs, the archive in the file store, the notification.
QCoro::Task<> construir(QPointer<Backend> backend, Identity caller, Pedido pedido, QVariantMap obra)
{
    const AppLocalizations &t = catalogoDe(pedido.lang);
    const QString nomeObra = pedido.nomeObra.isEmpty() ? textoOuVazio(obra.value(Obra::Chave::nome)) : pedido.nomeObra;
    QString falha;
    try {
        if (!backend)
            co_return;
        // A process that cannot draw text fails the export here instead of aborting in Qt.
        if (const QString motivo = PdfDocument::semTexto(); !motivo.isEmpty())
            throw std::runtime_error(motivo.toStdString());
        // The frame's fonts are loaded here, before the workers draw with them.
        PdfCommons::fontRegular(10);
        auto leituraCab = cabecalhoDe(backend, caller.uid, nomeObra, t);
        const PdfDocument::Cabecalho cabecalho = co_await leituraCab;
        const QString cliente = textoOuVazio(obra.value(Obra::Chave::cliente));
        const QVariant progressoObra = obra.value(Obra::Chave::progresso);
        const QString progresso = QString::number(progressoObra.toDouble() * 100.0, 'f', 1);

        const QString pastaDaObra = QStringLiteral("obras/") + pedido.obraId;
        QTemporaryDir pasta;
        if (!pasta.isValid())
            throw std::runtime_error("sem pasta temporária");

        // Every report is read first (texts here, its images' stored files only named); then all
        // are drawn at once on the workers, each reading and decoding its own images and writing
        // its PDF, as a plain program would hand them to a thread pool.
        QList<Entrada> entradas;
        QList<QString> nomes;
        for (const QString &id : std::as_const(pedido.ids)) {
            if (!backend)
                co_return;
            auto leitura = backend->adminDb().doc(Rdo::colecao(pedido.obraId) + QLatin1Char('/') + id).get();
            const docdb::DocumentSnapshot doc = co_await leitura;
            if (!backend)
                co_return;
            if (!doc.exists())
                throw std::runtime_error(QStringLiteral("relatório %1 não encontrado").arg(id).toStdString());
            const QVariantMap d = doc.data();
            Entrada e;
            RdoPdfService::Relatorio &r = e.relatorio;
            r.data = Obra::data(d.value(Rdo::Chave::data)).value_or(QDateTime());
            r.assinaturaNome = textoOuVazio(d.value(Rdo::Chave::assinaturaNome));
            r.atividades = atividadesDe(d.value(Rdo::Chave::atividades));
            r.cliente = cliente;
            r.clima = RdoLista::climaDe(d);
            r.equipe = d.value(Rdo::Chave::equipePresente).toList();
            r.incluirEfetivo = true;
            r.fotosPorPagina = 2;
            r.maoObra = d.value(Rdo::Chave::maoObra).toMap();
            r.nomeObra = nomeObra;
            r.observacoes = textoOuVazio(d.value(Rdo::Chave::observacoes));
            r.progresso = progresso;
            FileStore &arquivos = backend->localFiles();
            for (const QString &f : enderecosDasFotos(d.value(Rdo::Chave::fotos))) {
                if (e.fotos.size() >= RdoPdfService::MaxFotos)
                    break;
                if (const std::optional<QString> local = arquivoDoArmazenamento(arquivos, f, pastaDaObra)) {
                    e.fotos.append(*local);
                    r.fotos.append(f);
                }
            }
            const QString assinatura = textoOuVazio(d.value(Rdo::Chave::assinaturaUrl));
            if (!assinatura.isEmpty())
                e.assinatura = arquivoDoArmazenamento(arquivos, assinatura, pastaDaObra).value_or(QString());
            nomes.append(RdoPdfService::nomeSugerido(r.data.isValid() ? r.data : QDateTime::currentDateTime()));
            entradas.append(std::move(e));
        }
        QList<QFuture<QString>> pdfs;
        QList<std::pair<QString, QString>> noZip; // name in the archive, PDF file
        for (qsizetype i = 0; i < entradas.size(); ++i) {
            const QString arquivo = pasta.filePath(QStringLiteral("%1.pdf").arg(i));
            noZip.append({nomes.at(i), arquivo});
            pdfs.append(QtConcurrent::run([cabecalho, e = entradas.at(i), &t, arquivo] { return montarPdf(cabecalho, e, t, arquivo); }));
        }
        entradas.clear();
        // Every worker is awaited before anything fails, so none writes into a folder removed.
        QString falhaPdf;
        for (QFuture<QString> &pdf : pdfs) {
            const QString erro = co_await pdf;
            if (falhaPdf.isEmpty())
                falhaPdf = erro;
        }
        if (!falhaPdf.isEmpty())
            throw std::runtime_error(falhaPdf.toStdString());
        if (!backend)
            co_return;

        // The archive is written by a worker straight into the file store's own folder, then
        // adopted there without a copy.
        const QString caminho = QStringLiteral("obras/%1/exportacoes/rdos_%2.zip")
                                    .arg(pedido.obraId)
                                    .arg(QDateTime::currentMSecsSinceEpoch());
        const QString arquivoZip = backend->localFiles().stagingFile(caminho);
        auto escrita = QtConcurrent::run([arquivoZip, noZip] { return gravarZip(arquivoZip, noZip); });
        const QString erroZip = co_await escrita;
        if (!erroZip.isEmpty() || !backend) {
            QFile::remove(arquivoZip);
            if (!erroZip.isEmpty())
                throw std::runtime_error(erroZip.toStdString());
            co_return;
        }
        auto envio = backend->localFiles().adoptFile(caminho, arquivoZip, QStringLiteral("application/zip"));
        const StorageMetadata meta = co_await envio;
        if (!backend)
            co_return;
        const QString link = backend->localFiles().downloadUrlFor(meta);
        auto aviso = notificar(backend, caller.uid, pedido.obraId, t.rdoBatchNotifTitle(),
                               t.rdoBatchNotifReady(int(pedido.ids.size()), nomeObra), link);
        co_await aviso;
        qCInfo(lcRdoLote).noquote() << QStringLiteral("Exportação em lote da obra %1: %2 RDOs em %3.")
                                           .arg(pedido.obraId)
                                           .arg(pedido.ids.size())
                                           .arg(caminho);
    } catch (const std::exception &e) {
        falha = errorMessage(e);
    }
    if (falha.isEmpty())
        co_return;
    qCWarning(lcRdoLote).noquote() << QStringLiteral("Erro na exportação em lote: ") + falha;
    try {
        auto aviso = notificar(backend, caller.uid, pedido.obraId, t.rdoBatchNotifFailedTitle(),
                               t.rdoBatchNotifFailed(nomeObra, falha), QString());
        co_await aviso;
    } catch (const std::exception &e2) {
        qCWarning(lcRdoLote).noquote() << QStringLiteral("Erro ao notificar a falha da exportação: ") + errorMessage(e2);
    }
}

QCoro::Task<HttpResponse> exportar(Backend *backend, Identity caller, HttpsFunctionRequest request)
{
    if (caller.uid.isEmpty())
        throw BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Entre para exportar os relatórios."));
    const Pedido pedido = lerPedido(request);
    const docdb::Database db = backend->adminDb();
    auto leitura = db.doc(Obra::caminho(pedido.obraId)).get();
    const docdb::DocumentSnapshot obra = co_await leitura;
    // The report list's own rule: the owner, or a member whose function is exactly
    // "Engenheiro (Admin)" (matched by a verified address only). A project that does not exist is
    // refused alike: the answer tells nothing of projects the caller has no part in.
    const bool dono = obra.exists() && obra.data().value(QStringLiteral("usuario_id")) == QVariant(caller.uid);
    if (!obra.exists() || (!dono && (!caller.emailVerified || RdoLista::acessoRestrito(obra.data(), caller.uid, caller.email))))
        throw BackendError(QStringLiteral("permission-denied"),
                           QStringLiteral("A exportação em lote é exclusiva do proprietário e dos engenheiros da obra."));
    for (const QString &id : pedido.ids) {
        auto relatorio = db.doc(Rdo::colecao(pedido.obraId) + QLatin1Char('/') + id).get();
        const docdb::DocumentSnapshot r = co_await relatorio;
        if (!r.exists())
            throw BackendError(QStringLiteral("not-found"), QStringLiteral("O relatório %1 não é desta obra.").arg(id));
    }
    construir(QPointer<Backend>(backend), caller, pedido, obra.data());
    co_return HttpResponse::json(QJsonObject{{QStringLiteral("result"), QJsonObject{{QStringLiteral("status"), QStringLiteral("processando")}}}});
}

} // namespace

QUrl RdoLoteFunctions::endereco(const QUrl &baseServidor)
{
    QUrl url = baseServidor;
    url.setPath(QLatin1String(FunctionRegistry::defaultPrefix) + QLatin1Char('/') + ExportarRdos);
    return url;
}

void RdoLoteFunctions::registerOn(Backend &backend)
{
    FunctionRegistry &registry = backend.functions();
    Backend *b = &backend;
    registry.addHttps(ExportarRdos, [b](Identity caller, HttpsFunctionRequest request) {
        return exportar(b, std::move(caller), std::move(request));
    });
}

} // namespace vindral
