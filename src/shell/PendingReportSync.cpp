/*
 * Holds report saves whose photos and signature must still reach the server, and replays them one
 * entry at a time. agendar appends and persists an entry, then sincronizar walks a snapshot of the
 * queue and passes each entry to sincronizarEntrada, whose outcome decides whether it stays, is
 * dropped or moves to the refused list. Memory mirrors two JSON files in the signed-in user's
 * folder, so carregar has to run before the queue is changed. Runs are serialised by m_rodando and
 * m_denovo, and sincronizar and guardarNomeDaObra check m_vivo after waiting because the object
 * may be gone.
 */
#include "shell/PendingReportSync.h"

#include "backend/Backend.h"
#include "core/Clock.h"
#include "core/Timeout.h"
#include "device/Connectivity.h"
#include "domain/DataContext.h"
#include "domain/diarios/DiariosRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "services/StorageService.h"
#include "services/ErrorMessage.h"
#include "shell/UploadService.h"
#include "backend/storage/PendingUploads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>
#include <QUuid>

#include <stdexcept>

namespace vindral {

Q_LOGGING_CATEGORY(lcRdoSync, "vindral.reports.sync")

namespace {

// Applies to each photo on its own, in milliseconds: 90 seconds. Running out throws an error
// without a code, so the entry is tried again later.
constexpr qint64 LimiteUploadMs = 90000;

// Reader, writer and dentroDaPasta share this name; the last one excludes it so that descartar
// cannot delete the list itself.
const QString kArquivoRecusadas = QStringLiteral("recusadas.json");

// The code of a failure whose sending again cannot change (the server's rules, a bad path);
// empty for a passing one (the network, the server busy, a time limit).
QString codigoDeRecusa(const std::exception &e)
{
    // Only these two exception types carry a code. For anything else it stays empty, and the
    // return is then empty whatever isRefusal answers, so a disk error or a time limit counts as
    // passing.
    QString codigo;
    if (const auto *b = dynamic_cast<const BackendError *>(&e))
        codigo = b->code();
    else if (const auto *u = dynamic_cast<const UploadError *>(&e))
        codigo = u->code();
    return PendingUploads::isRefusal(codigo) ? codigo : QString();
}

// A fresh UUID per copy lets the same picture be kept twice without one copy overwriting the
// other.
QString novoNome(const QString &extensao)
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.') + extensao;
}

QString extensaoDe(const QString &arquivo)
{
    // Takes what follows the last dot: "IMG.JPEG" gives "jpeg". No suffix, or one longer than five
    // characters, falls back to "jpg"; only the name is affected, the bytes are kept as they are.
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    return ext.isEmpty() || ext.size() > 5 ? QStringLiteral("jpg") : ext;
}

} // namespace

// The keys are a stored format shared with fromJson. Renaming one on either side makes entries
// already on disk come back with that field empty.
QJsonObject PendingReportSync::Entrada::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("obraId"), obraId},
        {QStringLiteral("rdoId"), rdoId},
        {QStringLiteral("dia"), dia.toString(Qt::ISODate)},
        {QStringLiteral("fotos"), QJsonArray::fromStringList(fotos)},
        {QStringLiteral("assinatura"), assinatura},
        {QStringLiteral("assinaturaTipo"), assinaturaTipo},
        {QStringLiteral("assinaturaAnterior"), assinaturaAnterior.isNull() ? QJsonValue() : QJsonValue(assinaturaAnterior.toString())},
        {QStringLiteral("notificar"), notificar},
        {QStringLiteral("titulo"), titulo},
        {QStringLiteral("mensagem"), mensagem},
        {QStringLiteral("obraNome"), obraNome},
    };
}

