#include "functions/RdoLoteFunctions.h"

#include "backend/ArchiveAccess.h"
#include "backend/Backend.h"
#include "backend/functions/BackgroundJobs.h"
#include "backend/PrivateFiles.h"
#include "backend/storage/FileStore.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "models/Obra.h"
#include "domain/DataContext.h"
#include "domain/DocumentFields.h"
#include "domain/conta/UsuariosRepository.h"
#include "domain/diarios/DiariosRepository.h"
#include "domain/diarios/Rdo.h"
#include "domain/diarios/RdoArmazenado.h"
#include "domain/notificacoes/NotificacoesRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "models/RdoLista.h"
#include "pdf/PdfCommons.h"
#include "pdf/RdoPdfService.h"
#include "services/ErrorMessage.h"
#include "functions/ArchiveOrders.h"
#include "functions/StoredArchives.h"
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

// The refusal of a caller who may not export the reports (also the failure of an order run again
// for a requester who lost that right).
const QString SoDonoEEngenheiros = QStringLiteral("A exportação em lote é exclusiva do proprietário e dos engenheiros da obra.");

// The stored orders' kind (and the notification's).
const QString TipoPedido = QStringLiteral("rdo_lote");

// The longest side the logo and the signature are decoded to (they are drawn small); a photo is
// decoded at the size it is drawn.
constexpr int LadoMaximoImagem = 1600;
// More reports than a person selects by hand is a malformed request.
constexpr int MaxRelatorios = 500;
// What one report may put into its PDF, whatever its document holds: each text (observations, an
// activity, a name) at most this many characters, and at most so many activities, team members
// and extra workers. Several pages of text each; a document written with megabytes of text builds
// a PDF of the same few pages instead of holding gigabytes while it lays them out.
constexpr qsizetype MaxCaracteresTexto = 10000;
constexpr qsizetype MaxCaracteresNome = 200;
constexpr qsizetype MaxItensLista = 200;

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

// The text cut at `maximo` characters (marked with an ellipsis) when longer.
QString limitado(const QString &texto, qsizetype maximo)
{
    if (texto.size() <= maximo)
        return texto;
    qsizetype corte = maximo - 1;
    if (texto.at(corte - 1).isHighSurrogate())
        --corte;
    return texto.left(corte) + QChar(0x2026);
}

// A team list of the report, its entries' names and roles bounded.
QList<PresencaRdo> equipeLimitada(const QList<PresencaRdo> &equipe)
{
    QList<PresencaRdo> lista;
    for (PresencaRdo p : equipe) {
        if (lista.size() >= MaxItensLista)
            break;
        for (std::optional<QString> *texto : {&p.nome, &p.cargo})
            if (*texto)
                **texto = limitado(**texto, MaxCaracteresNome);
        lista.append(std::move(p));
    }
    return lista;
}

// The extra workers of the report (role and count), bounded.
QList<CargoArmazenado> maoObraLimitada(QList<CargoArmazenado> mao)
{
    if (mao.size() > MaxItensLista)
        mao.resize(MaxItensLista);
    for (CargoArmazenado &c : mao) {
        c.cargo = limitado(c.cargo, MaxCaracteresNome);
        c.texto = limitado(c.texto, MaxCaracteresNome);
    }
    return mao;
}

