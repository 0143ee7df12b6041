/*
 * Keeps the purchases of one site as a growing list read page by page, and derives from it the
 * monthly history and the two picture galleries. Each load ends in recalcular(), which rebuilds
 * those views from the whole list, so they are not edited on their own. Saving uploads the
 * pictures first and writes the record last, and both saving and deleting then reload the list
 * from its start. Download and deletion work on copies of the selected purchases, since the list
 * may change while they wait. Long operations share the busy flag through setBusy().
 */
#include "screens/suprimentos/SuprimentosController.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "device/Device.h"
#include "device/FilePicker.h"
#include "device/UrlLauncher.h"
#include "domain/DataContext.h"
#include "domain/suprimentos/SuprimentosRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "services/PictureDecoder.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/StorageService.h"
#include "services/ErrorMessage.h"
#include "utils/CurrencyHelper.h"
#include "utils/NomeDeArquivo.h"
#include "utils/ZipWriter.h"
#include "widgets/ValoresQml.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QSet>

#include <stdexcept>

namespace vindral {

Q_LOGGING_CATEGORY(lcSuprimentos, "vindral.hub.supplies")

namespace {

QCoro::Task<> esperarResposta(QPointer<QNetworkReply> resposta)
{
    // A reply already finished, or destroyed before the wait, is not awaited. The QPointer also
    // lets the caller notice a reply that vanished during the wait.
    if (resposta && !resposta->isFinished())
        co_await resposta.data();
}

QString capitalizada(const QString &texto)
{
    // Only the first letter is raised, for month names that a locale writes in lower case: "março
    // 2024" becomes "Março 2024".
    return texto.isEmpty() ? texto : texto.left(1).toUpper() + texto.mid(1);
}

} // namespace

SuprimentosController::SuprimentosController(QObject *parent)
    : ScreenState(parent)
    , m_grupos(RecordListModel::of<MesSuprimentos>(this))
    , m_rede(new QNetworkAccessManager(this))
{
    // The models and the network manager have this controller as parent, so they are destroyed
    // with it.
    m_galeriaNotas.modelo = RecordListModel::of<MesGaleriaSuprimentos>(this);
    m_galeriaMateriais.modelo = RecordListModel::of<MesGaleriaSuprimentos>(this);
}

SuprimentosController::~SuprimentosController() = default;

void SuprimentosController::setObraId(const QString &id)
{
    m_obraId = id;
    Q_EMIT dadosChanged();
    // The site id and the services may arrive in either order, so setting the id tries the start
    // again.
    adoptApp();
}

void SuprimentosController::adoptApp()
{
    // The first load waits until the data is available and a site id is set. m_iniciado then keeps
    // later calls from starting it a second time.
    if (m_iniciado || !services() || !services()->data || !services()->data->available() || m_obraId.isEmpty())
        return;
    m_iniciado = true;
    carregarPagina();
}

void SuprimentosController::setBusy(bool v)
{
    m_busy = v;
    Q_EMIT dadosChanged();
}

// The pointer leads into m_suprimentos and is good only until that list changes. Callers copy the
// purchase before they suspend. An id that is not loaded gives null.
const SuprimentoModel *SuprimentosController::porId(const QString &id) const
{
    for (const SuprimentoModel &s : m_suprimentos)
        if (s.id == id)
            return &s;
    return nullptr;
}

QCoro::Task<> SuprimentosController::executarCarregarPagina()
{
    const std::shared_ptr<const AppServices> s = services();
    // One page at a time: a second read from the same cursor would append the same purchases
    // twice. Once the last page has come, further calls end here until the list is reset.
    if (m_paginaCarregando || !m_temMais || !s || !s->data || !s->data->available())
        co_return;
    const auto carregando = [this](bool v) {
        m_paginaCarregando = v;
        Q_EMIT dadosChanged();
    };
    auto operacao = guarded(carregando, [this, s](Guard step) -> QCoro::Task<> {
        try {
            auto leitura = step(SuprimentosRepository(s->data).page(m_obraId, m_cursor));
            const PaginaSuprimentos pagina = co_await leitura;
            // A document that cannot be read is left out; the rest of its page shows.
            for (const QString &id : pagina.ilegiveis)
                qCWarning(lcSuprimentos).noquote() << "Erro ao carregar suprimentos: documento ilegível " << id;
            m_suprimentos.append(pagina.items);
            // A cursor at the start is not taken over, as the next load would then begin again
            // from the first purchase.
            if (!pagina.next.atStart())
                m_cursor = pagina.next;
            if (pagina.last)
                m_temMais = false;
        } catch (const std::exception &e) {
            // After a failed read the cursor and m_temMais are unchanged, so the next call asks
            // for the same page again. The views are rebuilt either way.
            qCWarning(lcSuprimentos).noquote() << "Erro ao carregar suprimentos: " << errorMessage(e);
        }
        recalcular();
    });
    co_await operacao;
}

QCoro::Task<> SuprimentosController::atualizarListaCompleta()
{
    // The cursor and m_temMais must be reset before the load, since a finished list would
    // otherwise refuse to read. The recalculation in between empties the history and the
    // galleries, so removed purchases do not linger while the first page is fetched.
    m_suprimentos.clear();
    m_cursor = PageCursor();
    m_temMais = true;
    recalcular();
    Q_EMIT dadosChanged();
    auto carga = executarCarregarPagina();
    co_await carga;
}

void SuprimentosController::aoFimDaRolagem(qreal posicao, qreal extensaoMaxima)
{
    // Loading starts 200 before the end: with an extent of 1000, from position 800 on. A content
    // shorter than 200 passes at position 0. Repeated calls while scrolling are absorbed by the
    // checks in executarCarregarPagina().
    if (posicao >= extensaoMaxima - 200)
        carregarPagina();
}

void SuprimentosController::setTabIndex(int indice)
{
    // Choosing the current tab again keeps the selection; a real change drops it together with the
    // selection mode.
    if (indice == m_tab)
        return;
    m_tab = indice;
    m_selectionMode = false;
    m_selecionados.clear();
    Q_EMIT dadosChanged();
}

void SuprimentosController::toggleSelectionMode()
{
    m_selectionMode = !m_selectionMode;
    // Cleared in both directions, so each selection starts empty and none outlives its mode.
    m_selecionados.clear();
    Q_EMIT dadosChanged();
}

void SuprimentosController::toggleItemSelection(const QString &id)
{
    // removeOne() reports whether the id was there, so one call both tests and deselects; an
    // absent id is added instead.
    if (!m_selecionados.removeOne(id))
        m_selecionados.append(id);
    Q_EMIT dadosChanged();
}

void SuprimentosController::selecionarTodosDoMes(const QStringList &ids)
{
    // Adds to what is already selected and skips ids already present. A duplicate would put a
    // purchase in the archive twice and would need two taps to deselect.
    for (const QString &id : ids)
        if (!m_selecionados.contains(id))
            m_selecionados.append(id);
    Q_EMIT dadosChanged();
}

void SuprimentosController::toggleIncluirMateriais(bool valor)
{
    m_incluirMateriais = valor;
    Q_EMIT dadosChanged();
}

QCoro::Task<QStringList> SuprimentosController::escanearNota()
{
    const std::shared_ptr<const AppServices> s = services();
    // No picker, a failed picker and no choice all end as an empty list, so the form needs a
    // single test.
    if (!s || !s->pickImages)
        co_return QStringList();
    try {
        auto escolha = s->pickImages(100);
        // The await must stay inside the try, since a failure of the picker surfaces there and not
        // at the call above.
        co_return co_await escolha;
    } catch (const std::exception &e) {
        qCWarning(lcSuprimentos).noquote() << "Erro na seleção: " << errorMessage(e);
    }
    co_return QStringList();
}

QCoro::Task<std::optional<QString>> SuprimentosController::tirarFotoCamera()
{
    const std::shared_ptr<const AppServices> s = services();
    // The same rule as for the gallery, with nullopt in place of the empty list.
    if (!s || !s->pickImage)
        co_return std::nullopt;
    try {
        auto foto = s->pickImage(true, 80);
        co_return co_await foto;
    } catch (const std::exception &e) {
        qCWarning(lcSuprimentos).noquote() << "Erro na câmera: " << errorMessage(e);
    }
    co_return std::nullopt;
}

// Turns one picture file into a one-page A4 PDF held in memory. It throws when the file cannot be
// opened or the picture cannot be decoded, and salvarCore() answers that by uploading the picture
// itself.
QByteArray SuprimentosController::notaEmPdf(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("não foi possível ler " + arquivo).toStdString());
    QByteArray bytes = f.readAll();
    // When no compressed form comes back, the bytes read from the file are used as they are.
    if (const std::optional<QByteArray> comprimida = StorageService::comprimir(bytes, 1600, 85))
        bytes = *comprimida;
    const PictureDecoder::Result lida = PictureDecoder::decode(bytes);
    if (!lida)
        throw std::runtime_error(("imagem ilegível: " + lida.error).toStdString());
    const QImage &imagem = lida.image;
    QByteArray pdf;
    QBuffer saida(&pdf);
    saida.open(QIODevice::WriteOnly);
    {
        QPdfWriter escritor(&saida);
        // At 72 dots per inch one unit is one point, so an A4 page measures about 595 by 842.
        // Resolution, size and margins are set before the painter starts because they shape the
        // first page; zero margins make width() and height() span the whole sheet.
        escritor.setResolution(72);
        escritor.setPageSize(QPageSize(QPageSize::A4));
        escritor.setPageOrientation(QPageLayout::Portrait);
        escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&escritor);
        const QSizeF pagina(escritor.width(), escritor.height());
        // The picture is fitted whole and centred. One of 1600 by 1200 is limited by the width,
        // becomes 595 by 446.25 and is placed 197.875 below the top edge.
        const QSizeF tamanho = QSizeF(imagem.size()).scaled(pagina, Qt::KeepAspectRatio);
        const QRectF alvo(QPointF((pagina.width() - tamanho.width()) / 2, (pagina.height() - tamanho.height()) / 2), tamanho);
        p.drawImage(alvo, imagem);
        // Ending the painter completes the document, and leaving the block destroys the writer
        // before the bytes are returned.
        p.end();
    }
    return pdf;
}

