#pragma once
// What the user can see of work kept on this computer for the server: the changes and files
// waiting to be sent, and those the server refused (taken back here and listed until dismissed).
// A refusal that no screen was waiting for is reported in the message bar. A sign-out with work
// still waiting warns that it stays with the account on this computer and goes out at the
// account's next sign-in here. Before that, a sign-out while online gives waiting work a while to
// go out.
//
// The document database's queue exists in the remote mode only; kept files exist in both modes.

#include <QObject>
#include <QPointer>
#include <QDateTime>
#include <QAbstractItemModel>
#include <QMap>

#include <optional>

#include <QCoro/QCoroTask>

namespace vindral {

class Backend;
class Clock;
class DialogHost;
class LocaleService;
class MessageBarService;
class AppLocalizations;
class PendingReportSync;

// A refused change or file, as the list of refused work shows it.
struct SyncRefusal
{
    Q_GADGET
    Q_PROPERTY(QString refusalId MEMBER id CONSTANT)
    Q_PROPERTY(QString what MEMBER what CONSTANT)
    Q_PROPERTY(QString when MEMBER when CONSTANT)
    Q_PROPERTY(QString reason MEMBER reason CONSTANT)
    Q_PROPERTY(QString documents MEMBER documents CONSTANT)

public:
    // What dismiss() takes.
    QString id;
    // The work in words: what it was, of which day and which project.
    QString what;
    // "dd/MM/yyyy HH:mm", local time.
    QString when;
    // In the user's language.
    QString reason;
    // The paths it wrote, or the file's destination.
    QString documents;
};

class SyncStatusService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int pendingWrites READ pendingWrites NOTIFY changed)
    Q_PROPERTY(int pendingUploads READ pendingUploads NOTIFY changed)
    Q_PROPERTY(int refusedCount READ refusedCount NOTIFY changed)
    // The refused changes and files (SyncRefusal), kept up to date once asked for.
    Q_PROPERTY(QAbstractItemModel *refused READ refusedModel CONSTANT)
    // Something to show: waiting or refused work.
    Q_PROPERTY(bool visible READ isVisible NOTIFY changed)

public:
    SyncStatusService(Backend &backend, MessageBarService &messages, DialogHost &dialogs, LocaleService &locale,
                      Clock &clock, QObject *parent = nullptr);

    // The daily reports kept with their files for the server: their files count as waiting,
    // their refusals are listed.
    void setReportQueue(PendingReportSync *queue);

    int pendingWrites() const;
    // Files waiting: the queue of files and the kept files of daily reports.
    int pendingUploads() const;
    int refusedCount() const;
    QList<SyncRefusal> refused() const;
    QAbstractItemModel *refusedModel();
    bool isVisible() const;

    Q_INVOKABLE void dismiss(const QString &id);
    Q_INVOKABLE void dismissAll();
    // Opens the list of refused work.
    Q_INVOKABLE void openList();

    // Before a sign-out: while the device is online, gives the changes and files still waiting
    // up to timeoutMs to reach the server (saying so in the message bar); then answers how many
    // still wait, with a warning in the message bar when any do (they stay with the account on
    // this computer).
    QCoro::Task<int> settleBeforeSignOut(qint64 timeoutMs = SignOutWaitMs);
    static constexpr qint64 SignOutWaitMs = 15000;

    // The user's words for a refusal's code.
    static QString reasonText(const QString &code, const AppLocalizations &l);
    // A piece of work in words: what the document at `path` is, of which day (its `data` field,
    // else `written`) and of which project (`projectName`, when known).
    static QString describeWork(const QString &path, const std::optional<QDateTime> &data, const QDateTime &written,
                                const QString &projectName, const AppLocalizations &l);

Q_SIGNALS:
    void changed();

private:
    const AppLocalizations &texts() const;
    // The project's name: noted with the work, else from this user's copy.
    QString projectName(const QString &obraId, const QMap<QString, QString> &noted) const;

    Backend &m_backend;
    MessageBarService &m_messages;
    DialogHost &m_dialogs;
    LocaleService &m_locale;
    Clock &m_clock;
    QPointer<PendingReportSync> m_reports;
    // Made when first asked for, then refreshed at every change.
    QAbstractItemModel *m_refusedModel = nullptr;
};

} // namespace vindral
