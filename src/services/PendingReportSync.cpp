/*
 * Keeps a queue of reports whose photos and signature still wait on the local disk, and uploads
 * them when the device is online. agendar stores an entry and starts sincronizar, which also runs
 * from iniciar, when the connection returns and when the authentication state changes. For each
 * entry sincronizarEntrada uploads the copies, merges their references into the report and tells
 * the loop whether to keep the entry. The copies must first be made by guardarArquivo or
 * guardarBytes, since paths outside the user's folder are skipped. Queue file and copies share one
 * folder per user.
 */
#include "services/PendingReportSync.h"

#include "backend/Backend.h"
#include "core/Clock.h"
#include "core/Timeout.h"
#include "device/Connectivity.h"
#include "models/Rdo.h"
#include "services/AppContext.h"
#include "services/SharedInstance.h"
#include "services/StorageService.h"
#include "services/TextoDoErro.h"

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

// 90 seconds for each photo, not for the whole entry.
constexpr qint64 LimiteUploadMs = 90000;

QString novoNome(const QString &extensao)
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.') + extensao;
}

// A missing suffix or one longer than five characters becomes "jpg": "a.JPEG" gives "jpeg",
// "a.backup" gives "jpg".
QString extensaoDe(const QString &arquivo)
{
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    return ext.isEmpty() || ext.size() > 5 ? QStringLiteral("jpg") : ext;
}

} // namespace

// The map goes to JSON and comes back through fromMap, so the keys must match there. A null
// assinaturaAnterior is written as null and not as an empty text, because it means that the report
// had no signature address when the entry was queued.
QVariantMap PendingReportSync::Entrada::toMap() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("obraId"), obraId},
        {QStringLiteral("rdoId"), rdoId},
        {QStringLiteral("dia"), dia.toString(Qt::ISODate)},
        {QStringLiteral("fotos"), fotos},
        {QStringLiteral("assinatura"), assinatura},
        {QStringLiteral("assinaturaTipo"), assinaturaTipo},
        {QStringLiteral("assinaturaAnterior"), assinaturaAnterior.isNull() ? QVariant() : assinaturaAnterior},
        {QStringLiteral("notificar"), notificar},
        {QStringLiteral("titulo"), titulo},
        {QStringLiteral("mensagem"), mensagem},
    };
}

PendingReportSync::Entrada PendingReportSync::Entrada::fromMap(const QVariantMap &map)
{
    Entrada e;
    e.id = map.value(QStringLiteral("id")).toString();
    e.obraId = map.value(QStringLiteral("obraId")).toString();
    e.rdoId = map.value(QStringLiteral("rdoId")).toString();
    e.dia = QDate::fromString(map.value(QStringLiteral("dia")).toString(), Qt::ISODate);
    e.fotos = map.value(QStringLiteral("fotos")).toStringList();
    e.assinatura = map.value(QStringLiteral("assinatura")).toString();
    e.assinaturaTipo = map.value(QStringLiteral("assinaturaTipo")).toInt();
    const QVariant anterior = map.value(QStringLiteral("assinaturaAnterior"));
    // A missing key gives an invalid value and a JSON null a valid one that is null; both are
    // brought to the same null here, which the signature check in sincronizarEntrada relies on.
    e.assinaturaAnterior = anterior.isValid() && !anterior.isNull() ? QVariant(anterior.toString())
                                                                     : QVariant::fromValue(nullptr);
    e.notificar = map.value(QStringLiteral("notificar")).toBool();
    e.titulo = map.value(QStringLiteral("titulo")).toString();
    e.mensagem = map.value(QStringLiteral("mensagem")).toString();
    return e;
}

PendingReportSync::PendingReportSync(AppContext &app, QObject *parent)
    : QObject(parent)
    , m_app(app)
{
}

// sincronizar holds its own share of this flag and reads it after its awaits, so it can stop
// without touching the destroyed object.
PendingReportSync::~PendingReportSync()
{
    *m_vivo = false;
}

PendingReportSync &PendingReportSync::instance(AppContext &app)
{
    return sharedInstance<PendingReportSync>(app);
}

void PendingReportSync::setServices(AppServices services)
{
    m_services = std::make_shared<const AppServices>(std::move(services));
}

void PendingReportSync::iniciar()
{
    if (!m_services)
        setServices(AppServices::fromApp(m_app, this));
    // The signals are connected once however often iniciar is called; the load and the sync below
    // run at each call.
    if (!m_iniciado) {
        m_iniciado = true;
        if (Connectivity *c = m_app.connectivity())
            connect(c, &Connectivity::onlineChanged, this, [this](bool online) {
                if (online)
                    sincronizar();
            });
        if (Backend *b = m_app.backend())
            connect(&b->auth(), &Auth::authStateChanged, this, [this] {
                // The queue belongs to the signed-in user, so it is loaded again before the sync
                // reads it.
                carregar();
                sincronizar();
            });
    }
    carregar();
    sincronizar();
}