QCoro::Task<bool> SuprimentosController::salvarSuprimento(QString descricao, QStringList materiais, QStringList notas,
                                                         bool lancar, double valor, bool converterPdf)
{
    // Set as soon as the purchase is stored, so the reload that follows does not decide the
    // answer. The form closes its page on this value.
    bool ok = false;
    auto operacao = guarded(&SuprimentosController::setBusy, [=, this, &ok](Guard step) -> QCoro::Task<> {
        // The purchase is stored, also when the screen goes meanwhile.
        try {
            // Awaited without the guard, unlike the reload below: the guard is consulted only once
            // the storing has ended, before the screen's message or list is touched.
            auto core = salvarCore(descricao, materiais, notas, lancar, valor, converterPdf);
            ok = co_await core;
        } catch (const std::exception &e) {
            step.check();
            qCWarning(lcSuprimentos).noquote() << "Erro ao salvar suprimento: " << errorMessage(e);
            mostrarErro(catalogue().clientConfigSaveError(errorMessage(e)));
            co_return;
        }
        step.check();
        auto recarga = step(atualizarListaCompleta());
        co_await recarga;
    });
    co_await operacao;
    co_return ok;
}

QCoro::Task<bool> SuprimentosController::salvarCore(QString descricao, QStringList materiais, QStringList notas, bool lancar,
                                                    double valor, bool converterPdf)
{
    const std::shared_ptr<const AppServices> s = services();
    // Thrown rather than returned, so that salvarSuprimento() reports it like any other failure of
    // the save.
    if (!s || !s->data || !s->uploadPhotoOfKind)
        throw std::runtime_error("serviço indisponível");
    Clock &clock = s->relogio();
    const std::optional<AuthUser> user = s->currentUser ? s->currentUser() : std::nullopt;
    // One instant serves the month folder, the PDF names and the record, so an upload that runs
    // past midnight at a month's end still files everything under one month. The site id is copied
    // for the same reason: the member may change during the waits.
    const QDateTime instante = clock.now();
    const qint64 ms = instante.toMSecsSinceEpoch();
    const QString pasta = SuprimentoModel::pastaDoMes(m_obraId, instante);
    const QString obraId = m_obraId;

    QStringList urlsNotas;
    for (int i = 0; i < notas.size(); ++i) {
        // Pictures go up one after another with a pause before each, which keeps urlsNotas in the
        // order of the form.
        co_await sleepFor(clock, PausaEnvioMs);
        const QString arquivo = notas.at(i);
        QString url;
        bool convertida = false;
        if (converterPdf && s->uploadBytes) {
            try {
                const QByteArray pdf = notaEmPdf(arquivo);
                // All PDFs of a save share the same milliseconds, so the index i is what tells
                // their names apart.
                auto envio = s->uploadBytes(pasta + QStringLiteral("/notas/") + SuprimentoModel::nomeNotaPdf(ms, i), pdf,
                                            QStringLiteral("application/pdf"));
                url = co_await envio;
                convertida = true;
            } catch (const std::exception &e) {
                qCWarning(lcSuprimentos).noquote() << "Erro ao converter PDF: " << errorMessage(e);
            }
        }
        // The fallback stands after the try because C++ does not allow co_await inside a catch
        // handler; the flag carries the outcome over. It also serves when no conversion was asked
        // for or uploadBytes is not set.
        if (!convertida) {
            auto envio = s->uploadPhotoOfKind(arquivo, pasta + QStringLiteral("/notas"), TipoUpload::documento);
            url = (co_await envio).urlOriginal;
        }
        urlsNotas.append(url);
    }
    QStringList urlsMateriais;
    for (const QString &arquivo : std::as_const(materiais)) {
        co_await sleepFor(clock, PausaEnvioMs);
        auto envio = s->uploadPhotoOfKind(arquivo, pasta + QStringLiteral("/materiais"), TipoUpload::feed);
        urlsMateriais.append((co_await envio).urlOriginal);
    }

    // The record is built only after every upload has given its address; an upload that throws
    // ends the save before this point, and no purchase is written.
    SuprimentoModel compra;
    compra.obraId = obraId;
    compra.descricao = descricao;
    compra.valor = valor;
    compra.urlsNotas = urlsNotas;
    compra.urlsMateriais = urlsMateriais;
    compra.dataRegistro = instante.toLocalTime();
    // Empty when nobody is signed in.
    compra.registradoPor = user ? user->uid : QString();
    compra.lancadoNoFinanceiro = lancar;
    // The expense and the purchase together: a failure writes neither.
    const SuprimentosRepository compras(s->data);
    // The second argument asks for the expense: a posted purchase of 150 gets one, while a value
    // of 0 gets none even with the switch on.
    auto gravacao = compras.add(compra, lancar && valor > 0);
    co_await gravacao;
    co_return true;
}

