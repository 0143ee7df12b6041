/*
 * Keeps a project's incident list live and turns a new incident or a resolution into a job folder
 * on disk that is worked through in the background. The two submit methods copy the photos and
 * write job.json through guardarTrabalho, then start executar without waiting for it. executar
 * reads the folder back and goes through upload and document, notifications and own notice, saving
 * its progress so that a later run continues from there. retomar starts the signed-in user's kept
 * folders again, and m_emExecucao holds the folders being worked on, so that one folder never has
 * two runs at once.
 */
#include "screens/ocorrencias/OcorrenciaController.h"

#include "backend/BackendError.h"
#include "backend/storage/PendingUploads.h"
#include "core/Clock.h"
#include "device/Connectivity.h"
#include "domain/DataContext.h"
#include "domain/notificacoes/NotificacoesRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "domain/ocorrencias/OcorrenciaService.h"
#include "functions/OcorrenciaFunctions.h"
#include "l10n/AppLocalizations.h"
#include "services/StorageService.h"
#include "services/ErrorMessage.h"
#include "shell/AppContext.h"
#include "services/PictureDecoder.h"
#include "shell/AppServices.h"
#include "shell/UploadService.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QUuid>

namespace vindral {

Q_LOGGING_CATEGORY(lcOcorrenciaJobs, "vindral.incidents.jobs")

namespace {

// These two words are stored in job.json. Trabalho::criacao() compares with the first one only, so
// a kept job with another value is handled as a resolution.
const QString kTipoCriacao = QStringLiteral("criacao");
const QString kTipoResolucao = QStringLiteral("resolucao");
const QString kArquivoTrabalho = QStringLiteral("job.json");

// The keys of a kept job.
namespace T {
// These keys are the format of jobs already on disk. After a renaming, ler would find nothing
// under the new key and fill the field with an empty value or zero.
const QString tipo = QStringLiteral("tipo");
const QString uid = QStringLiteral("uid");
const QString nome = QStringLiteral("nome");
const QString idioma = QStringLiteral("idioma");
const QString obraId = QStringLiteral("obraId");
const QString ocorrenciaId = QStringLiteral("ocorrenciaId");
const QString registro = QStringLiteral("registro");
const QString texto = QStringLiteral("texto");
const QString fotos = QStringLiteral("fotos");
const QString urls = QStringLiteral("urls");
const QString etapa = QStringLiteral("etapa");
} // namespace T

// How far a job got: its photos and document, then the notifications, then the own notice.
enum Etapa { EtapaDocumento = 0, EtapaNotificacoes = 1, EtapaAviso = 2 };

const AppLocalizations &catalogoDe(const QString &localeName)
{
    // The stored name is split at the underscore: "pt_BR" looks up "pt" and "BR", while a plain
    // "en" gives "en" and an empty country, since value(1) past the end yields an empty string.
    const QStringList partes = localeName.split(QLatin1Char('_'));
    return AppLocalizations::lookup(partes.value(0), partes.value(1));
}

// The code of a failure that sending again cannot change (the rules, a bad argument, a missing
// incident); empty for one that may pass later (the network, the server busy).
QString codigoDeRecusa(const std::exception &e)
{
    // An exception of any other type leaves the code empty, so the result is empty too and the job
    // is kept for another try.
    QString codigo;
    if (const auto *b = dynamic_cast<const BackendError *>(&e))
        codigo = b->code();
    else if (const auto *u = dynamic_cast<const UploadError *>(&e))
        codigo = u->code();
    // Taken before the general test, so that a missing incident or project counts as final
    // whatever isRefusal says about this code.
    if (codigo == QLatin1String("not-found"))
        return codigo;
    return PendingUploads::isRefusal(codigo) ? codigo : QString();
}

QStringList textos(const QJsonValue &v)
{
    // A value that is missing or not an array gives an empty list. An element that is not a string
    // becomes an empty string and keeps its place, so the number of entries stays the same, which
    // the upload loop counts on.
    QStringList out;
    for (const QJsonValue &e : v.toArray())
        out.append(e.toString());
    return out;
}

QString extensaoDe(const QString &arquivo)
{
    // Only names the copy; the picture's bytes are not converted. "IMG.JPEG" gives "jpeg", while a
    // name without a suffix, or with one longer than five characters such as "foto.original",
    // gives "jpg".
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    return ext.isEmpty() || ext.size() > 5 ? QStringLiteral("jpg") : ext;
}

} // namespace

// A job as kept in its folder (job.json): who made it and in which language, the incident to
// create (a creation) or the resolution's text, the photos' copies and the addresses of those
// already uploaded, and how far it got.
struct OcorrenciaController::Trabalho
{
    QString tipo;
    QString uid;
    // The maker's display name as it was at submit. It may be empty, and executar then puts the
    // catalogue's team name in its place.
    QString nome;
    QString idioma;
    QString obraId;
    // For a creation this id is drawn before anything is stored, so that each retry aims at the
    // same document.
    QString ocorrenciaId;
    // A creation's incident: the fields the form set.
    OcorrenciaModel registro;
    // A resolution's text.
    QString texto;
    // File names inside the job's folder, not full paths; executar joins them with the folder.
    QStringList fotos;
    // Runs parallel to the front of `fotos`: urls[i] is the address of fotos[i], so its size is
    // also the index of the next photo to send.
    QStringList urls;
    // Stored as a plain number, so renumbering Etapa would make kept jobs resume at another step.
    int etapa = EtapaDocumento;

