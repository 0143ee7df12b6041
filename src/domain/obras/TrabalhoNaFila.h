#pragma once
// What a change queued on this installation wrote, read as the work it stands for: the document
// and the day the work is about, and the names of the projects it touched. The names are noted
// when the change is queued (from the user's copy as it stood then), so that a refusal can still
// name them after the copy lost them (a user removed from a project while offline).

#include "backend/docdb/SyncEngine.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

namespace vindral {

// One document a queued change wrote.
struct TrabalhoNaFila
{
    QString caminho;
    // The day the work is about: the document's `data` field when it is a timestamp.
    std::optional<QDateTime> data;

    static TrabalhoNaFila de(const docdb::SyncEngine::RefusedWrite::Document &documento);
};

// The project a stored path belongs to ("obras/o1/diarios/d1": "o1"); empty for any other path.
QString obraDoCaminho(const QString &caminho);

// Takes, for every change queued on `sync`, the note of its projects' names.
void anotarNomesDasObras(docdb::SyncEngine &sync);
// The projects' names noted with a refused change (by project id).
QMap<QString, QString> nomesAnotados(const docdb::SyncEngine::RefusedWrite &recusa);
// The project's name in the user's copy; empty when the copy does not hold it.
QString nomeDaObraNaCopia(const docdb::SyncEngine &sync, const QString &obraId);

} // namespace vindral