QCoro::Task<std::optional<QByteArray>> SuprimentosController::baixar(QString url)
{
    QPointer<QNetworkReply> resposta = m_rede->get(QNetworkRequest(QUrl(url)));
    auto espera = esperarResposta(resposta);
    co_await espera;
    // The reply may have been destroyed during the wait, so it is tested again before use.
    if (!resposta)
        co_return std::nullopt;
    resposta->deleteLater();
    // An error with status 0 means that no HTTP answer came, as when the network is down, and is
    // logged. A 404 also counts as an error for Qt but carries its status, so it passes here and
    // is turned away by the next test.
    if (resposta->error() != QNetworkReply::NoError
        && resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 0) {
        qCWarning(lcSuprimentos).noquote() << "Erro Download ZIP: " << resposta->errorString();
        co_return std::nullopt;
    }
    if (resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return std::nullopt;
    // The reply can still be read: deleteLater() acts once control is back in the event loop, and
    // nothing suspends in between.
    co_return resposta->readAll();
}

QCoro::Task<> SuprimentosController::executarDownload()
{
    const std::shared_ptr<const AppServices> s = services();
    if (m_selecionados.isEmpty() || !s || !s->saveFile)
        co_return;
    const AppLocalizations &l = catalogue();
    auto operacao = guarded(&SuprimentosController::setBusy, [this, s, &l](Guard step) -> QCoro::Task<> {
        showSuccess(l.supplyProcessingFiles());
        QList<std::pair<QString, QByteArray>> entradas;
        QStringList deixados;
        int n = 0;
        // The selection and the materials switch are copied, since the user may change either
        // while files are being fetched.
        const QStringList selecionados = m_selecionados;
        const bool materiais = m_incluirMateriais;
        try {
            for (const QString &id : selecionados) {
                const SuprimentoModel *p = porId(id);
                // A selected purchase that has left the list is skipped without a message.
                if (!p)
                    continue;
                // A copy, because the awaits below may let m_suprimentos change and leave p
                // dangling.
                const SuprimentoModel compra = *p;
                QList<std::pair<QString, QString>> urls;
                for (const QString &u : compra.urlsNotas)
                    urls.append({QStringLiteral("nota_"), u});
                if (materiais)
                    for (const QString &u : compra.urlsMateriais)
                        urls.append({QStringLiteral("material_"), u});
                for (const auto &[prefixo, url] : urls) {
                    const QString nome = SuprimentoModel::nomeEntradaZip(prefixo, compra.descricao, n, url);
                    // Counts across all purchases and also for files that fail. Two purchases with
                    // two invoices each use 0 to 3, and if file 1 fails, the others keep 0, 2 and
                    // 3.
                    ++n;
                    auto download = step(baixar(url));
                    const std::optional<QByteArray> bytes = co_await download;
                    if (bytes)
                        entradas.append({nome, *bytes});
                    else
                        deixados.append(nome);
                }
            }
            // Nothing could be fetched: no archive is offered.
            if (entradas.isEmpty())
                throw std::runtime_error(l.supplyExportNothing().toStdString());
            // The destination is asked for only when all contents are in memory, so a cancelled
            // dialog leaves no file behind.
            auto escolha = step(s->saveFile(
                nomeComData(QStringLiteral("exportacao_notas_"), s->agora(), QStringLiteral(".zip")),
                {QStringLiteral("ZIP (*.zip)")}, QString()));
            const std::optional<QString> caminho = co_await escolha;
            if (caminho) {
                QString destino = *caminho;
                // A name typed without the extension gets it, "notas" becoming "notas.zip", while
                // "NOTAS.ZIP" is kept because letter case is ignored.
                if (!destino.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
                    destino += QStringLiteral(".zip");
                ZipWriter zip;
                if (!zip.open(destino))
                    throw std::runtime_error(zip.errorString().toStdString());
                for (const auto &[nome, bytes] : std::as_const(entradas))
                    if (zip.addData(nome, bytes).isEmpty())
                        throw std::runtime_error(l.supplyErrZipCreate().toStdString());
                // The result of closing counts as well: success is announced only after the
                // archive has been closed without failure.
                if (!zip.close())
                    throw std::runtime_error(l.supplyErrZipCreate().toStdString());
                if (deixados.isEmpty())
                    showSuccess(l.supplySavedAt(destino));
                else if (s->messages && stillShown())
                    s->messages->showWarning(l.supplySavedAt(destino) + QLatin1Char('\n') + l.supplyExportSkipped(deixados.join(QStringLiteral(", "))));
            } else {
                showSuccess(l.supplyExportCanceled());
            }
            // Reached after saving and after cancelling. An exception jumps past it, so the
            // selection remains for another try.
            m_selectionMode = false;
            m_selecionados.clear();
        } catch (const std::exception &e) {
            mostrarErro(l.supplyErrExport(errorMessage(e)));
        }
    });
    co_await operacao;
}

QCoro::Task<> SuprimentosController::executarConfirmacao()
{
    const std::shared_ptr<const AppServices> s = services();
    // A deletion under way is not asked for again.
    if (!s || !s->dialogs || busy())
        co_return;
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        auto dialogo = step(s->dialogs->open(moduleUrl(u"screens/suprimentos/ModalExcluirSuprimentos.qml"),
                                             {{QStringLiteral("quantidade"), int(m_selecionados.size())}}));
        const QVariant resposta = co_await dialogo;
        // A dialog dismissed without an answer gives an invalid QVariant, which reads as false, so
        // nothing is deleted.
        if (resposta.toBool())
            excluirSelecionados();
    });
    co_await operacao;
}