    bool criacao() const { return tipo == kTipoCriacao; }

    // A new job of `user`, in the language of `l`.
    static Trabalho novo(const QString &tipo, const AuthUser &user, const AppLocalizations &l, const QString &obraId,
                         const QString &ocorrenciaId)
    {
        Trabalho t;
        t.tipo = tipo;
        t.uid = user.uid;
        t.nome = user.displayName;
        t.idioma = l.localeName();
        t.obraId = obraId;
        t.ocorrenciaId = ocorrenciaId;
        return t;
    }

    static std::optional<Trabalho> ler(const QString &pasta)
    {
        // Gives no value when the file cannot be opened or does not hold a JSON object; executar
        // then deletes the folder. Single missing keys are not an error: they read as empty, and a
        // missing stage reads as 0, the first one.
        QFile f(QDir(pasta).filePath(kArquivoTrabalho));
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        if (!doc.isObject())
            return std::nullopt;
        const QJsonObject o = doc.object();
        Trabalho t;
        t.tipo = o.value(T::tipo).toString();
        t.uid = o.value(T::uid).toString();
        t.nome = o.value(T::nome).toString();
        t.idioma = o.value(T::idioma).toString();
        t.obraId = o.value(T::obraId).toString();
        t.ocorrenciaId = o.value(T::ocorrenciaId).toString();
        t.texto = o.value(T::texto).toString();
        t.fotos = textos(o.value(T::fotos));
        t.urls = textos(o.value(T::urls));
        t.etapa = o.value(T::etapa).toInt();
        // Only the fields that executar takes from the record are read back. The project and the
        // author's id come from the job itself.
        if (t.criacao()) {
            const QJsonObject r = o.value(T::registro).toObject();
            // gravar writes the moment in UTC with milliseconds and it is turned to local time
            // here, so it stays the same moment even if the device changes its time zone between
            // submit and upload.
            t.registro.dataAbertura = QDateTime::fromString(r.value(records::key<OcorrenciaModel>("data_abertura")).toString(), Qt::ISODateWithMs).toLocalTime();
            t.registro.titulo = r.value(records::key<OcorrenciaModel>("titulo")).toString();
            t.registro.descricao = r.value(records::key<OcorrenciaModel>("descricao")).toString();
            t.registro.tipo = r.value(records::key<OcorrenciaModel>("tipo")).toString();
            t.registro.visibilidade = r.value(records::key<OcorrenciaModel>("visibilidade")).toString();
            t.registro.autorNome = r.value(records::key<OcorrenciaModel>("autor_nome")).toString();
            t.registro.responsaveisNotificados = textos(r.value(records::key<OcorrenciaModel>("responsaveis_notificados")));
        }
        return t;
    }

