/*
 * Keeps the editable copy of one stored report and writes it back. The fields come either from a
 * record handed to setRelatorio or from lerRelatorio, which onStart starts when only ids are
 * known; both end in aplicar. Setters and pickers then change members in memory, and the screen
 * follows through the single changed signal. salvarEdicao turns those members into a record: it
 * stores or keeps the new files first, writes the report next, and only then schedules the sync or
 * leaves the page. Files created by a save that fails before its write completes are handed back
 * for removal.
 */
#include "screens/rdo/EditarRdoState.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "core/Timeout.h"
#include "domain/diarios/DiariosRepository.h"
#include "l10n/AppLocalizations.h"
#include "services/PictureDecoder.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "shell/PendingReportSync.h"
#include "services/StorageService.h"
#include "services/ErrorMessage.h"
#include "widgets/SignatureStrokes.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcEditarRdo, "vindral.reports.edit")

EditarRdoState::EditarRdoState(QObject *parent)
    : ScreenState(parent)
    , m_assinatura(new SignatureStrokes(this))
    , m_clima(Rdo::ClimaPadrao)
{
}

void EditarRdoState::setObraId(const QString &v)
{
    if (m_obraId != v) {
        m_obraId = v;
        Q_EMIT changed();
    }
}

void EditarRdoState::setRdoId(const QString &v)
{
    if (m_rdoId != v) {
        m_rdoId = v;
        Q_EMIT changed();
    }
}

// An equal record is ignored because aplicar overwrites every edited field: handing over the same
// report again must not undo what the user has typed. The comparison is with the record last
// handed in, not with the edited fields. Setting m_carregado here is what keeps onStart from
// reading the report a second time.
void EditarRdoState::setRelatorio(const Rdo &rdo)
{
    if (rdo.id.isEmpty() || rdo == m_relatorio)
        return;
    m_relatorio = rdo;
    m_carregado = true;
    aplicar(rdo);
}

// Copies the record into the members and emits changed once, after all of them are set, so a
// listener does not see half of the old report and half of the new. A report without a signature
// address gives an empty text. Newly added photos and a newly chosen signature file are left as
// they are.
void EditarRdoState::aplicar(const Rdo &rdo)
{
    m_atividades = rdo.atividades;
    m_observacoes = rdo.observacoes;
    m_responsavel = rdo.assinaturaNome;
    m_clima = rdo.clima;
    m_fotosExistentes = rdo.fotos;
    m_tipoAssinatura = rdo.tipoAssinatura;
    m_assinaturaUrl = rdo.assinaturaUrl.value_or(QString());
    Q_EMIT changed();
}

// Keeps one address for each photo in the order of m_fotosExistentes, even when the address is
// empty, so a position in this list is a valid index for removerExistente.
QStringList EditarRdoState::fotosExistentes() const
{
    QStringList lista;
    for (const FotoRdo &f : m_fotosExistentes)
        lista << enderecoMiniatura(f.toStored());
    return lista;
}

// Both ids must be set before the start, since their setters do not trigger a read themselves.
void EditarRdoState::onStart()
{
    if (!m_carregado && !m_obraId.isEmpty() && !m_rdoId.isEmpty())
        lerRelatorio();
}

QCoro::Task<> EditarRdoState::lerRelatorio()
{
    // Opened by its route with ids only: the report is read once.
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        auto leitura = step.shown(DiariosRepository(services()->data).read(m_obraId, m_rdoId));
        const std::optional<Rdo> rdo = co_await leitura;
        // When no report is found the fields keep their defaults and m_carregado stays false.
        if (rdo) {
            m_carregado = true;
            aplicar(*rdo);
        }
    });
    co_await operacao;
}

void EditarRdoState::setAtividades(const QString &v)
{
    if (m_atividades != v) {
        m_atividades = v;
        Q_EMIT changed();
    }
}

void EditarRdoState::setObservacoes(const QString &v)
{
    if (m_observacoes != v) {
        m_observacoes = v;
        Q_EMIT changed();
    }
}

void EditarRdoState::setResponsavel(const QString &v)
{
    if (m_responsavel != v) {
        m_responsavel = v;
        Q_EMIT changed();
    }
}