QCoro::Task<> SuprimentosController::executarExclusao()
{
    const std::shared_ptr<const AppServices> s = services();
    // Tested here again because the selection and the busy flag may have changed while the
    // confirmation was open.
    if (m_selecionados.isEmpty() || !s || !s->data || busy())
        co_return;
    // The purchases are taken now: their deletion goes on when the screen goes meanwhile.
    QList<SuprimentoModel> compras;
    for (const QString &id : std::as_const(m_selecionados))
        if (const SuprimentoModel *p = porId(id))
            compras.append(*p);
    const QString obraId = m_obraId;
    auto operacao = guarded(&SuprimentosController::setBusy, [this, s, compras, obraId](Guard step) -> QCoro::Task<> {
        try {
            for (const SuprimentoModel &compra : compras) {
                // The purchase and its expense together.
                auto remocao = SuprimentosRepository(s->data).remove(obraId, compra);
                co_await remocao;
                if (s->deletarImagem) {
                    // Invoices and material photos are removed one at a time. Without a
                    // deletarImagem service only the records go.
                    for (const QString &url : compra.urlsNotas + compra.urlsMateriais) {
                        auto apagar = s->deletarImagem(url);
                        co_await apagar;
                    }
                }
            }
        } catch (const std::exception &e) {
            // An exception ends the loop at the purchase it struck: those before it are already
            // removed, and the selection is kept.
            step.check();
            mostrarErro(catalogue().galleryDeleteError(errorMessage(e)));
            co_return;
        }
        step.check();
        // The selected ids name purchases that no longer exist, so they are dropped before the
        // list is read again.
        m_selecionados.clear();
        m_selectionMode = false;
        auto recarga = step(atualizarListaCompleta());
        co_await recarga;
        showSuccess(catalogue().supplyDeleteSuccess());
    });
    co_await operacao;
}

