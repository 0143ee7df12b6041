#pragma once
// Deferred deletion of stored files. Download addresses go into the queue collection
// `sistema_lixeira`; a silent sweep deletes them later from the file store, in batches of 50 with
// a pause before each file and between full batches, one sweep at a time per application.
//
// A file is deleted together with the other half of its picture pair (thumbnail or full-size,
// UploadService::parDaFoto). An address whose deletion fails for a passing reason (offline, an
// error of the store) stays queued for a later sweep; an address that names nothing deletable
// (the object is gone, or the address is not one of this store's) is given up.
//
// The sweep runs where the backend runs: in the application in the embedded mode, on the team
// server otherwise (a client's sweep asks the server for a pass).

#include "backend/storage/FileStore.h"

#include <QObject>
#include <QStringList>

#include <functional>

#include <QCoro/QCoroTask>

namespace vindral {

class Backend;
class Clock;
class Connectivity;

class GarbageCollectorService : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 AtrasoVarreduraMs = 5000;
    static constexpr int TamanhoLote = 50;
    static constexpr qint64 PausaPorArquivoMs = 200;
    static constexpr qint64 PausaEntreLotesMs = 1000;
    static constexpr qint64 VarreduraForcadaMs = 10000;

    // The application's collector: `backend` answers the backend attached at the time of each
    // operation (none: the operation fails as unavailable).
    GarbageCollectorService(std::function<Backend *()> backend, Clock &clock, Connectivity &connectivity,
                            QObject *parent = nullptr);
    // The team server's collector, over its own backend.
    GarbageCollectorService(Backend &backend, Clock &clock, Connectivity &connectivity, QObject *parent = nullptr);

    // The files just queued go with the next sweep: the team server's in the remote mode, else
    // this collector's.
    void varrerFila();

    // Queues the addresses as one document. False (and logged) when the queue could not be
    // written; an empty list queues nothing and answers true.
    QCoro::Task<bool> agendarDelecao(QStringList urls);

    // One sweep, after AtrasoVarreduraMs unless `instantaneo`; returns at once when a sweep is
    // already running. Never fails.
    QCoro::Task<> iniciarLimpezaSilenciosa(bool instantaneo = false);

    bool emExecucao() const { return m_rodando; }

    // Deletes one stored address and its pair now, without the queue. Throws BackendError.
    QCoro::Task<> apagarAgora(QString url);
    // Deletes one stored file; "unavailable" while offline. Throws BackendError.
    QCoro::Task<> apagarArquivo(StorageRef ref);

private:
    enum class Desfecho { Apagado, Desistido, Falhou };
    // Deletes one queued address (after the per-file pause) and the other half of its pair.
    QCoro::Task<Desfecho> apagarEndereco(QString url);
    // Deletes the other half of a picture pair; a half that does not exist is no failure.
    QCoro::Task<> apagarPar(StorageRef ref);

    std::function<Backend *()> m_backend;
    Clock &m_clock;
    Connectivity &m_connectivity;
    bool m_rodando = false;
};

} // namespace vindral