QString PendingReportSync::uidAtual() const
{
    if (m_services && m_services->currentUser) {
        const std::optional<AuthUser> user = m_services->currentUser();
        return user ? user->uid : QString();
    }
    Backend *b = m_app.backend();
    const std::optional<AuthUser> user = b ? b->auth().currentUser() : std::nullopt;
    return user ? user->uid : QString();
}

// Empty when nobody is signed in; the callers take that as having no place to read from or write
// to.
QString PendingReportSync::pasta() const
{
    const QString uid = uidAtual();
    if (uid.isEmpty())
        return {};
    return QDir(m_app.dataDir()).filePath(QStringLiteral("rdo_pendentes/") + uid);
}

// Compares cleaned absolute paths, so ".." steps are resolved before the test. The slash at the
// end of the base keeps a sibling folder out: with base "/d/u1/", the path "/d/u12/a.jpg" does not
// match. The queue file is refused too, so descartar cannot delete it as if it were a copy.
bool PendingReportSync::dentroDaPasta(const QString &caminho) const
{
    const QString raiz = pasta();
    if (raiz.isEmpty() || caminho.isEmpty())
        return false;
    const QString limpo = QDir::cleanPath(QFileInfo(caminho).absoluteFilePath());
    const QString base = QDir::cleanPath(QFileInfo(raiz).absoluteFilePath()) + QLatin1Char('/');
    return limpo.startsWith(base) && QFileInfo(limpo).fileName() != QLatin1String("fila.json");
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
    return guardarBytes(origem.readAll(), extensaoDe(arquivo));
}

// Gives the copy a new unique name and returns its full path, which the caller puts in the entry.
// Throws when nobody is signed in or the copy cannot be written.
QString PendingReportSync::guardarBytes(const QByteArray &bytes, const QString &extensao)
{
    const QString raiz = pasta();
    if (raiz.isEmpty())
        throw std::runtime_error("Usuário não logado");
    if (!QDir().mkpath(raiz))
        throw std::runtime_error("Não foi possível criar a pasta dos arquivos pendentes.");
    const QString destino = QDir(raiz).filePath(novoNome(extensao));
    QSaveFile saida(destino);
    // QSaveFile puts the file in place only at commit, so a failed write leaves no partial copy
    // under the final name.
    if (!saida.open(QIODevice::WriteOnly) || saida.write(bytes) != bytes.size() || !saida.commit())
        throw std::runtime_error("Não foi possível guardar a cópia pendente.");
    return destino;
}

void PendingReportSync::descartar(const QStringList &copias)
{
    // The folder test also passes over the empty path that stands for an entry without a
    // signature.
    for (const QString &c : copias)
        if (dentroDaPasta(c))
            QFile::remove(c);
}

void PendingReportSync::carregar()
{
    const QString uid = uidAtual();
    // A queue already in memory for this user is kept and the file is not read again; an empty one
    // is reloaded. A missing or unreadable file gives an empty queue.
    if (uid == m_uid && !m_fila.isEmpty())
        return;
    m_uid = uid;
    m_fila.clear();
    const QString arquivo = arquivoFila();
    QFile f(arquivo);
    if (!arquivo.isEmpty() && f.open(QIODevice::ReadOnly)) {
        const QJsonArray itens = QJsonDocument::fromJson(f.readAll()).array();
        for (const QJsonValue &v : itens)
            m_fila.append(Entrada::fromMap(v.toObject().toVariantMap()));
    }
    Q_EMIT filaAlterada();
}

// Rewrites the whole queue. A failure is only logged, and the entries stay in memory.
void PendingReportSync::salvar() const
{
    const QString arquivo = arquivoFila();
    if (arquivo.isEmpty())
        return;
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QJsonArray itens;
    for (const Entrada &e : m_fila)
        itens.append(QJsonObject::fromVariantMap(e.toMap()));
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(itens).toJson()) < 0 || !f.commit())
        qCWarning(lcRdoSync).noquote() << QStringLiteral("❌ Erro ao gravar a fila de RDOs pendentes: ") + f.errorString();
}

void PendingReportSync::agendar(Entrada entrada)
{
    // The stored queue must be in memory before the append, because salvar replaces the whole file
    // and would otherwise lose the earlier entries.
    carregar();
    if (entrada.id.isEmpty())
        entrada.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Saved before the sync starts, so the entry is on disk while its uploads run.
    m_fila.append(entrada);
    salvar();
    Q_EMIT filaAlterada();
    qCInfo(lcRdoSync).noquote() << QStringLiteral("⏳ RDO pendente guardado para sincronização: ") + entrada.rdoId;
    sincronizar();
}