PendingReportSync::Entrada PendingReportSync::Entrada::fromJson(const QJsonObject &json)
{
    // Reading never fails: a missing or mistyped key ends as an empty string, an invalid date, 0
    // or false.
    Entrada e;
    e.id = json.value(QStringLiteral("id")).toVariant().toString();
    e.obraId = json.value(QStringLiteral("obraId")).toVariant().toString();
    e.rdoId = json.value(QStringLiteral("rdoId")).toVariant().toString();
    e.dia = QDate::fromString(json.value(QStringLiteral("dia")).toVariant().toString(), Qt::ISODate);
    e.fotos = json.value(QStringLiteral("fotos")).toVariant().toStringList();
    e.assinatura = json.value(QStringLiteral("assinatura")).toVariant().toString();
    e.assinaturaTipo = json.value(QStringLiteral("assinaturaTipo")).toVariant().toInt();
    const QJsonValue anterior = json.value(QStringLiteral("assinaturaAnterior"));
    // Absent and null both become a null variant, which sincronizarEntrada reads as "the report
    // had no signature address".
    e.assinaturaAnterior = anterior.isNull() || anterior.isUndefined() ? QVariant::fromValue(nullptr)
                                                                       : QVariant(anterior.toVariant().toString());
    e.notificar = json.value(QStringLiteral("notificar")).toVariant().toBool();
    e.titulo = json.value(QStringLiteral("titulo")).toVariant().toString();
    e.mensagem = json.value(QStringLiteral("mensagem")).toVariant().toString();
    e.obraNome = json.value(QStringLiteral("obraNome")).toVariant().toString();
    return e;
}

PendingReportSync::PendingReportSync(AppContext &app, QObject *parent)
    : QObject(parent)
    , m_app(app)
{
}

// Suspended coroutines hold their own copy of this shared flag, so they can still read it after
// the object is destroyed and stop before touching members.
PendingReportSync::~PendingReportSync()
{
    *m_vivo = false;
}

void PendingReportSync::setServices(AppServices services)
{
    // Shared and const, so an entry already being sent keeps the set it started with when the
    // services are replaced.
    m_services = std::make_shared<const AppServices>(std::move(services));
}

void PendingReportSync::iniciar()
{
    // Services set beforehand are kept; the defaults only fill the gap.
    if (!m_services)
        setServices(AppServices::fromApp(m_app, this));
    // A second call must not connect the signals again, or each change would start several runs.
    // The load and the sync below still happen.
    if (!m_iniciado) {
        m_iniciado = true;
        if (Connectivity *c = m_app.connectivity())
            connect(c, &Connectivity::onlineChanged, this, [this](bool online) {
                if (online)
                    sincronizar();
            });
        if (Backend *b = m_app.backend())
            connect(&b->auth(), &Auth::authStateChanged, this, [this] {
                // Loading here matters when a run is already going, since sincronizar then returns
                // before its own load.
                carregar();
                sincronizar();
            });
    }
    carregar();
    sincronizar();
}

QString PendingReportSync::uidAtual() const
{
    // A currentUser operation among the services takes precedence over the backend. An empty
    // result means nobody is signed in, and pasta, arquivoFila and salvar all treat it as "no
    // folder".
    if (m_services && m_services->currentUser) {
        const std::optional<AuthUser> user = m_services->currentUser();
        return user ? user->uid : QString();
    }
    Backend *b = m_app.backend();
    const std::optional<AuthUser> user = b ? b->auth().currentUser() : std::nullopt;
    return user ? user->uid : QString();
}

// Computed from the current user at each call, so after another sign-in the same call names
// another folder.
QString PendingReportSync::pasta() const
{
    const QString uid = uidAtual();
    if (uid.isEmpty())
        return {};
    return QDir(m_app.dataDir()).filePath(QStringLiteral("rdo_pendentes/") + uid);
}

bool PendingReportSync::dentroDaPasta(const QString &caminho) const
{
    const QString raiz = pasta();
    if (raiz.isEmpty() || caminho.isEmpty())
        return false;
    const QString limpo = QDir::cleanPath(QFileInfo(caminho).absoluteFilePath());
    // The closing slash keeps sibling folders out: with base "/d/u1/", the path "/d/u10/a.jpg"
    // does not match, though it would match "/d/u1".
    const QString base = QDir::cleanPath(QFileInfo(raiz).absoluteFilePath()) + QLatin1Char('/');
    const QString nome = QFileInfo(limpo).fileName();
    // The two list files live in the same folder but are not copies, so they are never uploaded or
    // deleted as such.
    return limpo.startsWith(base) && nome != QLatin1String("fila.json") && nome != kArquivoRecusadas;
}

QString PendingReportSync::arquivoFila() const
{
    const QString raiz = pasta();
    return raiz.isEmpty() ? QString() : QDir(raiz).filePath(QStringLiteral("fila.json"));
}