Pedido lerPedido(const HttpsFunctionRequest &request)
{
    if (request.method != "POST")
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Use POST."));
    const docdb::Fields dados = docdb::Fields::fromValue(request.body).fields(QStringLiteral("data"));
    Pedido p;
    p.obraId = dados.textOnly(QStringLiteral("obraId"));
    p.nomeObra = dados.textOnly(QStringLiteral("nomeObra"));
    p.lang = dados.textOnly(QStringLiteral("lang"));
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
QStringList enderecosDasFotos(const QList<FotoArmazenada> &fotos)
{
    QStringList lista;
    for (const FotoArmazenada &e : fotos) {
        QString endereco;
        if (e.forma == FotoArmazenada::Forma::Texto) {
            endereco = e.texto;
        } else if (e.forma == FotoArmazenada::Forma::Mapa) {
            for (const std::optional<QString> &referencia : {e.urlOriginal, e.urlThumb, e.url}) {
                const QString texto = referencia.value_or(QString()).trimmed();
                if (!texto.isEmpty() && texto != QLatin1String("null")) {
                    endereco = texto;
                    break;
                }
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
        return {limitado(v.toString(), MaxCaracteresTexto)};
    QStringList lista;
    for (const QVariant &e : v.toList()) {
        if (lista.size() >= MaxItensLista)
            break;
        if (docdb::Fields::holdsFields(e))
            lista << limitado(docdb::Fields::fromValue(e).textOnly(QStringLiteral("descricao")), MaxCaracteresTexto);
        else if (e.metaType().id() == QMetaType::QString)
            lista << limitado(e.toString(), MaxCaracteresTexto);
    }
    return lista;
}

// The local files of stored objects inside `pasta` named by the store's own download addresses
// with their current token, one entry per address: none for anything else or when the file is
// not there. The addresses come from documents the project's team writes, so one naming another
// project's file (even with its token) is not followed. The workers read them themselves: the
// backend's thread only resolves names, and their metadata is read beside it.
QCoro::Task<QList<std::optional<QString>>> arquivosDoArmazenamento(FileStore &arquivos, QStringList enderecos, QString pasta)
{
    auto busca = arquivos.localFilesIn(std::move(enderecos), std::move(pasta));
    QList<std::optional<QString>> locais = co_await busca;
    for (std::optional<QString> &local : locais)
        if (local && !QFileInfo(*local).isFile())
            local.reset();
    co_return locais;
}

// A stored image decoded no larger than `tamanho` (its proportions kept); null when it cannot be
// read or decoded.
QImage decodificarArquivo(const QString &arquivo, QSize tamanho = QSize(LadoMaximoImagem, LadoMaximoImagem))
{
    PictureDecoder::Result r = PictureDecoder::decodeFile(arquivo, tamanho);
    if (!r)
        qCWarning(lcRdoLote).noquote() << "Imagem do relatório recusada:" << r.error;
    return std::move(r.image);
}

// The size of a stored picture as shown, from its header; invalid for a file that is no picture
// or is larger than a picture the decoder would read.
QSize tamanhoDoArquivo(const QString &arquivo)
{
    constexpr qint64 MaxBytes = 64LL * 1024 * 1024;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxBytes)
        return {};
    return PdfCommons::tamanhoExibido(PictureDecoder::readUpTo(f, MaxBytes));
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
        const QImage assinatura = e.assinatura.isEmpty() ? QImage() : decodificarArquivo(e.assinatura);
        // Each photo decoded at the size it is drawn (at the print resolution): first every
        // photo's size from its header, which lays out the pages, then each decoded at its place's
        // size, so that a report holds its photos at print size only.
        QList<QSize> exibidas;
        QStringList lidas;
        for (const QString &f : e.fotos) {
            const QSize tamanho = tamanhoDoArquivo(f);
            if (tamanho.isValid()) {
                lidas.append(f);
                exibidas.append(tamanho);
            }
        }
        const QList<QSizeF> desenhos = RdoPdfService::tamanhosDasFotos(exibidas, e.relatorio.fotosPorPagina,
                                                                      RdoPdfService::areaDasFotos(e.relatorio, assinatura));
        QList<QImage> fotos;
        for (qsizetype i = 0; i < lidas.size(); ++i)
            fotos.append(decodificarArquivo(lidas.at(i), RdoPdfService::pixelsDoDesenho(desenhos.at(i))));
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
    if (!zip.close())
        return zip.errorString();
    // On the disk before the store names it.
    return privatefiles::syncFile(arquivoZip) ? QString() : QStringLiteral("não foi possível gravar o arquivo");
}

// The frame every PDF of the export shares: the page header, and the stored file of the logo,
// decoded by a worker (prepararMoldura).
struct Moldura
{
    PdfDocument::Cabecalho cabecalho;
    QString logo;
};

// Reads the caller's identity for the header, on the backend's thread; nothing is decoded here.
QCoro::Task<Moldura> molduraDe(Backend *backend, QString uid, QString nomeObra, const AppLocalizations &t)
{
    Moldura m;
    PdfDocument::Cabecalho &c = m.cabecalho;
    c.titulo = t.pdfRdoTitle();
    c.manchete = nomeObra;
    c.rotuloPagina = t.pdfPage();
    c.rotuloDe = t.pdfOf();
    // The caller's own profile, read by the backend with its rights.
    auto leitura = UsuariosRepository(DataContext::withBackendRights(*backend)).read(uid);
    const PerfilUsuario u = (co_await leitura).value_or(PerfilUsuario());
    // Texts only: a stored value of another type is a blank, as the other exports take it.
    const QString nome = limitado(textoOuVazio(u.valor(records::key<PerfilUsuario>("nome"))), MaxCaracteresNome);
    const QString empresa = limitado(textoOuVazio(u.valor(records::key<PerfilUsuario>("empresa"))), MaxCaracteresNome);
    QString rodape = docdb::Fields::fromValue(u.valor(records::key<PerfilUsuario>("config"))).textOnly(records::key<ConfigPerfil>("texto_rodape"));
    if (rodape.isEmpty())
        rodape = textoOuVazio(u.valor(records::key<PerfilUsuario>("texto_rodape")));
    c.gestor = nome;
    c.empresa = empresa.isEmpty() ? nome : empresa;
    c.rodape = rodape.isEmpty() ? c.empresa : limitado(rodape, MaxCaracteresNome);
    const QString logo = textoOuVazio(u.valor(records::key<PerfilUsuario>("logo_empresa_url")));
    // The logo is the caller's own, in their folder ("usuarios/{uid}/branding").
    if (!logo.isEmpty()) {
        auto busca = arquivosDoArmazenamento(backend->localFiles(), {logo}, QStringLiteral("usuarios/") + uid);
        m.logo = (co_await busca).value(0).value_or(QString());
    }
    co_return m;
}

// Readies the frame on a worker: the process must draw text (the font database is read the first
// time, which takes a while), the frame's fonts are loaded before the PDFs draw with them, and the
// logo is decoded. The header, or the error's text.
std::pair<PdfDocument::Cabecalho, QString> prepararMoldura(Moldura m)
{
    if (const QString motivo = PdfDocument::semTexto(); !motivo.isEmpty())
        return {{}, motivo};
    PdfCommons::fontRegular(10);
    if (!m.logo.isEmpty())
        m.cabecalho.logo = decodificarArquivo(m.logo);
    return {m.cabecalho, {}};
}

// The requester's notice of the order `ordemId`, stored under the order's id: a run again after
// one that had told already replaces it instead of adding a second.
QCoro::Task<> notificar(QPointer<Backend> backend, QString ordemId, QString uid, QString obraId, QString titulo, QString mensagem,
                        QString link)
{
    if (!backend)
        co_return;
    Notificacao n;
    n.forma = Notificacao::Forma::EventoSemRemetente;
    n.usuarioId = uid;
    n.obraId = obraId;
    n.titulo = titulo;
    n.mensagem = mensagem;
    n.tipo = TipoPedido;
    n.linkAcao = link;
    // The backend writes the requester's notification with its own rights.
    auto escrita = NotificacoesRepository(DataContext::withBackendRights(*backend)).enviarComo(ordemId, n);
    co_await escrita;
}

// The build of a stored order once the job's turn has come: the PDFs, the archive in the file
// store, the notification. The backend's thread only reads documents and names files; fonts,
// pictures, PDFs and the archive are the job's workers' (BackgroundJobs). True once the order is
// over (stored and told, or its failure told); false when it was left: the backend went, or the
// order was taken over by another runner before its archive was stored. Run again (`denovo`: by
// another process than the one that accepted it), it first decides again whether the requester
// may export the project's reports, and takes the archive an earlier run stored.
QCoro::Task<bool> construir(QPointer<Backend> backend, PedidoArquivo ordem, ArchiveOrders::StillOurs nosso, bool denovo)
{
    const Pedido pedido{ordem.obraId, ordem.nomeObra, ordem.rdos, ordem.lang};
    const QString uid = ordem.usuarioId;
    const AppLocalizations &t = catalogoDe(pedido.lang);
    QString nomeObra = limitado(pedido.nomeObra, MaxCaracteresNome);
    QString falha;
    try {
        if (!backend)
            co_return false;
        // The project as it is now (the order may be run again long after it was accepted).
        auto leituraObra = ObrasRepository(DataContext::withBackendRights(*backend)).read(pedido.obraId);
        const std::optional<Obra> lida = co_await leituraObra;
        if (!backend)
            co_return false;
        if (!lida)
            throw std::runtime_error("obra não encontrada");
        const Obra &obra = *lida;
        if (denovo) {
            // Its requester may have lost the project meanwhile (removed from it, the account
            // gone): refused as the function refuses a caller without access.
            auto quem = ArchiveOrders::requester(backend, uid);
            const std::optional<Identity> requerente = co_await quem;
            if (!backend)
                co_return false;
            if (!requerente || !access::exportsReports(obra.toDocument(), *requerente)) {
                qCWarning(lcRdoLote).noquote() << QStringLiteral("Exportação em lote retomada recusada: %1 %2").arg(uid, pedido.obraId);
                throw std::runtime_error(SoDonoEEngenheiros.toStdString());
            }
            // The archive an earlier run stored before it ended is this order's.
            const QString caminho = ArchiveOrders::archivePath(ordem, QStringLiteral("obras/%1/exportacoes").arg(pedido.obraId), QStringLiteral("rdos"));
            std::optional<StorageMetadata> guardado;
            try {
                auto busca = backend->localFiles().metadata(caminho);
                guardado = co_await busca;
            } catch (const BackendError &) {
            }
            if (!backend)
                co_return false;
            if (guardado) {
                qCInfo(lcRdoLote).noquote() << QStringLiteral("Exportação em lote já guardada por uma execução anterior: %1").arg(caminho);
                if (nomeObra.isEmpty())
                    nomeObra = limitado(obra.nome(), MaxCaracteresNome);
                auto aviso = notificar(backend, ordem.id, uid, pedido.obraId, t.rdoBatchNotifTitle(),
                                       t.rdoBatchNotifReady(int(pedido.ids.size()), nomeObra), backend->localFiles().downloadUrlFor(*guardado));
                co_await aviso;
                co_return backend != nullptr;
            }
        }
        if (nomeObra.isEmpty())
            nomeObra = limitado(obra.nome(), MaxCaracteresNome);
        auto leituraMoldura = molduraDe(backend, uid, nomeObra, t);
        Moldura moldura = co_await leituraMoldura;
        if (!backend)
            co_return false;
        // A process that cannot draw text fails the export here instead of aborting in Qt.
        auto preparo = QtConcurrent::run(backend->backgroundJobs().workers(), prepararMoldura, std::move(moldura));
        const auto [cabecalho, semTexto] = co_await preparo;
        if (!semTexto.isEmpty())
            throw std::runtime_error(semTexto.toStdString());
        if (!backend)
            co_return false;
        const QString cliente = limitado(obra.cliente(), MaxCaracteresNome);
        const QVariant progressoObra = obra.valor(Obra::Chave::progresso);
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
                co_return false;
            auto leitura = DiariosRepository(DataContext::withBackendRights(*backend)).read(pedido.obraId, id);
            const std::optional<Rdo> rdo = co_await leitura;
            if (!backend)
                co_return false;
            if (!rdo)
                throw std::runtime_error(QStringLiteral("relatório %1 não encontrado").arg(id).toStdString());
            // The stored report as it is: every value is bounded here, for a PDF drawn off the
            // backend's thread from what any member of the project may have written.
            const DocumentReader d(rdo->armazenado);
            Entrada e;
            RdoPdfService::Relatorio &r = e.relatorio;
            r.data = Obra::data(d.value(records::key<Rdo>("data"))).value_or(QDateTime());
            r.assinaturaNome = limitado(textoOuVazio(d.value(records::key<Rdo>("assinatura_nome"))), MaxCaracteresNome);
            r.atividades = atividadesDe(d.value(records::key<Rdo>("atividades")));
            r.cliente = cliente;
            r.clima = RdoLista::climaDe(*rdo);
            if (presencaIlegivel(*rdo))
                throw std::invalid_argument("presenca não é um número");
            r.equipe = equipeLimitada(rdo->equipePresente);
            r.incluirEfetivo = true;
            r.fotosPorPagina = 2;
            r.maoObra = maoObraLimitada(maoObraArmazenada(*rdo));
            r.nomeObra = nomeObra;
            r.observacoes = limitado(textoOuVazio(d.value(records::key<Rdo>("observacoes"))), MaxCaracteresTexto);
            r.progresso = progresso;
            // The photos' files and the signature's, looked up together (the signature last).
            QStringList enderecos = enderecosDasFotos(fotosArmazenadas(*rdo).itens);
            const qsizetype fotos = enderecos.size();
            const QString assinatura = textoOuVazio(d.value(records::key<Rdo>("assinatura_url")));
            if (!assinatura.isEmpty())
                enderecos.append(assinatura);
            auto busca = arquivosDoArmazenamento(backend->localFiles(), enderecos, pastaDaObra);
            const QList<std::optional<QString>> locais = co_await busca;
            if (!backend)
                co_return false;
            for (qsizetype i = 0; i < fotos && e.fotos.size() < RdoPdfService::MaxFotos; ++i) {
                if (const std::optional<QString> &local = locais.at(i)) {
                    e.fotos.append(*local);
                    r.fotos.append(enderecos.at(i));
                }
            }
            if (!assinatura.isEmpty())
                e.assinatura = locais.value(fotos).value_or(QString());
            nomes.append(RdoPdfService::nomeSugerido(r.data.isValid() ? r.data : QDateTime::currentDateTime()));
            entradas.append(std::move(e));
        }
        QList<QFuture<QString>> pdfs;
        QList<std::pair<QString, QString>> noZip; // name in the archive, PDF file
        for (qsizetype i = 0; i < entradas.size(); ++i) {
            const QString arquivo = pasta.filePath(QStringLiteral("%1.pdf").arg(i));
            noZip.append({nomes.at(i), arquivo});
            pdfs.append(QtConcurrent::run(backend->backgroundJobs().workers(),
                                          [cabecalho, e = entradas.at(i), &t, arquivo] { return montarPdf(cabecalho, e, t, arquivo); }));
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
            co_return false;

        // The archive is written by a worker straight into the file store's own folder, then
        // adopted there without a copy.
        const QString caminho = ArchiveOrders::archivePath(ordem, QStringLiteral("obras/%1/exportacoes").arg(pedido.obraId), QStringLiteral("rdos"));
        const QString arquivoZip = backend->localFiles().stagingFile(caminho);
        auto escrita = QtConcurrent::run(backend->backgroundJobs().workers(), [arquivoZip, noZip] { return gravarZip(arquivoZip, noZip); });
        const QString erroZip = co_await escrita;
        if (!erroZip.isEmpty() || !backend) {
            QFile::remove(arquivoZip);
            if (!erroZip.isEmpty())
                throw std::runtime_error(erroZip.toStdString());
            co_return false;
        }
        // Stored only by the run that still holds the order: one taken over meanwhile is
        // another's to store.
        auto dono = nosso();
        const bool aindaNosso = co_await dono;
        if (!backend || !aindaNosso) {
            QFile::remove(arquivoZip);
            co_return false;
        }
        auto envio = backend->localFiles().adoptFile(caminho, arquivoZip, QStringLiteral("application/zip"));
        const StorageMetadata meta = co_await envio;
        if (!backend)
            co_return false;
        const QString link = backend->localFiles().downloadUrlFor(meta);
        auto varredura = StoredArchives::keepNewest(backend, QStringLiteral("obras/%1/exportacoes").arg(pedido.obraId),
                                                    QStringLiteral("rdos"), backend->settings().archivesPerProject());
        co_await varredura;
        if (!backend)
            co_return false;
        auto aviso = notificar(backend, ordem.id, uid, pedido.obraId, t.rdoBatchNotifTitle(),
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
        co_return true;
    qCWarning(lcRdoLote).noquote() << QStringLiteral("Erro na exportação em lote: ") + falha;
    try {
        auto aviso = notificar(backend, ordem.id, uid, pedido.obraId, t.rdoBatchNotifFailedTitle(),
                               t.rdoBatchNotifFailed(nomeObra, falha), QString());
        co_await aviso;
    } catch (const std::exception &e2) {
        qCWarning(lcRdoLote).noquote() << QStringLiteral("Erro ao notificar a falha da exportação: ") + errorMessage(e2);
    }
    co_return backend != nullptr;
}

QCoro::Task<HttpResponse> exportar(Backend *backend, Identity caller, HttpsFunctionRequest request)
{
    if (caller.uid.isEmpty())
        throw BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Entre para exportar os relatórios."));
    const Pedido pedido = lerPedido(request);
    // The backend reads with its own rights and decides with the report list's rule.
    const std::shared_ptr<const DataContext> dados = DataContext::withBackendRights(*backend);
    auto leitura = ObrasRepository(dados).read(pedido.obraId);
    const std::optional<Obra> obra = co_await leitura;
    // The report list's own rule: the owner, or a member whose function is exactly
    // "Engenheiro (Admin)" (matched by a verified address only). A project that does not exist is
    // refused alike: the answer tells nothing of projects the caller has no part in.
    if (!obra || !access::exportsReports(obra->toDocument(), caller))
        throw BackendError(QStringLiteral("permission-denied"), SoDonoEEngenheiros);
    for (const QString &id : pedido.ids) {
        auto relatorio = DiariosRepository(dados).read(pedido.obraId, id);
        const std::optional<Rdo> r = co_await relatorio;
        if (!r)
            throw BackendError(QStringLiteral("not-found"), QStringLiteral("O relatório %1 não é desta obra.").arg(id));
    }
    // A place among the backend's jobs, or "resource-exhausted" (429) at once; the build starts
    // after the answer has gone out, when the place's turn comes.
    // The order is stored first, so that another process builds it should this one end before.
    BackgroundJobs::Place lugar = backend->backgroundJobs().admit(caller.uid);
    PedidoArquivo ordem;
    ordem.tipo = TipoPedido;
    ordem.usuarioId = caller.uid;
    ordem.obraId = pedido.obraId;
    ordem.nomeObra = pedido.nomeObra;
    ordem.lang = pedido.lang;
    ordem.rdos = pedido.ids;
    auto registro = ArchiveOrders::of(*backend).submit(std::move(lugar), std::move(ordem));
    co_await registro;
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
    ArchiveOrders::of(backend).addBuilder(TipoPedido, [](QPointer<Backend> alvo, PedidoArquivo ordem, ArchiveOrders::StillOurs nosso, bool denovo) {
        return construir(std::move(alvo), std::move(ordem), std::move(nosso), denovo);
    });
    registry.addHttps(ExportarRdos, [b](Identity caller, HttpsFunctionRequest request) {
        return exportar(b, std::move(caller), std::move(request));
    });
}

} // namespace vindral