// Works through the queue one entry at a time. A call during a run only asks for another pass: if
// agendar adds an entry while the first uploads, m_denovo is set and the loop goes round again
// with the new entry in its list.
QCoro::Task<> PendingReportSync::sincronizar()
{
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
        // Walks a copy, because m_fila may grow or be reloaded while an entry is awaited.
        for (const Entrada &entrada : QList<Entrada>(m_fila)) {
            bool online = false;
            try {
                // Asked again before each entry, since the connection may drop during a long
                // upload; a check that throws counts as offline.
                auto checagem = m_services->checkConnectivity();
                online = co_await checagem;
            } catch (...) {
                online = false;
            }
            if (!*vivo)
                co_return;
            if (!online)
                break;
            auto execucao = sincronizarEntrada(entrada);
            const Desfecho desfecho = co_await execucao;
            if (!*vivo)
                co_return;
            // The entry and its local copies stay for a later run, and the next entry still gets
            // its turn.
            if (desfecho == Desfecho::Tentar)
                continue;
            // Found by id, since its position may have changed during the awaits.
            m_fila.erase(std::remove_if(m_fila.begin(), m_fila.end(), [&](const Entrada &e) { return e.id == entrada.id; }),
                         m_fila.end());
            salvar();
            // The copies go after the shortened queue is saved, so a stop between the two leaves
            // unused files and not an entry whose photos are gone.
            descartar(entrada.fotos + QStringList{entrada.assinatura});
            Q_EMIT filaAlterada();
            // An abandoned entry leaves the queue without this signal, because its report no
            // longer exists.
            if (desfecho == Desfecho::Feito)
                Q_EMIT sincronizado(entrada.obraId, entrada.rdoId);
        }
    } while (m_denovo);
    m_rodando = false;
}