void EditarRdoState::setTipoAssinatura(int v)
{
    m_tipoAssinatura = v;
    Q_EMIT changed();
}

void EditarRdoState::setClima(const QString &v)
{
    m_clima = v;
    Q_EMIT changed();
}

QStringList EditarRdoState::opcoesClima()
{
    return Rdo::valoresClima();
}

// Only the last part of the path is shown: "/tmp/fotos/visto.jpg" gives "visto.jpg", and no chosen
// file gives an empty text.
QString EditarRdoState::novaAssinaturaNome() const
{
    return m_novaAssinatura.isEmpty() ? QString() : QFileInfo(m_novaAssinatura).fileName();
}

void EditarRdoState::setStatus(const QString &v)
{
    m_status = v;
    Q_EMIT changed();
}

QString EditarRdoState::enderecoMiniatura(const QVariant &referencia)
{
    if (referencia.metaType().id() == QMetaType::QString)
        return referencia.toString();
    const FotoRdo foto = FotoRdo::armazenada(referencia);
    const QString thumb = foto.urlThumb();
    return thumb.isEmpty() ? foto.urlOriginal() : thumb;
}

// Drops the photo from the list only; the stored report changes when salvarEdicao writes the
// shorter list. An index outside the list is ignored.
void EditarRdoState::removerExistente(int index)
{
    if (index >= 0 && index < m_fotosExistentes.size()) {
        m_fotosExistentes.removeAt(index);
        Q_EMIT changed();
    }
}

void EditarRdoState::removerNova(int index)
{
    if (index >= 0 && index < m_fotosNovas.size()) {
        m_fotosNovas.removeAt(index);
        Q_EMIT changed();
    }
}

// Only the path is kept here; the file is read in salvarEdicao, so it must still exist when the
// user saves.
void EditarRdoState::setNovaAssinatura(const QString &arquivo)
{
    m_novaAssinatura = arquivo;
    m_assinaturaUrl.clear();
    Q_EMIT changed();
}

// Camera and gallery differ only in how many files they can bring, so both fill the same list and
// share the check below. A cancelled picker leaves the list empty and ends here without a signal,
// and a failing one is only logged.
QCoro::Task<> EditarRdoState::executarFoto(bool camera)
{
    auto operacao = guarded([this, camera](Guard step) -> QCoro::Task<> {
        try {
            QStringList escolhidas;
            if (camera) {
                auto escolha = step(services()->pickImage(true, QualidadeFoto));
                const std::optional<QString> foto = co_await escolha;
                if (foto)
                    escolhidas << *foto;
            } else {
                auto escolha = step(services()->pickImages(QualidadeFoto));
                escolhidas = co_await escolha;
            }
            if (escolhidas.isEmpty())
                co_return;
            // Refused files do not discard the good ones: of three picked files with one that is
            // not a picture, two are added and the error is shown once, after the loop.
            bool recusou = false;
            for (const QString &f : escolhidas) {
                if (PictureDecoder::isPictureFile(f))
                    m_fotosNovas << f;
                else
                    recusou = true;
            }
            if (recusou)
                mostrarErro(catalogue().rdoErrNotImage());
            Q_EMIT changed();
        } catch (const std::exception &e) {
            qCWarning(lcEditarRdo).noquote() << (camera ? QStringLiteral("Erro câmera: ") : QStringLiteral("Erro galeria: "))
                                                    + errorMessage(e);
        }
    });
    co_await operacao;
}

QCoro::Task<> EditarRdoState::executarAssinatura()
{
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        try {
            auto escolha = step(services()->pickImage(false, 100));
            const std::optional<QString> arquivo = co_await escolha;
            if (!arquivo)
                co_return;
            if (!PictureDecoder::isPictureFile(*arquivo)) {
                mostrarErro(catalogue().rdoErrNotImage());
                co_return;
            }
            setNovaAssinatura(*arquivo);
        } catch (const std::exception &) {
            // A picker that fails changes nothing.
        }
    });
    co_await operacao;
}

