#include "functions/ObraFunctions.h"

#include "backend/AccessRules.h"
#include "backend/Backend.h"
#include "backend/ProjectRoles.h"
#include "backend/docdb/Fields.h"
#include "backend/storage/FileStore.h"
#include "domain/DataContext.h"
#include "domain/LixeiraRepository.h"
#include "domain/obras/ObrasRepository.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcObraFunctions, "vindral.projects.backend")

namespace {

// Every stored object under a folder, its sub-folders included.
QCoro::Task<QList<StorageRef>> arquivosSob(FileStorage *arquivos, QString pasta)
{
    QList<StorageRef> achados;
    QStringList pendentes{pasta};
    while (!pendentes.isEmpty()) {
        auto listagem = arquivos->list(pendentes.takeFirst());
        const StorageListResult lista = co_await listagem;
        achados.append(lista.items);
        for (const StorageRef &sub : lista.prefixes)
            pendentes.append(sub.fullPath);
    }
    co_return achados;
}

QCoro::Task<QVariant> excluirObra(Backend *backend, Identity caller, QVariant data)
{
    if (caller.uid.isEmpty())
        throw BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Entre para excluir a obra."));
    const QString obraId = docdb::Fields::fromValue(data).textOnly(QStringLiteral("obraId"));
    if (obraId.isEmpty() || obraId.contains(QLatin1Char('/')))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador de obra inválido."));

    // The backend deletes with its own rights, once the caller is known to own the project.
    const std::shared_ptr<const DataContext> dados = DataContext::withBackendRights(*backend);
    const ObrasRepository obras(dados);
    auto leitura = obras.read(obraId);
    const std::optional<Obra> obra = co_await leitura;
    // A project that does not exist is refused as another's is: the answer tells nothing of
    // projects the caller does not own.
    if (!obra || projectroles::ownerUid(obra->toDocument()) != caller.uid)
        throw BackendError(QStringLiteral("permission-denied"),
                           QStringLiteral("Apenas o proprietário pode excluir a obra."));

    // The files first: once queued, the sweep removes them whatever happens to the documents.
    FileStorage *arquivos = &backend->files();
    auto busca = arquivosSob(arquivos, Obra::caminho(obraId));
    const QList<StorageRef> achados = co_await busca;
    QStringList urls;
    for (const StorageRef &ref : achados) {
        auto endereco = arquivos->downloadUrl(ref.fullPath);
        urls.append(co_await endereco);
    }
    if (!urls.isEmpty()) {
        auto fila = LixeiraRepository(dados).agendar(urls, DelecaoAdiada::OrigemExclusaoObra);
        co_await fila;
    }

    qint64 documentos = 0;
    for (const QString &sub : ObraFunctions::subcolecoes()) {
        auto exclusao = obras.removeSub(obraId, sub);
        documentos += co_await exclusao;
    }

    // The document goes with a mark that keeps its id from ever being used again: nothing left
    // under it (files still queued, anything written meanwhile) becomes anyone's.
    auto exclusao = obras.removeMarkingDeleted(obraId, caller.uid);
    co_await exclusao;
    qCInfo(lcObraFunctions).noquote()
        << QStringLiteral("Obra %1 excluída: %2 documentos, %3 arquivos agendados.").arg(obraId).arg(documentos).arg(urls.size());
    co_return docdb::Fields{{QStringLiteral("success"), true},
                            {QStringLiteral("arquivos"), qint64(urls.size())},
                            {QStringLiteral("documentos"), documentos}}
        .toValue();
}

} // namespace

QStringList ObraFunctions::subcolecoes()
{
    return {Obra::Sub::diarios,      Obra::Sub::financeiro, Obra::Sub::ocorrencias,
            Obra::Sub::album,        Obra::Sub::arquivos,   Obra::Sub::suprimentos,
            Obra::Sub::notas,        Obra::Sub::membros,    Obra::Sub::relatorios};
}

void ObraFunctions::registerOn(Backend &backend)
{
    FunctionRegistry &registry = backend.functions();
    Backend *b = &backend;
    if (!registry.hasCallable(ExcluirObra))
        registry.addCallable(ExcluirObra, [b](Identity caller, QVariant data) { return excluirObra(b, std::move(caller), data); });
}

} // namespace vindral
