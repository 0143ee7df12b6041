/*
 * Reads queued changes as work on projects: it takes the project id from a document's path and
 * keeps the project's name in a note. anotarNomesDasObras installs the function that writes that
 * note, and nomesAnotados reads it back from a refused change, so both must agree on the key and
 * shape.
 */
#include "domain/obras/TrabalhoNaFila.h"

#include "domain/DocumentFields.h"
#include "domain/obras/Obra.h"

namespace vindral {

namespace {

// The note kept with each queued change: {"obras": {obraId: name}}.
const QString kNotaObras = QStringLiteral("obras");

QString nomeDe(const std::optional<docdb::Fields> &obra)
{
    return obra ? obra->value(Obra::Chave::nome).toString() : QString();
}

} // namespace

TrabalhoNaFila TrabalhoNaFila::de(const docdb::SyncEngine::RefusedWrite::Document &documento)
{
    TrabalhoNaFila t;
    t.caminho = documento.path;
    t.data = DocumentReader(documento.fields).timestamp(QStringLiteral("data"));
    return t;
}

QString obraDoCaminho(const QString &caminho)
{
    const QStringList partes = caminho.split(QLatin1Char('/'));
    return partes.size() >= 2 && partes.first() == Obra::Colecao ? partes.at(1) : QString();
}

void anotarNomesDasObras(docdb::SyncEngine &sync)
{
    sync.setNoteMaker([](const QList<docdb::SyncEngine::RefusedWrite::Document> &documentos,
                         const docdb::SyncEngine::CopyReader &ler) {
        docdb::Fields nomes;
        for (const auto &d : documentos) {
            const QString obraId = obraDoCaminho(d.path);
            // A project is skipped only once its name is found; otherwise the next document of the
            // same project tries again.
            if (obraId.isEmpty() || nomes.contains(obraId))
                continue;
            QString nome;
            // A name written by the change itself wins over the copy. A partial update without
            // `nome` leaves it empty and falls through to the copy.
            if (d.path == Obra::caminho(obraId))
                nome = d.fields.value(Obra::Chave::nome).toString();
            if (nome.isEmpty())
                nome = nomeDe(ler(Obra::caminho(obraId)));
            if (!nome.isEmpty())
                nomes.insert(obraId, nome);
        }
        // Without names the note stays wholly empty, rather than holding an empty map.
        return nomes.isEmpty() ? docdb::Fields() : docdb::Fields{{kNotaObras, nomes.toValue()}};
    });
}

QMap<QString, QString> nomesAnotados(const docdb::SyncEngine::RefusedWrite &recusa)
{
    QMap<QString, QString> nomes;
    const docdb::Fields anotados = recusa.note.fields(kNotaObras);
    for (auto it = anotados.begin(); it != anotados.end(); ++it)
        nomes.insert(it.key(), it.value().toString());
    return nomes;
}

QString nomeDaObraNaCopia(const docdb::SyncEngine &sync, const QString &obraId)
{
    return nomeDe(sync.cachedDocument(Obra::caminho(obraId)));
}

} // namespace vindral