// Rebuilds every view from m_suprimentos. Months appear in the order in which their first purchase
// stands in the list; no sorting happens here. Titles and dates are written in the catalogue's
// language at this moment.
void SuprimentosController::recalcular()
{
    const QLocale locale(catalogue().localeName());
    QList<MesSuprimentos> meses;
    QMap<QString, int> indiceGrupo;
    for (const SuprimentoModel &s : std::as_const(m_suprimentos)) {
        // The title is also the grouping key, and it includes the year so that March 2023 and
        // March 2024 stay apart.
        const QString titulo = capitalizada(locale.toString(s.dataRegistro, QStringLiteral("MMMM yyyy")));
        LinhaSuprimento item;
        item.docId = s.id;
        item.descricao = s.descricao;
        // The quotes mark literal text; without them the d of "de" would be read as the day.
        item.dataTexto = locale.toString(s.dataRegistro, QStringLiteral("dd 'de' MMM 'às' HH:mm"));
        item.valorTexto = CurrencyHelper::formatarComLocale(catalogue().localeName(), s.valor);
        item.lancadoNoFinanceiro = s.lancadoNoFinanceiro;
        if (!indiceGrupo.contains(titulo)) {
            indiceGrupo.insert(titulo, int(meses.size()));
            meses.append(MesSuprimentos{titulo, {}, {}, nullptr});
        }
        // The reference is taken after any append, because growing the list could move its
        // elements. ids receives an entry for each item, so both lists match position by position.
        MesSuprimentos &m = meses[indiceGrupo.value(titulo)];
        m.itens.append(item);
        m.ids.append(s.id);
    }
    m_historico = meses;
    m_grupos->setRecordsWithLists(m_historico, &MesSuprimentos::itens, &MesSuprimentos::modelo, m_modelosItens);
    galeria(QStringLiteral("notas"), m_galeriaNotas);
    galeria(QStringLiteral("materiais"), m_galeriaMateriais);
}

