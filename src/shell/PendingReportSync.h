#pragma once
// Daily reports saved without a network (or after a failed upload) keep their photos and their
// signature image as copies in the data folder, <dataDir>/rdo_pendentes/<uid>/, and a queue entry
// per report in that folder's fila.json, so they survive a closed application. The sync runs at
// start-up, after a sign-in and whenever the device comes online, one report at a time:
//   1. stores each kept photo (report photo profile, the folder of the report's day) and the
//      signature image ("ass_" / "ass_draw_" names of the signature folder);
//   2. reads the report and, in one update, replaces only the references still pending with a
//      kept copy's path by the stored ones, sets `foto_url`, `assinatura_url` (only while the
//      report still has that signature kind and the address it had when saved) and
//      `status_sincronizacao` ("sincronizado" once no pending reference is left);
//   3. sends the in-app notification a new report skipped while pending;
//   4. forgets the entry and deletes the copies.
// A failed upload or update leaves the entry (and the report pending) for the next run; files
// stored in a failed run, and those the report no longer refers to, go to the deferred deletion.
// A refusal of the server (its rules, a bad path: sending again cannot change it) ends the entry
// among the refused ones, in recusadas.json, with its copies kept until the user dismisses it.
// A report that no longer exists ends its entry. Only files inside the folder are ever read.
//
// The queue sits behind this small interface so that it can move onto the application's general
// queue of files written offline without changing the report screens.

#include <QDate>
#include <QObject>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <memory>

namespace vindral {

class AppContext;
struct AppServices;

class PendingReportSync : public QObject
{
    Q_OBJECT
public:
    // One report waiting for its files.
    struct Entrada
    {
        QString id;
        QString obraId;
        QString rdoId;
        // The day whose photo folder the photos go to.
        QDate dia;
        // Kept copies, in the report's order.
        QStringList fotos;
        // The kept signature image and its kind (1 image file, 2 drawing); none: empty.
        QString assinatura;
        int assinaturaTipo = 0;
        // The signature address the report held when saved (null: none).
        QVariant assinaturaAnterior;
        // A new report: the in-app notification it skipped, in the writer's language.
        bool notificar = false;
        QString titulo;
        QString mensagem;
        // The project's name when the report was kept (for the list of refused work).
        QString obraNome;

        // The entry as the queue's file keeps it.
        QJsonObject toJson() const;
        static Entrada fromJson(const QJsonObject &json);
    };

    // An entry the server refused: kept, its copies too, until dismissed.
    struct Recusa
    {
        Entrada entrada;
        QDateTime quando;
        QString codigo;
        QString mensagem;
    };

    PendingReportSync(AppContext &app, QObject *parent = nullptr);
    ~PendingReportSync() override;

    // Follows sign-ins and connectivity and runs a first sync. Called once at start-up.
    void iniciar();

    // What the sync uses (by default AppServices::fromApp); tests replace operations.
    void setServices(AppServices services);

    // The folder of the signed-in user's kept copies; empty when nobody is signed in.
    QString pasta() const;
    // True when `caminho` names a file inside the folder (after resolving "..").
    bool dentroDaPasta(const QString &caminho) const;

    // Keeps a copy of a picked file (or of bytes) and answers the kept path. Throws
    // std::runtime_error when nobody is signed in or the copy cannot be written.
    QString guardarArquivo(const QString &arquivo);
    QString guardarBytes(const QByteArray &bytes, const QString &extensao);
    // Queues a report (its copies already kept) and starts a run when online.
    void agendar(Entrada entrada);
    // Forgets the kept copies no entry refers to (a save that failed after keeping them).
    void descartar(const QStringList &copias);

    QList<Entrada> pendentes() const { return m_fila; }
    // The kept files (photos and signature images) of the entries waiting.
    int arquivosPendentes() const;
    QList<Recusa> recusadas() const { return m_recusadas; }
    // Forgets a refused entry by its id and deletes its copies ("": all of them).
    void dispensar(const QString &id);

    // One run over the queue; returns at once while another runs (that run goes on with the new
    // entries). Never fails.
    QCoro::Task<> sincronizar();

Q_SIGNALS:
    // A report's files were stored and its references replaced.
    void sincronizado(const QString &obraId, const QString &rdoId);
    // The queue or the refused entries changed.
    void filaAlterada();
    // The server refused an entry's files or its report.
    void recusada(const vindral::PendingReportSync::Recusa &recusa);

private:
    enum class Desfecho { Feito, Tentar, Abandonar, Recusado };
    QCoro::Task<Desfecho> sincronizarEntrada(Entrada entrada);
    QCoro::Task<> guardarNomeDaObra(QString id, QString obraId);
    void salvarRecusadas() const;
    void carregar();
    void salvar() const;
    QString arquivoFila() const;
    QString uidAtual() const;

    AppContext &m_app;
    std::shared_ptr<const AppServices> m_services;
    QList<Entrada> m_fila;
    QList<Recusa> m_recusadas;
    // The last refusal of the entry being synced (its code and message).
    QString m_codigoRecusa;
    QString m_mensagemRecusa;
    QString m_uid;
    bool m_rodando = false;
    bool m_denovo = false;
    bool m_iniciado = false;
    std::shared_ptr<bool> m_vivo = std::make_shared<bool>(true);
};

} // namespace vindral