QString PendingReportSync::guardarArquivo(const QString &arquivo)
{
    QFile origem(arquivo);
    if (!origem.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo: %1").arg(arquivo).toStdString());
    // The whole content is read and copied, so the picked file may be moved or deleted afterwards.
    return guardarBytes(origem.readAll(), extensaoDe(arquivo));
}

QString PendingReportSync::guardarBytes(const QByteArray &bytes, const QString &extensao)
{
    const QString raiz = pasta();
    if (raiz.isEmpty())
        throw std::runtime_error("Usuário não logado");
    if (!QDir().mkpath(raiz))
        throw std::runtime_error("Não foi possível criar a pasta dos arquivos pendentes.");
    const QString destino = QDir(raiz).filePath(novoNome(extensao));
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves no
    // partial copy under the final name.
    QSaveFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly) || saida.write(bytes) != bytes.size() || !saida.commit())
        throw std::runtime_error("Não foi possível guardar a cópia pendente.");
    return destino;
}

// Paths outside the current user's folder are skipped silently. Callers rely on this when they add
// the signature path without checking it: an empty one is simply ignored.
void PendingReportSync::descartar(const QStringList &copias)
{
    for (const QString &c : copias)
        if (dentroDaPasta(c))
            QFile::remove(c);
}

void PendingReportSync::carregar()
{
    const QString uid = uidAtual();
    // While the same user has entries in memory, memory is the authority. With an empty queue both
    // lists are read from disk again, so each change to either must be saved before the next call
    // here or it is lost.
    if (uid == m_uid && !m_fila.isEmpty())
        return;
    m_uid = uid;
    m_fila.clear();
    m_recusadas.clear();
    const QString arquivo = arquivoFila();
    QFile f(arquivo);
    if (!arquivo.isEmpty() && f.open(QIODevice::ReadOnly)) {
        // Content that does not parse gives an empty array, hence an empty queue instead of an
        // error.
        const QJsonArray itens = QJsonDocument::fromJson(f.readAll()).array();
        for (const QJsonValue &v : itens)
            m_fila.append(Entrada::fromJson(v.toObject()));
    }
    QFile r(pasta().isEmpty() ? QString() : QDir(pasta()).filePath(kArquivoRecusadas));
    if (!pasta().isEmpty() && r.open(QIODevice::ReadOnly)) {
        for (const QJsonValue &v : QJsonDocument::fromJson(r.readAll()).array()) {
            const QJsonObject m = v.toObject();
            m_recusadas.append(Recusa{Entrada::fromJson(m.value(QStringLiteral("entrada")).toObject()),
                                      QDateTime::fromString(m.value(QStringLiteral("quando")).toVariant().toString(), Qt::ISODateWithMs),
                                      m.value(QStringLiteral("codigo")).toVariant().toString(),
                                      m.value(QStringLiteral("mensagem")).toVariant().toString()});
        }
    }
    Q_EMIT filaAlterada();
}

void PendingReportSync::salvar() const
{
    const QString arquivo = arquivoFila();
    if (arquivo.isEmpty())
        return;
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QJsonArray itens;
    for (const Entrada &e : m_fila)
        itens.append(e.toJson());
    // The file is replaced whole on commit; if writing fails the previous queue stays on disk and
    // the failure is only logged, not passed to the caller.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(itens).toJson()) < 0 || !f.commit())
        qCWarning(lcRdoSync).noquote() << QStringLiteral("❌ Erro ao gravar a fila de RDOs pendentes: ") + f.errorString();
}

void PendingReportSync::salvarRecusadas() const
{
    const QString raiz = pasta();
    if (raiz.isEmpty())
        return;
    QDir().mkpath(raiz);
    QJsonArray itens;
    // Each refusal nests the full entry, so its copies can still be found and deleted by dispensar
    // after a restart. The time keeps its milliseconds, and carregar parses it in the same format.
    for (const Recusa &r : m_recusadas)
        itens.append(QJsonObject{{QStringLiteral("entrada"), r.entrada.toJson()},
                                 {QStringLiteral("quando"), r.quando.toString(Qt::ISODateWithMs)},
                                 {QStringLiteral("codigo"), r.codigo},
                                 {QStringLiteral("mensagem"), r.mensagem}});
    QSaveFile f(QDir(raiz).filePath(kArquivoRecusadas));
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(itens).toJson()) < 0 || !f.commit())
        qCWarning(lcRdoSync).noquote() << QStringLiteral("❌ Erro ao gravar os RDOs recusados: ") + f.errorString();
}

