#pragma once
// The notes of a project, `obras/{obraId}/notas`: pages of ten newest first (as far as the reader
// may read), one note, a whole note saved, the resolved flag switched, a note deleted.

#include "domain/DocumentRepository.h"
#include "domain/notas/NotaModel.h"

namespace vindral {

// Who reads a project's notes: the project's owner reads every note; anyone else the notes for
// the whole team and the restricted ones that name their address (the access rules refuse the
// others).
struct LeitorNotas
{
    bool todas = true;
    QString email;
};

class NotasRepository : public DocumentRepository
{
public:
    static constexpr int TamanhoPagina = 10;

    using DocumentRepository::DocumentRepository;

    // One page ordered by `dataCriacao` descending, after the cursor.
    QCoro::Task<RecordPage<NotaModel>> page(QString obraId, LeitorNotas leitor, PageCursor after = {}) const;
    // The note; none when it does not exist.
    QCoro::Task<std::optional<NotaModel>> read(QString obraId, QString id, ReadFrom from = ReadFrom::Default) const;
    // Writes the whole note: an update of the note's document when it has an id (failing with
    // "not-found" when it was deleted meanwhile), else a new document. Completes with the note as
    // stored (its id set).
    QCoro::Task<NotaModel> save(NotaModel nota) const;
    // Writes `resolvido` alone.
    QCoro::Task<> setResolvido(QString obraId, QString id, bool resolvido) const;
    QCoro::Task<> remove(QString obraId, QString id) const;

private:
    static QString colecao(const QString &obraId);
    NotaModel fromDocument(const StoredDocument &doc) const;
};

} // namespace vindral