// Works in a fixed order: checks, connection, photos, signature, record, sync entry. The record
// needs the addresses or kept copies of its files, so these must exist before it is written.
QCoro::Task<> EditarRdoState::salvarEdicao()
{
    if (m_isSalvando)
        co_return;
    const std::shared_ptr<const AppServices> s = services();
    const AppLocalizations &l = catalogue();
    // Checked before the busy flag is taken, so this early return has no state to give back.
    if (m_atividades.isEmpty()) {
        s->messages->show(MessageBarService::Info, l.editRdoActivitiesEmptyErr());
        co_return;
    }
    // Busy from the first step: a second press while the connection is checked or the offline
    // question is open would save the report (and send its new photos) twice. The flag stays set
    // once the save is done, while the page goes.
    auto operacao = guarded(&EditarRdoState::setSalvando, [this, s](Guard step) -> QCoro::Task<> {
        const AppLocalizations &l = catalogue();
        setStatus(l.editRdoStatusPreparing());
        auto checagem = step.shown(checkConnection(*s));
        const bool online = co_await checagem;
        bool local = false;
        if (!online) {
            auto pergunta = step.shown(s->dialogs->open(modalSalvarLocalUrl()));
            const QVariant resposta = co_await pergunta;
            // Anything but an explicit yes, including a dialog closed without an answer, stops the
            // save before a file is stored or copied.
            if (resposta.toBool() != true)
                co_return;
            local = true;
        }

        if (local)
            setStatus(l.editRdoStatusLocalSaving());
        PendingReportSync *sync = services() ? services()->pendingReports : nullptr;
        // These two lists hold only what this save creates: armazenados the uploaded addresses,
        // copias the local copies. The catch block removes exactly these, so photos the report
        // already had must not be added to them.
        QStringList armazenados;
        QStringList copias;
        try {
            // Read once, so the photo folder and the day given to the sync entry agree even when
            // the save runs past midnight.
            const QDateTime agora = s->clock->now();
            const QString pasta = Rdo::pastaFotos(m_obraId, agora.toLocalTime().date());
            QList<FotoRdo> lista = m_fotosExistentes;
            QStringList guardadas;
            const int n = int(m_fotosNovas.size());
            if (!local && s->preparePhotos)
                s->preparePhotos(m_fotosNovas, TipoUpload::rdo);
            for (int i = 0; i < n; ++i) {
                const QString arquivo = m_fotosNovas.at(i);
                // Offline, the copy is recorded twice on purpose: in copias for a possible
                // rollback, and in guardadas for the sync entry, which lists photos only. The
                // report itself gets a pending reference to the copy.
                if (local) {
                    if (!sync)
                        throw std::runtime_error("Sincronização indisponível.");
                    const QString copia = sync->guardarArquivo(arquivo);
                    copias << copia;
                    guardadas << copia;
                    lista.append(FotoRdo::pendente(copia, s->clock->now()));
                    continue;
                }
                setStatus(l.editRdoStatusOptimizing(i + 1, n));
                auto envio = step(s->uploadPhotoOfKind(arquivo, pasta, TipoUpload::rdo));
                const FotoEnviada resultado = co_await envio;
                const FotoRdo foto = FotoRdo::enviada(resultado, s->clock->now());
                armazenados << foto.urlOriginal() << foto.urlThumb();
                lista.append(foto);
            }

            // Starts from the address already on the report, so saving without a new image keeps
            // the existing signature. A successful upload below replaces it.
            QString endereco = m_assinaturaUrl;
            QString assinaturaGuardada;
            QByteArray bytes;
            bool desenho = false;
            if (m_tipoAssinatura == Rdo::Upload && !m_novaAssinatura.isEmpty()) {
                QFile f(m_novaAssinatura);
                if (!f.open(QIODevice::ReadOnly))
                    throw std::runtime_error(f.errorString().toStdString());
                bytes = f.readAll();
            } else if (m_tipoAssinatura == Rdo::Desenho && !m_assinatura->isEmpty()) {
                desenho = true;
                bytes = m_assinatura->toPng();
            }
            if (!bytes.isEmpty()) {
                if (local) {
                    if (!sync)
                        throw std::runtime_error("Sincronização indisponível.");
                    assinaturaGuardada = sync->guardarBytes(bytes, desenho ? QStringLiteral("png") : QStringLiteral("jpg"));
                    copias << assinaturaGuardada;
                } else {
                    setStatus(desenho ? l.editRdoStatusProcSign() : l.editRdoStatusUpdSign());
                    const qint64 ms = s->clock->now().toMSecsSinceEpoch();
                    const QString nome = desenho ? QStringLiteral("ass_edit_draw_%1.png").arg(ms)
                                                 : QStringLiteral("ass_edit_upload_%1.jpg").arg(ms);
                    auto envio = step(s->uploadBytes(Rdo::pastaAssinaturas(m_obraId) + QLatin1Char('/') + nome, bytes,
                                                     desenho ? QStringLiteral("image/png") : QStringLiteral("image/jpeg")));
                    endereco = co_await envio;
                    armazenados << endereco;
                }
            }
            Rdo rdo;
            rdo.obraId = m_obraId;
            rdo.id = m_rdoId;
            rdo.clima = m_clima;
            rdo.atividades = m_atividades;
            rdo.observacoes = m_observacoes;
            rdo.tipoAssinatura = m_tipoAssinatura;
            rdo.assinaturaNome = m_responsavel;
            // A digital signature is the name alone, so an address left from an earlier drawn or
            // uploaded signature is not written with it.
            if (m_tipoAssinatura != Rdo::Digital && !endereco.isEmpty())
                rdo.assinaturaUrl = endereco;
            rdo.fotos = lista;
            rdo.pendente = local;

            setStatus(l.editRdoStatusUpdDB());
            // Waits at most LimiteEscritaMs (2000 ms). Running out of time is not treated as a
            // failure: the save goes on as if written, relying on local persistence, while an
            // exception goes to the catch block.
            auto escrita = step(withTimeout(*s->clock, DiariosRepository(s->data).salvarEdicao(rdo), LimiteEscritaMs));
            const bool gravou = co_await escrita;
            if (!gravou)
                qCInfo(lcEditarRdo).noquote() << QStringLiteral("⏳ Firestore demorou. Assumindo persistência local.");
            if (local && sync) {
                PendingReportSync::Entrada entrada;
                entrada.obraId = m_obraId;
                entrada.rdoId = m_rdoId;
                entrada.dia = agora.toLocalTime().date();
                entrada.fotos = guardadas;
                entrada.assinatura = assinaturaGuardada;
                entrada.assinaturaTipo = m_tipoAssinatura;
                // An explicit null stands for a report that carried no signature address.
                entrada.assinaturaAnterior = rdo.assinaturaUrl ? QVariant(*rdo.assinaturaUrl) : QVariant::fromValue(nullptr);
                sync->agendar(entrada);
            }
        } catch (const std::exception &e) {
            // Undoes the files of the failed save, local copies first and then uploads, before
            // telling the user. The edited fields are untouched, so the save can be tried again.
            if (sync)
                sync->descartar(copias);
            if (!armazenados.isEmpty())
                s->agendarDelecao(armazenados);
            if (stillShown())
                s->messages->show(MessageBarService::Info, l.clientConfigSaveError(errorMessage(e)));
            co_return;
        }
        // The report is already written here, so a page that has gone needs neither navigation nor
        // a message.
        if (!stillShown())
            co_return;
        step.keepBusy();
        // Pops only when this page is on top; otherwise the call would close whatever was opened
        // above it.
        if (s->navigator->topId() == pageId())
            s->navigator->pop();
        if (local)
            s->messages->show(MessageBarService::Orange, l.editRdoSuccessOffline());
        else
            s->messages->showColored(MessageBarService::Success, MessageBarService::StandardGreen, l.editRdoSuccessOnline());
    });
    co_await operacao;
}

// Clearing goes through setStatus, whose changed signal covers both the flag and the emptied text.
// Setting emits changed directly, because the status text follows in a separate call.
void EditarRdoState::setSalvando(bool v)
{
    m_isSalvando = v;
    if (v)
        Q_EMIT changed();
    else
        setStatus(QString());
}

QUrl EditarRdoState::modalSalvarLocalUrl()
{
    return moduleUrl(u"screens/rdo/ModalSalvarLocal.qml");
}

} // namespace vindral

#include "moc_EditarRdoState.cpp"