// Refused entries are not counted. One entry with 3 photos and a signature plus one with 2 photos
// gives 4 + 2 = 6.
int PendingReportSync::arquivosPendentes() const
{
    int n = 0;
    for (const Entrada &e : m_fila)
        n += int(e.fotos.size()) + (e.assinatura.isEmpty() ? 0 : 1);
    return n;
}

void PendingReportSync::dispensar(const QString &id)
{
    // Goes backwards because removeAt shifts the items after the removed one, which have then
    // already been visited.
    for (qsizetype i = m_recusadas.size() - 1; i >= 0; --i) {
        const Entrada &e = m_recusadas.at(i).entrada;
        if (!id.isEmpty() && e.id != id)
            continue;
        // Must come before removeAt, since `e` refers to the element inside the list.
        descartar(e.fotos + QStringList{e.assinatura});
        m_recusadas.removeAt(i);
    }
    salvarRecusadas();
    Q_EMIT filaAlterada();
}

// Fills in the name after the entry is queued, so that agendar need not wait for it. A failed read
// or an empty name leaves the entry as it was.
QCoro::Task<> PendingReportSync::guardarNomeDaObra(QString id, QString obraId)
{
    const std::shared_ptr<const AppServices> s = m_services;
    if (!s || !s->data)
        co_return;
    const std::shared_ptr<bool> vivo = m_vivo;
    QString nome;
    try {
        // The cache is enough here, and entries are typically queued while the server cannot be
        // reached.
        auto leitura = ObrasRepository(s->data).read(obraId, ReadFrom::Cache);
        const std::optional<Obra> obra = co_await leitura;
        if (obra)
            nome = obra->valor(Obra::Chave::nome).toString();
    } catch (const std::exception &) {
    }
    if (!*vivo || nome.isEmpty())
        co_return;
    // Looked up again by id because the queue may have changed during the read. If the entry has
    // already left it, nothing is altered.
    for (Entrada &e : m_fila)
        if (e.id == id)
            e.obraNome = nome;
    salvar();
}

void PendingReportSync::agendar(Entrada entrada)
{
    // Entries still on disk must be in memory before the append; otherwise salvar would overwrite
    // the file with the new entry alone.
    carregar();
    if (!m_services)
        setServices(AppServices::fromApp(m_app, this));
    if (entrada.id.isEmpty())
        entrada.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Queued and written to disk before any upload starts, so closing the application during the
    // run does not lose the report.
    m_fila.append(entrada);
    salvar();
    Q_EMIT filaAlterada();
    if (entrada.obraNome.isEmpty())
        guardarNomeDaObra(entrada.id, entrada.obraId);
    qCInfo(lcRdoSync).noquote() << QStringLiteral("⏳ RDO pendente guardado para sincronização: ") + entrada.rdoId;
    sincronizar();
}

QCoro::Task<> PendingReportSync::sincronizar()
{
    // Only one run at a time. The flag makes the running one take another pass over a fresh
    // snapshot, which picks up entries added after its current snapshot was taken.
    if (m_rodando) {
        m_denovo = true;
        co_return;
    }
    if (!m_services)
        setServices(AppServices::fromApp(m_app, this));
    const std::shared_ptr<bool> vivo = m_vivo;
    m_rodando = true;
    carregar();
    do {
        m_denovo = false;
        // Iterates over a copy, since m_fila can grow, shrink or be reloaded while the loop waits.
        for (const Entrada &entrada : QList<Entrada>(m_fila)) {
            bool online = false;
            try {
                auto checagem = m_services->checkConnectivity();
                online = co_await checagem;
            } catch (...) {
                // A check that throws counts as offline, which leaves the entries waiting.
                online = false;
            }
            // The object may have been destroyed during the wait, so no member may be used before
            // this test.
            if (!*vivo)
                co_return;
            // Checked anew for each entry: losing the connection halfway ends this pass and leaves
            // the remaining entries queued.
            if (!online)
                break;
            auto execucao = sincronizarEntrada(entrada);
            const Desfecho desfecho = co_await execucao;
            if (!*vivo)
                co_return;
            // The entry keeps its place and the next one gets its turn, so one failing report does
            // not block the others.
            if (desfecho == Desfecho::Tentar)
                continue;
            const auto it = std::find_if(m_fila.begin(), m_fila.end(), [&](const Entrada &e) { return e.id == entrada.id; });
            // The queued entry may have gained its project name since the snapshot, so the refusal
            // records that version. The snapshot serves if the entry is no longer there.
            const Entrada atual = it != m_fila.end() ? *it : entrada;
            m_fila.erase(std::remove_if(m_fila.begin(), m_fila.end(), [&](const Entrada &e) { return e.id == entrada.id; }),
                         m_fila.end());
            // Saved before the copies are deleted: an interruption in between leaves stray files,
            // not an entry whose copies are gone.
            salvar();
            if (desfecho == Desfecho::Recusado) {
                // Kept, copies and all, for the user to see until dismissed.
                const Recusa recusa{atual, m_app.clock().now().toUTC(), m_codigoRecusa, m_mensagemRecusa};
                m_recusadas.append(recusa);
                salvarRecusadas();
                qCWarning(lcRdoSync).noquote() << QStringLiteral("⛔ RDO pendente recusado pelo servidor: ") + entrada.rdoId
                                               << m_codigoRecusa;
                Q_EMIT filaAlterada();
                Q_EMIT recusada(recusa);
                continue;
            }
            // Reached by Feito and Abandonar alike; only the first announces sincronizado below.
            descartar(entrada.fotos + QStringList{entrada.assinatura});
            Q_EMIT filaAlterada();
            if (desfecho == Desfecho::Feito)
                Q_EMIT sincronizado(entrada.obraId, entrada.rdoId);
        }
    } while (m_denovo);
    m_rodando = false;
}