// Flattens the pictures of all purchases into g.todas and groups the same entries by month. A type
// other than "notas" takes the material photos, and a purchase without pictures of the type adds
// no month.
void SuprimentosController::galeria(const QString &tipo, Galeria &g)
{
    const QLocale locale(catalogue().localeName());
    g.todas.clear();
    QList<MesGaleriaSuprimentos> meses;
    QMap<QString, int> indiceGrupo;
    for (const SuprimentoModel &s : std::as_const(m_suprimentos)) {
        const QStringList urls = tipo == QLatin1String("notas") ? s.urlsNotas : s.urlsMateriais;
        for (const QString &url : urls) {
            EntradaSuprimento entrada;
            entrada.url = url;
            entrada.docId = s.id;
            entrada.tipo = tipo;
            // The position in the flat list, not within the month. With two invoices in March and
            // one in February after them, the February entry has index 2 although it is the first
            // of its month.
            entrada.indice = int(g.todas.size());
            // Searched anywhere in the lower-cased address, so "Nota.PDF?alt=media" also counts
            // although a query follows the name.
            entrada.pdf = url.toLower().contains(QLatin1String(".pdf"));
            entrada.data = locale.toString(s.dataRegistro, QStringLiteral("d MMM"));
            entrada.descricao = s.descricao;
            entrada.notas = s.urlsNotas;
            entrada.materiais = s.urlsMateriais;
            g.todas.append(entrada);
            const QString titulo = capitalizada(locale.toString(s.dataRegistro, QStringLiteral("MMMM 'de' yyyy")));
            if (!indiceGrupo.contains(titulo)) {
                indiceGrupo.insert(titulo, int(meses.size()));
                meses.append(MesGaleriaSuprimentos{titulo, {}, {}, nullptr});
            }
            MesGaleriaSuprimentos &m = meses[indiceGrupo.value(titulo)];
            m.entradas.append(entrada);
            // A purchase with several pictures is listed once per month, so the size of compras
            // counts purchases and not pictures.
            if (!m.compras.contains(s.id))
                m.compras.append(s.id);
        }
    }
    g.meses = meses;
    g.modelo->setRecordsWithLists(g.meses, &MesGaleriaSuprimentos::entradas, &MesGaleriaSuprimentos::modelo, g.modelosEntradas);
}