    bool gravar(const QString &pasta) const
    {
        QJsonObject o{
            {T::tipo, tipo},     {T::uid, uid},
            {T::nome, nome},     {T::idioma, idioma},
            {T::obraId, obraId}, {T::ocorrenciaId, ocorrenciaId},
            {T::fotos, QJsonArray::fromStringList(fotos)},
            {T::urls, QJsonArray::fromStringList(urls)},
            {T::etapa, etapa},
        };
        if (criacao()) {
            o.insert(T::registro, QJsonObject{
                                      {records::key<OcorrenciaModel>("obra_id"), registro.obraId},
                                      {records::key<OcorrenciaModel>("titulo"), registro.titulo},
                                      {records::key<OcorrenciaModel>("descricao"), registro.descricao},
                                      {records::key<OcorrenciaModel>("tipo"), registro.tipo},
                                      {records::key<OcorrenciaModel>("status"), registro.status},
                                      {records::key<OcorrenciaModel>("visibilidade"), registro.visibilidade},
                                      {records::key<OcorrenciaModel>("data_abertura"), registro.dataAbertura.toUTC().toString(Qt::ISODateWithMs)},
                                      {records::key<OcorrenciaModel>("autor_id"), registro.autorId},
                                      {records::key<OcorrenciaModel>("autor_nome"), registro.autorNome},
                                      {records::key<OcorrenciaModel>("responsaveis_notificados"), QJsonArray::fromStringList(registro.responsaveisNotificados)},
                                  });
        } else {
            o.insert(T::texto, texto);
        }
        // QSaveFile writes to a temporary file and replaces job.json only on commit. A cut in the
        // middle of a save therefore leaves the previous progress readable instead of half a file.
        QSaveFile f(QDir(pasta).filePath(kArquivoTrabalho));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
        return f.commit();
    }
};

LinhaOcorrencia LinhaOcorrencia::de(const OcorrenciaModel &o)
{
    // Filled by position, so the order here has to follow the fields of LinhaOcorrencia. Several
    // of them are plain strings, and the compiler would not notice two of these swapped.
    return {o.id, o.titulo, o.descricao, o.status, o.autorNome, o.dataAbertura};
}

OcorrenciaController::OcorrenciaController(QObject *parent)
    : ScreenState(parent)
    , m_modelo(RecordListModel::of<LinhaOcorrencia>(this))
{
}

OcorrenciaController::~OcorrenciaController()
{
    m_subscription.remove();
}

void OcorrenciaController::adoptApp()
{
    // Set before the call of retomar below, because without the data folder pastaDoUsuario returns
    // nothing and no kept job would be found.
    if (app())
        m_pastaDados = app()->dataDir();
    // adoptApp may run more than once; the flag keeps the signals from being connected twice,
    // which would call retomar twice for each change.
    if (!m_ligado && app()) {
        m_ligado = true;
        if (Connectivity *c = app()->connectivity())
            connect(c, &Connectivity::onlineChanged, this, [this](bool online) {
                if (online)
                    retomar();
            });
        // A sign-in brings the new user's kept jobs.
        connect(app(), &AppContext::backendChanged, this, &OcorrenciaController::retomar);
    }
    retomar();
}

// ---- the live list ----

void OcorrenciaController::carregarOcorrencias(const QString &obraId, bool isCliente)
{
    m_isLoading = true;
    Q_EMIT changed();
    // Opening a list starts again at one page, also after an earlier list had been extended.
    m_limiteAtual = TamanhoPagina;
    iniciarStream(obraId, isCliente);
    // Someone is signed in and working: their kept jobs go too.
    retomar();
}

void OcorrenciaController::carregarMaisOcorrencias(const QString &obraId, bool isCliente)
{
    // A second request during a running one is dropped, so that repeated scrolling at the end of
    // the list raises the limit by one page only.
    if (m_isLoadingMore || m_isLoading)
        return;
    m_isLoadingMore = true;
    // There is no cursor: the live read is opened again with a larger limit. After two calls it
    // asks for three times TamanhoPagina and delivers the earlier rows again, which the model
    // matches by docId.
    m_limiteAtual += TamanhoPagina;
    Q_EMIT changed();
    iniciarStream(obraId, isCliente);
    // The flag falls after a fixed wait, not when the rows arrive. The timer has this object as
    // its context.
    relogio().schedule(EsperaPaginaMs, this, [this] {
        m_isLoadingMore = false;
        Q_EMIT changed();
    });
}

void OcorrenciaController::iniciarStream(const QString &obraId, bool isCliente)
{
    // The old read goes first, so that a list of the previous project or limit cannot arrive after
    // the new one was asked for.
    m_subscription.remove();
    const std::shared_ptr<const AppServices> s = services();
    // Without services or a project there is nothing to wait for, so the loading state ends here;
    // the rows already shown stay as they are.
    if (!s || !s->data || obraId.isEmpty()) {
        m_isLoading = false;
        Q_EMIT changed();
        return;
    }
    const std::optional<AuthUser> user = s->currentUser ? s->currentUser() : std::nullopt;
    const QString uid = user ? user->uid : QString();
    // Trimmed and in lower case, the form in which the new-incident form also keeps the members'
    // addresses.
    const QString email = user ? user->email.trimmed().toLower() : QString();
    // The live read ends with this object (its owner): its callbacks never outlive it.
    m_subscription = OcorrenciaService(s->data).streamOcorrencias(
        obraId, email, uid, isCliente, m_limiteAtual, this, [this](const QList<OcorrenciaModel> &lista) { aplicarLista(lista); },
        [this](const BackendError &e) {
            qCWarning(lcOcorrenciaJobs).noquote() << QStringLiteral("Erro ao carregar ocorrências: ") + e.message();
            m_isLoading = false;
            Q_EMIT changed();
        });
}

void OcorrenciaController::aplicarLista(const QList<OcorrenciaModel> &lista)
{
    // The full records are kept beside the rows: ocorrencia() answers from them, and
    // enviarResolucao accepts only an incident found among them.
    m_lista = lista;
    QList<LinhaOcorrencia> linhas;
    linhas.reserve(lista.size());
    for (const OcorrenciaModel &o : lista)
        linhas.append(LinhaOcorrencia::de(o));
    m_modelo->apply(linhas, [](const LinhaOcorrencia &l) { return l.docId; });
    m_isLoading = false;
    Q_EMIT changed();
}

std::optional<OcorrenciaModel> OcorrenciaController::ocorrencia(const QString &id) const
{
    for (const OcorrenciaModel &o : m_lista)
        if (o.id == id)
            return o;
    return std::nullopt;
}

// ---- the jobs ----

QString OcorrenciaController::pastaDoUsuario(const QString &uid) const
{
    // An empty result means that there is no place for jobs: guardarTrabalho throws on it and
    // trabalhosPendentes returns an empty list. Each user has a separate folder, so one user's
    // jobs are not listed for another on the same device.
    if (m_pastaDados.isEmpty() || uid.isEmpty())
        return {};
    return QDir(m_pastaDados).filePath(QStringLiteral("ocorrencias_pendentes/") + uid);
}

QStringList OcorrenciaController::trabalhosPendentes() const
{
    const std::shared_ptr<const AppServices> s = services();
    const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
    const QString raiz = pastaDoUsuario(user ? user->uid : QString());
    if (raiz.isEmpty())
        return {};
    return QDir(raiz).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

std::optional<QString> OcorrenciaController::guardarTrabalho(const Trabalho &novo, const QStringList &fotos)
{
    // Either returns the folder of a complete job or throws; the callers can therefore use the
    // result without testing it. The photos are checked before the folder is created, so a refused
    // file leaves nothing on disk.
    const QString raiz = pastaDoUsuario(novo.uid);
    if (raiz.isEmpty())
        throw std::runtime_error("sem pasta de dados");
    // Only readable images are taken: anything else would fail its upload later, in the
    // background, where the user could no longer change it.
    for (const QString &f : fotos) {
        if (!PictureDecoder::isPictureFile(f))
            throw std::runtime_error(("não é uma imagem: " + QFileInfo(f).fileName()).toStdString());
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString pasta = QDir(raiz).filePath(id);
    if (!QDir().mkpath(pasta))
        throw std::runtime_error("pasta de dados sem escrita");
    // The job works on its own copies, so the user may delete or move the chosen pictures once the
    // form has closed.
    QStringList copias;
    for (qsizetype i = 0; i < fotos.size(); ++i) {
        // The index makes the names unique even when two chosen files have the same name, and
        // keeps their order: the third photo "Casa.PNG" becomes "002.png".
        const QString nome = QStringLiteral("%1.%2").arg(i, 3, 10, QLatin1Char('0')).arg(extensaoDe(fotos.at(i)));
        if (!QFile::copy(fotos.at(i), QDir(pasta).filePath(nome))) {
            QDir(pasta).removeRecursively();
            throw std::runtime_error(("cópia da foto falhou: " + QFileInfo(fotos.at(i)).fileName()).toStdString());
        }
        copias.append(nome);
    }
    // job.json is written last, after the photos it lists. If the program ends before that, the
    // folder has no readable job and the next executar removes it.
    Trabalho trabalho = novo;
    trabalho.fotos = copias;
    trabalho.urls.clear();
    trabalho.etapa = EtapaDocumento;
    if (!trabalho.gravar(pasta)) {
        QDir(pasta).removeRecursively();
        throw std::runtime_error("pasta de dados sem escrita");
    }
    return pasta;
}

bool OcorrenciaController::salvarNovaOcorrencia(const QString &descricao, const QStringList &fotos, const QString &obraId,
                                                const QStringList &destinatarios, const AppLocalizations &l,
                                                const QString &categoria, const QString &titulo, const QString &visibilidade)
{
    // True means that the job is safely on disk and started, not that the incident has reached the
    // server. Failures after this point come through the system notice and trabalhoTerminado.
    try {
        const std::shared_ptr<const AppServices> s = services();
        const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
        if (!user || !s->data)
            throw std::runtime_error("Usuário não logado");
        OcorrenciaModel o;
        o.obraId = obraId;
        o.titulo = titulo;
        o.descricao = descricao;
        o.tipo = categoria;
        o.status = OcorrenciaModel::Aberta;
        o.visibilidade = visibilidade;
        // The time of the submit. It travels with the job, so an incident sent hours later from a
        // device that was offline still carries the moment it was reported.
        o.dataAbertura = s->agora();
        o.autorId = user->uid;
        o.autorNome = user->displayName.isEmpty() ? l.occDefaultUser() : user->displayName;
        o.responsaveisNotificados = destinatarios;
        Trabalho trabalho = Trabalho::novo(kTipoCriacao, *user, l, obraId, OcorrenciaService(s->data).novoId(obraId));
        trabalho.registro = o;
        const std::optional<QString> pasta = guardarTrabalho(trabalho, fotos);
        // A QCoro task starts at once and goes on after its task object is dropped, so the submit
        // does not wait for the upload.
        auto job = executar(*pasta);
        Q_UNUSED(job);
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcOcorrenciaJobs).noquote() << QStringLiteral("Erro ao iniciar salvar ocorrência: ") + errorMessage(e);
        return false;
    }
}

bool OcorrenciaController::enviarResolucao(const QString &texto, const QStringList &fotos, const QString &obraId,
                                           const QString &ocorrenciaId, const AppLocalizations &l)
{
    try {
        const std::shared_ptr<const AppServices> s = services();
        const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
        if (!user || !s->data)
            throw std::runtime_error("Usuário não logado");
        // The incident has to be in the list loaded by carregarOcorrencias; an id outside the
        // loaded pages is refused here.
        const auto carregada = std::find_if(m_lista.cbegin(), m_lista.cend(), [&](const OcorrenciaModel &o) { return o.id == ocorrenciaId; });
        if (carregada == m_lista.cend())
            throw std::runtime_error("Ocorrência não encontrada");
        Trabalho trabalho = Trabalho::novo(kTipoResolucao, *user, l, obraId, ocorrenciaId);
        trabalho.texto = texto;
        const std::optional<QString> pasta = guardarTrabalho(trabalho, fotos);
        auto job = executar(*pasta);
        Q_UNUSED(job);
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcOcorrenciaJobs).noquote() << QStringLiteral("Erro ao iniciar resolução: ") + errorMessage(e);
        return false;
    }
}

void OcorrenciaController::retomar()
{
    // The names are listed once before the loop, so jobs that end and delete their folders
    // meanwhile do not disturb it. The jobs are started side by side; none waits for the one
    // before it.
    for (const QString &id : trabalhosPendentes()) {
        const std::shared_ptr<const AppServices> s = services();
        const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
        const QString pasta = QDir(pastaDoUsuario(user ? user->uid : QString())).filePath(id);
        if (!m_emExecucao.contains(pasta)) {
            auto job = executar(pasta);
            Q_UNUSED(job);
        }
    }
}

QCoro::Task<> OcorrenciaController::executar(QString pasta)
{
    // From this test to the insert into m_emExecucao nothing waits, so two calls for the same
    // folder cannot both get past it. `pasta` is taken by value because the coroutine outlives the
    // caller's string.
    if (m_emExecucao.contains(pasta))
        co_return;
    const std::optional<Trabalho> lido = Trabalho::ler(pasta);
    const std::shared_ptr<const AppServices> s = services();
    if (!lido || !s || !s->data) {
        // Only an unreadable job is deleted. When merely the services are absent, the folder stays
        // for a later retomar.
        if (!lido)
            QDir(pasta).removeRecursively();
        co_return;
    }
    Trabalho t = *lido;
    const std::optional<AuthUser> user = s->currentUser ? s->currentUser() : std::nullopt;
    // A job runs as the user who made it only.
    if (!user || user->uid != t.uid)
        co_return;
    m_emExecucao.insert(pasta);
    Clock &clock = s->relogio();
    const bool criacao = t.criacao();
    // The texts follow the language in use at the submit, even if the user has changed it before
    // the job runs.
    const AppLocalizations &l = catalogoDe(t.idioma);
    const QString obraId = t.obraId;
    const QString ocorrenciaId = t.ocorrenciaId;
    const QString uid = t.uid;
    const QString nome = t.nome;
    const QString prefixoErro = criacao ? QStringLiteral("❌ Erro no Background (Ocorrência): ")
                                        : QStringLiteral("❌ Erro no Background (Resolução): ");
    // Writes the job's present state over job.json; called after each photo and each finished
    // stage.
    const auto salvar = [&] { t.gravar(pasta); };
    bool concluido = false;
    bool abandonado = false;
    QString erro;
    // The job ends quietly after a wait when this controller went meanwhile; its folder stays.
    auto trabalho = guarded([&, this](Guard step) -> QCoro::Task<> {
        try {
            // The three blocks below are tested in turn, not as alternatives: a fresh job passes
            // through all of them in one run, while one kept at stage 1 skips the upload and the
            // document.
            int etapa = t.etapa;
            if (etapa == EtapaDocumento) {
                qCInfo(lcOcorrenciaJobs).noquote() << (criacao ? QStringLiteral("🚀 Iniciando Upload Seguro em Segundo Plano (Ocorrência)...")
                                                               : QStringLiteral("🚀 Iniciando Upload Seguro em Segundo Plano (Resolução)..."));
                const QStringList fotos = t.fotos;
                // A reference into the job, so that each appended address is part of what salvar()
                // writes.
                QStringList &urls = t.urls;
                const QString destino = criacao ? QStringLiteral("obras/%1/ocorrencias").arg(obraId)
                                                : QStringLiteral("obras/%1/ocorrencias/resolucoes").arg(obraId);
                // The background upload is preferred and the ordinary one is the fallback. Having
                // neither matters only when a photo is left to send, so a job without photos still
                // goes on.
                const auto envio = s->uploadPhotoInBackground ? s->uploadPhotoInBackground : s->uploadPhotoOfKind;
                // Continues behind the photos already recorded: with three photos and two stored
                // addresses it starts at index 2 and sends only the last one.
                for (qsizetype i = urls.size(); i < fotos.size(); ++i) {
                    if (!envio)
                        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("sem serviço de envio"));
                    auto upload = envio(QDir(pasta).filePath(fotos.at(i)), destino, TipoUpload::rdo);
                    const FotoEnviada resposta = co_await upload;
                    step.check();
                    urls.append(resposta.urlOriginal);
                    salvar();
                    co_await sleepFor(clock, PausaFotoMs);
                    step.check();
                }
                const OcorrenciaService repo(s->data);
                if (criacao) {
                    // The incident as the form set it; it opens as a new one.
                    OcorrenciaModel o;
                    o.dataAbertura = t.registro.dataAbertura;
                    o.obraId = obraId;
                    o.titulo = t.registro.titulo;
                    o.descricao = t.registro.descricao;
                    o.tipo = t.registro.tipo;
                    o.visibilidade = t.registro.visibilidade;
                    o.autorId = uid;
                    o.autorNome = t.registro.autorNome;
                    o.responsaveisNotificados = t.registro.responsaveisNotificados;
                    o.fotosProblema = urls;
                    // Written once: a retry after a cut finds it stored.
                    auto leitura = repo.ler(obraId, ocorrenciaId);
                    const std::optional<OcorrenciaModel> existente = co_await leitura;
                    if (!existente) {
                        auto escrita = repo.criarOcorrenciaComId(o, ocorrenciaId);
                        co_await escrita;
                    }
                } else {
                    auto escrita = repo.resolverOcorrencia(t.texto, urls, nome.isEmpty() ? l.occDefaultTeam() : nome,
                                                           obraId, ocorrenciaId, uid);
                    co_await escrita;
                }
                step.check();
                // Recorded only after the document is stored, so a failure in the notifications
                // does not send the photos or write the document again.
                etapa = EtapaNotificacoes;
                t.etapa = etapa;
                salvar();
            }
            if (etapa == EtapaNotificacoes) {
                // The project's name only serves the message text. If reading it fails or the name
                // is empty, the general wording is used and the job goes on.
                QString nomeObra = l.occDefaultProject();
                try {
                    auto leitura = ObrasRepository(s->data).read(obraId);
                    const std::optional<Obra> obra = co_await leitura;
                    const QString n = obra ? obra->valor(Obra::Chave::nome).toString() : QString();
                    if (!n.isEmpty())
                        nomeObra = n;
                } catch (const std::exception &e) {
                    qCDebug(lcOcorrenciaJobs).noquote() << "project not read:" << errorMessage(e);
                }
                step.check();
                if (!s->callFunction)
                    throw BackendError(QStringLiteral("unavailable"), QStringLiteral("sem funções"));
                const OcorrenciaFunctions::PedidoDestinatarios pedido{
                    obraId, ocorrenciaId, criacao ? OcorrenciaFunctions::EventoCriacao : OcorrenciaFunctions::EventoResolucao};
                // The server function decides who is told; the job passes only the project, the
                // incident and the kind of event.
                auto chamada = s->callFunction(OcorrenciaFunctions::IncidentRecipients, pedido.toVariant());
                const QVariant resposta = co_await chamada;
                step.check();
                const QString remetente = nome.isEmpty() ? l.occDefaultTeam() : nome;
                const QString categoria = t.registro.tipo;
                QList<Notificacao> notificacoes;
                for (const QString &u : OcorrenciaFunctions::uidsDaResposta(resposta)) {
                    Notificacao n;
                    n.obraId = obraId;
                    n.usuarioId = u;
                    n.titulo = criacao ? l.occNotificationNewTitle(categoria) : l.occNotificationResolvedTitle();
                    n.mensagem = criacao ? l.occNotificationNewDesc(remetente, nomeObra) : l.occNotificationResolvedDesc(remetente, nomeObra);
                    n.tipo = criacao ? QStringLiteral("ocorrencia") : QStringLiteral("ocorrencia_resolvida");
                    n.referenciaId = ocorrenciaId;
                    n.enviadoPor = uid;
                    notificacoes.append(n);
                }
                // With nobody to notify, nothing is written, and the job still moves on to its
                // last stage.
                if (!notificacoes.isEmpty()) {
                    auto lote = NotificacoesRepository(s->data).enviar(notificacoes);
                    co_await lote;
                }
                step.check();
                etapa = EtapaAviso;
                t.etapa = etapa;
                salvar();
            }
            if (etapa == EtapaAviso) {
                auto aviso = NotificacoesRepository(s->data).enviar(
                    {Notificacao::doSistema(uid, l.occNotificationSystemTitle(),
                                            criacao ? l.occBackgroundUploadSuccess() : l.occResolutionUploadSuccess())});
                co_await aviso;
            }
            concluido = true;
        } catch (const std::exception &e) {
            erro = errorMessage(e);
            // A refusal ends the job for good, because sending the same data again would fail the
            // same way. Any other failure leaves it for a later try.
            abandonado = !codigoDeRecusa(e).isEmpty();
            qCWarning(lcOcorrenciaJobs).noquote() << prefixoErro + erro
                                                         + (abandonado ? QString() : QStringLiteral(" (nova tentativa mais tarde)"));
        }
        step.check();
        if (abandonado) {
            // The sender learns that it was not stored.
            try {
                // A failure of this notice is only logged, so that it cannot stop the clean-up of
                // the abandoned job below.
                auto aviso = NotificacoesRepository(s->data).enviar(
                    {Notificacao::doSistema(uid, l.occNotificationSystemTitle(), l.occErrSave(erro))});
                co_await aviso;
            } catch (const std::exception &e) {
                qCWarning(lcOcorrenciaJobs).noquote() << prefixoErro + errorMessage(e);
            }
            step.check();
        }
        if (concluido)
            qCInfo(lcOcorrenciaJobs).noquote() << (criacao ? QStringLiteral("✅ Background Ocorrência: Processo Concluído com Sucesso!")
                                                           : QStringLiteral("✅ Background Resolução: Concluído e Espelhado!"));
        // Released on all three outcomes. For a job that is kept this is what allows the timer
        // below, or retomar, to start it again.
        m_emExecucao.remove(pasta);
        if (concluido || abandonado) {
            QDir(pasta).removeRecursively();
            // The folder's name is the job's id, the same that trabalhosPendentes lists. The
            // folder is removed before the signal, so a receiver that lists the jobs no longer
            // sees this one.
            Q_EMIT trabalhoTerminado(QFileInfo(pasta).fileName(), concluido);
            co_return;
        }
        // Kept: tried again after a while (and sooner when the device comes online).
        // Dropped when this controller goes first (it is the call's context).
        clock.schedule(IntervaloRetomadaMs, this, [this, pasta] {
            // Coming online or a sign-in may have started the job again during the wait; in that
            // case this timer leaves it alone.
            if (!m_emExecucao.contains(pasta)) {
                auto job = executar(pasta);
                Q_UNUSED(job);
            }
        });
    });
    // The body above uses the job, the error text and the flags of this frame by reference;
    // waiting for it here keeps them alive until it has ended.
    co_await trabalho;
}

} // namespace vindral

#include "moc_OcorrenciaController.cpp"
