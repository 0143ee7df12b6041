#pragma once
// A project's files: the file records of `obras/{obraId}/arquivos` (followed newest first, added,
// moved to another folder, deleted, re-tagged when a folder is renamed), where their bytes are
// stored, and the project's custom folders (the project document's `pastas_arquivos`, which only
// the files tab reads and writes).

#include "domain/DocumentRepository.h"
#include "domain/arquivos/ArquivoObra.h"

#include <QStringList>

namespace vindral {

class ArquivosRepository : public DocumentRepository
{
public:
    static inline const QString Sub = QStringLiteral("arquivos");
    static inline const QString ChavePastas = QStringLiteral("pastas_arquivos");

    using DocumentRepository::DocumentRepository;

    // "obras/{obraId}/arquivos".
    static QString colecao(const QString &obraId);
    // Where a file's bytes are stored: "obras/{obraId}/arquivos/{nome_armazenado}".
    static QString caminhoArmazenamento(const QString &obraId, const QString &armazenado);

    // Follows the project's file records by `data_upload`, newest first (a record without it is
    // not listed).
    Subscription listen(const QString &obraId, QObject *receiver, std::function<void(const QList<ArquivoObra> &)> onNext,
                        OnError onError = {}) const;
    // Records a stored file with a generated id; answers the id.
    QCoro::Task<QString> add(QString obraId, ArquivoObra arquivo) const;
    // Puts the file in another folder (`categoria`).
    QCoro::Task<> mover(QString obraId, QString id, QString pasta) const;
    QCoro::Task<> remove(QString obraId, QString id) const;
    // Every file of folder `de` goes to folder `para`, all of them or none.
    QCoro::Task<> renomearPasta(QString obraId, QString de, QString para) const;

    // The project's custom folders in stored order; none when the project or the key is missing.
    // Throws std::runtime_error when the key is not a list of texts.
    QCoro::Task<std::optional<QStringList>> pastas(QString obraId) const;
    // Writes the custom folders whole.
    QCoro::Task<> salvarPastas(QString obraId, QStringList personalizadas) const;
    // Removes one custom folder's name (an array removal).
    QCoro::Task<> removerPasta(QString obraId, QString pasta) const;
};

} // namespace vindral