// Uploads first and reads the report afterwards, so the merge works on the report as it stands
// after the uploads. Feito and Abandonar take the entry off the queue; Tentar keeps it after an
// exception.
QCoro::Task<PendingReportSync::Desfecho> PendingReportSync::sincronizarEntrada(Entrada entrada)
{
    // Keeps one set of services for the whole attempt, even when setServices replaces the member
    // meanwhile.
    const std::shared_ptr<const AppServices> s = m_services;
    Clock &clock = *s->clock;
    QHash<QString, QVariantMap> enviadas; // kept path -> stored reference
    QStringList armazenados;              // addresses stored in this run
    QString assinaturaUrl;
    const QString caminhoRdo = Rdo::colecao(entrada.obraId) + QLatin1Char('/') + entrada.rdoId;
    try {
        const QString pastaFotos = Rdo::pastaFotos(entrada.obraId, entrada.dia);
        QStringList aEnviar;
        for (const QString &foto : entrada.fotos) {
            // A copy that is gone is left out so that it does not hold back the others; its
            // element in the report stays pending.
            if (!dentroDaPasta(foto) || !QFileInfo::exists(foto)) {
                qCWarning(lcRdoSync).noquote() << QStringLiteral("⚠️ Cópia pendente ausente, ignorada: ") + foto;
                continue;
            }
            aEnviar << foto;
        }
        // Optional; gets the whole list before the photos are sent one by one below.
        if (s->adiantarFotos)
            s->adiantarFotos(aEnviar, TipoUpload::rdo);
        for (const QString &foto : aEnviar) {
            auto envio = withTimeout(clock, s->uploadFotoTipo(foto, pastaFotos, TipoUpload::rdo), LimiteUploadMs);
            const std::optional<QVariantMap> resultado = co_await envio;
            // No value means that the time ran out; throwing ends the attempt and leads to Tentar.
            if (!resultado)
                throw std::runtime_error("Tempo esgotado no envio da foto.");
            const QVariantMap ref = Rdo::referenciaEnviada(*resultado, clock.now());
            enviadas.insert(foto, ref);
            // Picture and thumbnail are both recorded, so that both can be given up if the attempt
            // fails.
            armazenados << ref.value(Rdo::Chave::urlOriginal).toString() << ref.value(Rdo::Chave::urlThumb).toString();
        }
        if (!entrada.assinatura.isEmpty() && dentroDaPasta(entrada.assinatura) && QFileInfo::exists(entrada.assinatura)) {
            QFile f(entrada.assinatura);
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error("Não foi possível ler a assinatura pendente.");
            const qint64 ms = clock.now().toMSecsSinceEpoch();
            const bool desenho = entrada.assinaturaTipo == Rdo::Desenho;
            // The type decides name and content type together: at 1700000000000 ms a drawing
            // becomes "ass_draw_1700000000000.png", another signature "ass_1700000000000.jpg".
            const QString nome = desenho ? QStringLiteral("ass_draw_%1.png").arg(ms) : QStringLiteral("ass_%1.jpg").arg(ms);
            auto envio = s->uploadBytes(Rdo::pastaAssinaturas(entrada.obraId) + QLatin1Char('/') + nome, f.readAll(),
                                        desenho ? QStringLiteral("image/png") : QStringLiteral("image/jpeg"));
            assinaturaUrl = co_await envio;
            armazenados << assinaturaUrl;
        }

        auto leitura = s->readDocument(caminhoRdo, docdb::Source::Default);
        const std::optional<QVariantMap> rdo = co_await leitura;
        // The report was deleted, so the new uploads have no owner and another attempt would be
        // useless.
        if (!rdo) {
            qCWarning(lcRdoSync).noquote() << QStringLiteral("⚠️ RDO pendente não existe mais: ") + caminhoRdo;
            auto descarte = s->agendarDelecao(armazenados);
            co_await descarte;
            co_return Desfecho::Abandonar;
        }

        // Only pending elements are replaced, matched by their local path. With A pending and
        // uploaded, B already stored and C pending from another entry, A gets its reference, B is
        // untouched and C keeps the report pending.
        QVariantList fotos = rdo->value(Rdo::Chave::fotos).toList();
        QSet<QString> usadas;
        bool restamPendentes = false;
        for (QVariant &elemento : fotos) {
            if (!Rdo::ehPendente(elemento))
                continue;
            const QString caminho = elemento.toMap().value(Rdo::Chave::caminhoLocal).toString();
            if (enviadas.contains(caminho)) {
                elemento = enviadas.value(caminho);
                usadas.insert(caminho);
            } else {
                restamPendentes = true;
            }
        }
        QVariantMap campos{{Rdo::Chave::fotos, fotos}, {Rdo::Chave::fotoUrl, Rdo::fotoUrlDe(fotos)}};
        bool assinaturaUsada = false;
        if (!assinaturaUrl.isEmpty()) {
            const QVariant atual = rdo->value(Rdo::Chave::assinaturaUrl);
            // The new signature is used only if the report still has the type and address noted
            // when the entry was queued. If the address was "x" then and is "y" now, the signature
            // was changed meanwhile and "y" stays. No address matches only a null earlier value.
            const bool mesmoTipo = Rdo::tipoAssinaturaDe(rdo->value(Rdo::Chave::assinaturaTipo)) == entrada.assinaturaTipo;
            const bool mesmoEndereco = (atual.isNull() || !atual.isValid()) ? entrada.assinaturaAnterior.isNull()
                                                                           : atual.toString() == entrada.assinaturaAnterior.toString();
            if (mesmoTipo && mesmoEndereco) {
                campos.insert(Rdo::Chave::assinaturaUrl, assinaturaUrl);
                assinaturaUsada = true;
            }
        }
        campos.insert(Rdo::Chave::statusSincronizacao, restamPendentes ? Rdo::Pendente : Rdo::Sincronizado);
        auto escrita = s->updateDocument(caminhoRdo, campos);
        co_await escrita;

        // What the report no longer refers to (dropped meanwhile) is not kept.
        QStringList sobras;
        // An uploaded photo whose path matched no pending element was removed from the report
        // during the upload.
        for (auto it = enviadas.begin(); it != enviadas.end(); ++it)
            if (!usadas.contains(it.key()))
                sobras << it->value(Rdo::Chave::urlOriginal).toString() << it->value(Rdo::Chave::urlThumb).toString();
        if (!assinaturaUrl.isEmpty() && !assinaturaUsada)
            sobras << assinaturaUrl;
        if (!sobras.isEmpty()) {
            auto descarte = s->agendarDelecao(sobras);
            co_await descarte;
        }
        qCInfo(lcRdoSync).noquote() << QStringLiteral("✅ RDO pendente sincronizado: ") + caminhoRdo;
        // The alert waits until no photo of the report is pending, and is skipped when the
        // services have no alert function.
        if (entrada.notificar && !restamPendentes && s->enviarAlerta)
            s->enviarAlerta(entrada.obraId, entrada.titulo, entrada.mensagem, QStringLiteral("rdo"));
        co_return Desfecho::Feito;
    } catch (const std::exception &e) {
        qCWarning(lcRdoSync).noquote() << QStringLiteral("⚠️ Falha ao sincronizar RDO pendente: ") + textoDoErro(e);
    }
    // The next attempt uploads all the copies again from the start, so the addresses stored by
    // this one are handed over for deletion.
    if (!armazenados.isEmpty()) {
        auto descarte = s->agendarDelecao(armazenados);
        co_await descarte;
    }
    co_return Desfecho::Tentar;
}

} // namespace vindral

#include "moc_PendingReportSync.cpp"