QCoro::Task<PendingReportSync::Desfecho> PendingReportSync::sincronizarEntrada(Entrada entrada)
{
    const std::shared_ptr<const AppServices> s = m_services;
    Clock &clock = *s->clock;
    QHash<QString, FotoRdo> enviadas; // kept path -> stored photo
    QStringList armazenados;              // addresses stored in this run
    QString assinaturaUrl;
    const QString caminhoRdo = Rdo::colecao(entrada.obraId) + QLatin1Char('/') + entrada.rdoId;
    // Cleared for each entry, because the final return decides between Tentar and Recusado by
    // whether a code is set.
    m_codigoRecusa.clear();
    m_mensagemRecusa.clear();
    try {
        const QString pastaFotos = Rdo::pastaFotos(entrada.obraId, entrada.dia);
        QStringList aEnviar;
        for (const QString &foto : entrada.fotos) {
            // A missing copy does not fail the entry. Its reference matches nothing in `enviadas`,
            // so it stays pending in the report.
            if (!dentroDaPasta(foto) || !QFileInfo::exists(foto)) {
                qCWarning(lcRdoSync).noquote() << QStringLiteral("⚠️ Cópia pendente ausente, ignorada: ") + foto;
                continue;
            }
            aEnviar << foto;
        }
        if (s->preparePhotos)
            s->preparePhotos(aEnviar, TipoUpload::rdo);
        for (const QString &foto : aEnviar) {
            auto envio = withTimeout(clock, s->uploadPhotoOfKind(foto, pastaFotos, TipoUpload::rdo), LimiteUploadMs);
            const std::optional<FotoEnviada> resultado = co_await envio;
            if (!resultado)
                throw std::runtime_error("Tempo esgotado no envio da foto.");
            const FotoRdo enviada = FotoRdo::enviada(*resultado, clock.now());
            enviadas.insert(foto, enviada);
            // Noted as soon as each photo is stored, so that a later failure can hand over both
            // addresses for deletion.
            armazenados << enviada.urlOriginal() << enviada.urlThumb();
        }
        if (!entrada.assinatura.isEmpty() && dentroDaPasta(entrada.assinatura) && QFileInfo::exists(entrada.assinatura)) {
            QFile f(entrada.assinatura);
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error("Não foi possível ler a assinatura pendente.");
            const qint64 ms = clock.now().toMSecsSinceEpoch();
            const bool desenho = entrada.assinaturaTipo == Rdo::Desenho;
            // The kind sets the prefix, the extension and the content type together: at
            // 1700000000000 ms a drawing becomes "ass_draw_1700000000000.png", an image file
            // "ass_1700000000000.jpg".
            const QString nome = desenho ? QStringLiteral("ass_draw_%1.png").arg(ms) : QStringLiteral("ass_%1.jpg").arg(ms);
            auto envio = s->uploadBytes(Rdo::pastaAssinaturas(entrada.obraId) + QLatin1Char('/') + nome, f.readAll(),
                                        desenho ? QStringLiteral("image/png") : QStringLiteral("image/jpeg"));
            assinaturaUrl = co_await envio;
            armazenados << assinaturaUrl;
        }

        const DiariosRepository diarios(s->data);
        // Read only after the uploads, which may take long, so that edits made to the report
        // meanwhile are seen and kept.
        auto leitura = diarios.read(entrada.obraId, entrada.rdoId);
        std::optional<Rdo> rdo = co_await leitura;
        if (!rdo) {
            qCWarning(lcRdoSync).noquote() << QStringLiteral("⚠️ RDO pendente não existe mais: ") + caminhoRdo;
            // The report is gone, so nothing will refer to the files just stored.
            auto descarte = s->agendarDelecao(armazenados);
            co_await descarte;
            co_return Desfecho::Abandonar;
        }

        QSet<QString> usadas;
        bool restamPendentes = false;
        // Matched by the kept path, not by position, so photos reordered, added or removed since
        // the save do not matter. References already stored are left untouched.
        for (FotoRdo &foto : rdo->fotos) {
            if (!foto.ehPendente())
                continue;
            const QString caminho = foto.caminhoLocal();
            if (enviadas.contains(caminho)) {
                foto = enviadas.value(caminho);
                usadas.insert(caminho);
            } else {
                restamPendentes = true;
            }
        }
        // The signature stored here replaces the report's only while the report still has the
        // kind and the address it had when the save was kept (an edit meanwhile wins).
        bool assinaturaUsada = false;
        if (!assinaturaUrl.isEmpty()) {
            // Example: saved while the address was A, the report now holds B; the addresses
            // differ, B stays and the new upload becomes surplus. With no address on either side
            // they match.
            const bool mesmoTipo = rdo->tipoAssinatura == entrada.assinaturaTipo;
            const bool mesmoEndereco = !rdo->assinaturaUrl ? entrada.assinaturaAnterior.isNull()
                                                           : *rdo->assinaturaUrl == entrada.assinaturaAnterior.toString();
            if (mesmoTipo && mesmoEndereco) {
                rdo->assinaturaUrl = assinaturaUrl;
                assinaturaUsada = true;
            }
        }
        // Stays true while any reference found no stored photo, which also holds back the
        // notification below.
        rdo->pendente = restamPendentes;
        auto escrita = diarios.concluirSincronizacao(*rdo, assinaturaUsada);
        co_await escrita;

        // What the report no longer refers to (dropped meanwhile) is not kept.
        QStringList sobras;
        // For example, if 3 photos were stored and the report still refers to 2, both addresses of
        // the third go to deletion. This follows the update, so a failure there leaves the cleanup
        // to the code after the catch.
        for (auto it = enviadas.begin(); it != enviadas.end(); ++it)
            if (!usadas.contains(it.key()))
                sobras << it->urlOriginal() << it->urlThumb();
        if (!assinaturaUrl.isEmpty() && !assinaturaUsada)
            sobras << assinaturaUrl;
        if (!sobras.isEmpty()) {
            auto descarte = s->agendarDelecao(sobras);
            co_await descarte;
        }
        qCInfo(lcRdoSync).noquote() << QStringLiteral("✅ RDO pendente sincronizado: ") + caminhoRdo;
        // Sent only after the update went through, and optional: without the operation the entry
        // still ends as Feito.
        if (entrada.notificar && !restamPendentes && s->enviarAlerta)
            s->enviarAlerta(entrada.obraId, entrada.titulo, entrada.mensagem, QStringLiteral("rdo"));
        co_return Desfecho::Feito;
    } catch (const std::exception &e) {
        qCWarning(lcRdoSync).noquote() << QStringLiteral("⚠️ Falha ao sincronizar RDO pendente: ") + errorMessage(e);
        m_codigoRecusa = codigoDeRecusa(e);
        m_mensagemRecusa = errorMessage(e);
    }
    // Placed after the handler because C++ does not allow co_await inside a catch block. The
    // addresses from this run are given up, so a retry uploads the kept copies from the start.
    if (!armazenados.isEmpty()) {
        auto descarte = s->agendarDelecao(armazenados);
        co_await descarte;
    }
    // No code means the failure may pass and the entry stays queued; a code makes sincronizar move
    // it to the refused list.
    co_return m_codigoRecusa.isEmpty() ? Desfecho::Tentar : Desfecho::Recusado;
}

} // namespace vindral

#include "moc_PendingReportSync.cpp"