void SuprimentosController::abrirNovoSuprimento(bool isEquipe)
{
    if (services() && services()->navigator)
        services()->navigator->push(moduleUrl(u"screens/suprimentos/NovoSuprimentoScreen.qml"),
                                    {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)},
                                     {QStringLiteral("isEquipe"), isEquipe}});
}

void SuprimentosController::abrirVisualizador(const QString &tipo, int indice)
{
    if (services() && services()->navigator)
        services()->navigator->push(moduleUrl(u"screens/suprimentos/SuprimentoFullScreenViewer.qml"),
                                    {{QStringLiteral("entradas"), valoresQml(tipo == QLatin1String("notas") ? entradasNotas() : entradasMateriais())},
                                     {QStringLiteral("indiceInicial"), indice},
                                     {QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}});
}

void SuprimentosController::abrirRelacionadas(const QString &titulo, const QStringList &urls)
{
    // With no pictures to show, no dialog is opened.
    if (!urls.isEmpty() && services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/suprimentos/ModalFotosRelacionadas.qml"),
                                  {{QStringLiteral("titulo"), titulo},
                                   {QStringLiteral("urls"), urls},
                                   {QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}},
                                  DialogHost::Modal, false);
}

void SuprimentosController::abrirPdf(const QString &url)
{
    // A PDF is handed to the launcher instead of the picture viewer.
    if (services() && services()->urlLauncher)
        services()->urlLauncher->open(QUrl(url));
}

} // namespace vindral

#include "moc_SuprimentosController.cpp"
