/*
 * Gathers the state of work on its way to the server from three sources: the document database's
 * sync engine, the queue of files and the queue of daily reports. Counts and refusals are read
 * from those queues on demand, and their signals are joined into changed(), which makes the views
 * read again. The sync engine may be absent and the report queue is handed over later, so both are
 * checked before use. Each listed refusal carries an id whose first letter leads dismiss() back to
 * the queue it came from. At sign-out the same counts decide whether to wait and whether to warn.
 */
#include "shell/SyncStatusService.h"

#include "backend/Backend.h"
#include "backend/docdb/SyncEngine.h"
#include "backend/storage/PendingUploads.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "models/RecordListModel.h"
#include "domain/obras/TrabalhoNaFila.h"
#include "shell/DialogHost.h"
#include "shell/PendingReportSync.h"
#include "shell/MessageBarService.h"
#include "theme/LocaleService.h"

#include "device/Connectivity.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcSyncStatus, "vindral.sync")

namespace vindral {

namespace {

// Ids in the list: "w<n>" a refused change, "f<id>" a refused file, "r<id>" the files of a
// refused daily report.
const QString kWrite = QStringLiteral("w");
const QString kFile = QStringLiteral("f");
const QString kReport = QStringLiteral("r");
const QString kProjects = QStringLiteral("obras");

// The day as the user reads it, such as 05/03/2024 for 5 March 2024.
QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

QString localTime(const QDateTime &when)
{
    return when.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

SyncStatusService::SyncStatusService(Backend &backend, MessageBarService &messages, DialogHost &dialogs,
                                     LocaleService &locale, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_messages(messages)
    , m_dialogs(dialogs)
    , m_locale(locale)
    , m_clock(clock)
{
    // Without a sync engine there are no document changes to follow; the file queue below is
    // connected either way.
    if (docdb::SyncEngine *sync = m_backend.sync()) {
        connect(sync, &docdb::SyncEngine::pendingWritesChanged, this, &SyncStatusService::changed);
        connect(sync, &docdb::SyncEngine::refusedWritesChanged, this, &SyncStatusService::changed);
        // The texts are looked up when the refusal arrives, not when the connection is made, so
        // the message follows the language in use at that moment.
        connect(sync, &docdb::SyncEngine::writeRefused, this, [this](const docdb::SyncEngine::RefusedWrite &w) {
            m_messages.show(MessageBarService::Error, texts().syncWriteRefused(reasonText(w.code, texts())), 6000);
        });
        // Each queued change keeps the names of its projects, so that a refusal can still name
        // them after the copy lost them (a user removed from a project while offline).
        anotarNomesDasObras(*sync);
    }
    PendingUploads &uploads = m_backend.pendingUploads();
    connect(&uploads, &PendingUploads::changed, this, &SyncStatusService::changed);
    connect(&uploads, &PendingUploads::jobFailed, this, [this](const PendingUploads::Job &job) {
        m_messages.show(MessageBarService::Error, texts().syncUploadRefused(reasonText(job.lastErrorCode, texts())), 6000);
    });
    // The refused list holds finished sentences, so a change of language has to rebuild it just as
    // a change of the queues does.
    connect(&m_locale, &LocaleService::localeChanged, this, &SyncStatusService::changed);
}

void SyncStatusService::setReportQueue(PendingReportSync *queue)
{
    // Cuts all connections from the former queue, so that its refusals no longer reach the message
    // bar and setting the same queue again does not report each one twice. The pointer clears
    // itself if the queue is destroyed, which is why the methods below test it on each use.
    if (m_reports)
        disconnect(m_reports, nullptr, this, nullptr);
    m_reports = queue;
    if (!m_reports)
        return;
    connect(m_reports, &PendingReportSync::filaAlterada, this, &SyncStatusService::changed);
    connect(m_reports, &PendingReportSync::recusada, this, [this](const PendingReportSync::Recusa &r) {
        m_messages.show(MessageBarService::Error, texts().syncUploadRefused(reasonText(r.codigo, texts())), 6000);
    });
    Q_EMIT changed();
}

QString SyncStatusService::projectName(const QString &obraId, const QMap<QString, QString> &noted) const
{
    // An empty result means the project is unknown, and callers then leave it out of the sentence.
    if (obraId.isEmpty())
        return {};
    // The noted name comes before the copy because the copy may have lost the project since the
    // change was queued.
    const QString name = noted.value(obraId);
    if (!name.isEmpty())
        return name;
    if (docdb::SyncEngine *sync = m_backend.sync())
        return nomeDaObraNaCopia(*sync, obraId);
    return {};
}

QString SyncStatusService::describeWork(const QString &path, const std::optional<QDateTime> &data, const QDateTime &written,
                                        const QString &projectName, const AppLocalizations &l)
{
    // The first segment tells the collection and the third the kind of work: "obras/7/diarios/3"
    // has root "obras" and sub "diarios", a report. "obras/7" has two segments and is the project
    // itself. value() gives an empty string for a missing segment, so short paths need no length
    // check and end as other work unless matched by size.
    const QStringList parts = path.split(QLatin1Char('/'));
    const QString root = parts.value(0);
    const QString sub = parts.value(2);
    QString what = l.syncWorkOther();
    if (root == kProjects && parts.size() == 2)
        what = l.syncWorkProject();
    else if (root == kProjects && sub == QLatin1String("diarios"))
        what = l.syncWorkReport();
    else if (root == kProjects && sub == QLatin1String("financeiro"))
        what = l.syncWorkFinance();
    else if (root == kProjects && sub == QLatin1String("album"))
        what = l.syncWorkAlbum();
    else if (root == kProjects && sub == QLatin1String("arquivos"))
        what = l.syncWorkProjectFile();
    else if (root == kProjects && sub == QLatin1String("relatorios"))
        what = l.syncWorkGeneratedReport();
    else if (root == kProjects && sub == QLatin1String("suprimentos"))
        what = l.syncWorkSupply();
    else if (root == kProjects && sub == QLatin1String("notas"))
        what = l.syncWorkNote();
    else if (root == kProjects && sub == QLatin1String("membros"))
        what = l.syncWorkMember();
    else if (root == QLatin1String("usuarios") && parts.size() == 2)
        what = l.syncWorkProfile();
    else if (root == QLatin1String("usuarios") && sub == QLatin1String("equipe"))
        what = l.syncWorkWorker();
    else if (root == QLatin1String("usuarios") && sub == QLatin1String("almoxarifado"))
        what = l.syncWorkTool();
    else if (root == QLatin1String("usuarios") && sub == QLatin1String("movimentacoes_almoxarifado"))
        what = l.syncWorkToolMove();
    // The day the work is about (a report's, an entry's), else the day it was done.
    const QDate day = data ? data->toLocalTime().date() : written.toLocalTime().date();
    // The day is taken in local time: work written at 01:30 UTC on 2 May is shown as 01/05 on a
    // computer three hours behind UTC. Without a valid day the sentence names the work alone.
    const QString work = day.isValid() ? l.syncWorkOfDay(what, dayText(day)) : what;
    return projectName.isEmpty() ? work : l.syncWorkInProject(work, projectName);
}

const AppLocalizations &SyncStatusService::texts() const
{
    // Looked up on each call, so no caller is left with texts of a former language.
    return AppLocalizations::lookup(m_locale.languageCode(), m_locale.countryCode());
}

QString SyncStatusService::reasonText(const QString &code, const AppLocalizations &l)
{
    // The document database and the file store name the same refusal differently, so their codes
    // are paired here. A code outside these pairs, such as "unavailable", is put into the general
    // sentence as it stands.
    if (code == QLatin1String("permission-denied") || code == QLatin1String("unauthorized"))
        return l.syncReasonPermission();
    if (code == QLatin1String("not-found") || code == QLatin1String("object-not-found"))
        return l.syncReasonNotFound();
    if (code == QLatin1String("invalid-argument") || code == QLatin1String("failed-precondition"))
        return l.syncReasonInvalid();
    return l.syncReasonOther(code);
}

int SyncStatusService::pendingWrites() const
{
    return m_backend.sync() ? m_backend.sync()->pendingWrites() : 0;
}

int SyncStatusService::pendingUploads() const
{
    return m_backend.pendingUploads().pendingCount() + (m_reports ? m_reports->arquivosPendentes() : 0);
}

int SyncStatusService::refusedCount() const
{
    // Counts refusals, not documents: a change that wrote three documents counts once, just as
    // refused() gives it one row.
    return int((m_backend.sync() ? m_backend.sync()->refusedWrites().size() : 0) + m_backend.pendingUploads().failed().size()
               + (m_reports ? m_reports->recusadas().size() : 0));
}

bool SyncStatusService::isVisible() const
{
    // Refused work alone keeps this true, so the user can still reach the list once nothing is
    // waiting.
    return pendingWrites() + pendingUploads() + refusedCount() > 0;
}

QList<SyncRefusal> SyncStatusService::refused() const
{
    // One set of texts serves the whole list, whose rows come in a fixed order: changes, files,
    // then daily reports.
    const AppLocalizations &l = texts();
    QList<SyncRefusal> out;
    if (docdb::SyncEngine *sync = m_backend.sync()) {
        for (const auto &w : sync->refusedWrites()) {
            // The first document's work, and how many more the change wrote.
            QString what;
            // A change without documents keeps an empty description but is still listed, so that
            // it can be dismissed.
            if (!w.documents.isEmpty()) {
                const TrabalhoNaFila first = TrabalhoNaFila::de(w.documents.first());
                // The sentence takes its day from when the change was written, while the row's
                // time column below shows `when`.
                what = describeWork(first.caminho, first.data, w.written,
                                    projectName(obraDoCaminho(first.caminho), nomesAnotados(w)), l);
                // With three documents the first is described and the text adds 2 more.
                if (w.documents.size() > 1)
                    what = l.syncWorkMore(what, int(w.documents.size() - 1));
            }
            out.append({kWrite + QString::number(w.id), what, localTime(w.when),
                        reasonText(w.code, l), w.paths.join(QStringLiteral(", "))});
        }
    }
    for (const PendingUploads::Job &job : m_backend.pendingUploads().failed()) {
        const QString obraId = obraDoCaminho(job.storagePath);
        const QDate day = job.created.toLocalTime().date();
        const QString work = l.syncWorkOfDay(l.syncWorkFile(), dayText(day));
        // A file job is looked up without noted names, so its project name can come only from the
        // copy.
        const QString name = projectName(obraId, {});
        out.append({kFile + job.id, name.isEmpty() ? work : l.syncWorkInProject(work, name), localTime(job.created),
                    reasonText(job.lastErrorCode, l), job.storagePath});
    }
    if (m_reports) {
        for (const PendingReportSync::Recusa &r : m_reports->recusadas()) {
            const PendingReportSync::Entrada &e = r.entrada;
            const QString work = l.syncWorkOfDay(l.syncWorkReportFiles(), dayText(e.dia));
            // The name stored with the report wins; the copy is asked only when none was stored.
            const QString name = e.obraNome.isEmpty() ? projectName(e.obraId, {}) : e.obraNome;
            // The report's document path is put together from its ids, to fill the column that
            // holds written paths for changes and the destination for files.
            out.append({kReport + e.id, name.isEmpty() ? work : l.syncWorkInProject(work, name), localTime(r.quando),
                        reasonText(r.codigo, l), QStringLiteral("obras/%1/diarios/%2").arg(e.obraId, e.rdoId)});
        }
    }
    return out;
}

QAbstractItemModel *SyncStatusService::refusedModel()
{
    // Made once, and the same pointer is returned from then on, as the CONSTANT property requires.
    if (!m_refusedModel) {
        RecordListModel *model = RecordListModel::of<SyncRefusal>(this);
        model->setRecords(refused());
        // The model is the context of the connection, so the refresh ends with the model.
        connect(this, &SyncStatusService::changed, model, [this, model] { model->setRecords(refused()); });
        m_refusedModel = model;
    }
    return m_refusedModel;
}

void SyncStatusService::dismiss(const QString &id)
{
    // The first letter picks the queue and the rest is that queue's own id: "w12" dismisses change
    // 12. An id with another first letter dismisses nothing.
    if (id.startsWith(kWrite)) {
        if (m_backend.sync())
            m_backend.sync()->dismissRefused(id.mid(1).toLongLong());
    } else if (id.startsWith(kFile) && id.size() > 1) {
        // The length check matters because an empty id is what dismissAll() passes to clear the
        // queue; a bare "f" must not do that. The same holds for "r" below.
        m_backend.pendingUploads().dismissFailed(id.mid(1));
    } else if (id.startsWith(kReport) && id.size() > 1 && m_reports) {
        m_reports->dispensar(id.mid(1));
    }
    Q_EMIT changed();
}

void SyncStatusService::dismissAll()
{
    // 0 here, and the empty string for the two file queues, stand for every refusal.
    if (m_backend.sync())
        m_backend.sync()->dismissRefused(0);
    m_backend.pendingUploads().dismissFailed(QString());
    if (m_reports)
        m_reports->dispensar(QString());
    Q_EMIT changed();
}

void SyncStatusService::openList()
{
    m_dialogs.open(moduleUrl(u"widgets/ModalEnviosPendentes.qml"));
}

QCoro::Task<int> SyncStatusService::settleBeforeSignOut(qint64 timeoutMs)
{
    // The service can be destroyed during either wait. Each wait is therefore followed by a check
    // of this pointer before any member is touched, and a destroyed service answers 0.
    QPointer<SyncStatusService> self(this);
    if (pendingWrites() + pendingUploads() > 0 && m_backend.connectivity().isOnline()) {
        m_messages.show(MessageBarService::Info, texts().syncSignOutSending(pendingWrites() + pendingUploads()), 4000);
        if (docdb::SyncEngine *sync = m_backend.sync()) {
            // The changes are waited for first, then the files, and each wait is given the full
            // timeoutMs: with the default, the two can take up to 30000 ms together.
            auto writes = sync->waitForPendingWrites(timeoutMs);
            co_await writes;
        }
        if (!self)
            co_return 0;
        auto files = m_backend.pendingUploads().waitUntilDone(timeoutMs);
        co_await files;
        if (!self)
            co_return 0;
    }
    // Counted again, since the waits may have emptied the queues. Offline, this is the first step
    // taken, so the warning comes without delay.
    const int waiting = pendingWrites() + pendingUploads();
    if (waiting > 0) {
        qCWarning(lcSyncStatus).noquote() << "Saída com" << waiting << "envio(s) ainda pendente(s): ficam com a conta neste computador.";
        m_messages.show(MessageBarService::Warning, texts().syncSignOutPending(waiting), 8000);
    }
    co_return waiting;
}

} // namespace vindral

#include "moc_SyncStatusService.cpp"
