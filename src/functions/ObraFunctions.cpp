#include "functions/ObraFunctions.h"

#include "backend/AccessRules.h"
#include "backend/Backend.h"
#include "backend/ProjectRoles.h"
#include "backend/docdb/Database.h"
#include "backend/docdb/FieldValue.h"
#include "backend/storage/FileStore.h"
#include "models/Obra.h"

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
    const QVariant id = data.toMap().value(QStringLiteral("obraId"));
    const QString obraId = id.metaType().id() == QMetaType::QString ? id.toString() : QString();
    if (obraId.isEmpty() || obraId.contains(QLatin1Char('/')))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador de obra inválido."));

    const docdb::Database db = backend->adminDb();
    auto leitura = db.doc(Obra::caminho(obraId)).get();
    const docdb::DocumentSnapshot obra = co_await leitura;
    // A project that does not exist is refused as another's is: the answer tells nothing of
    // projects the caller does not own.
    if (!obra.exists() || projectroles::ownerUid(obra.data()) != caller.uid)
        throw BackendError(QStringLiteral("permission-denied"),
                           QStringLiteral("Apenas o proprietário pode excluir a obra."));

    // The files first: once queued, the sweep removes them whatever happens to the documents.
    FileStorage *arquivos = &backend->files();
    auto busca = arquivosSob(arquivos, Obra::caminho(obraId));
    const QList<StorageRef> achados = co_await busca;
    QVariantList urls;
    for (const StorageRef &ref : achados) {
        auto endereco = arquivos->downloadUrl(ref.fullPath);
        urls.append(co_await endereco);
    }
    if (!urls.isEmpty()) {
        auto fila = db.collection(QStringLiteral("sistema_lixeira"))
                        .add({{QStringLiteral("urls"), urls},
                              {QStringLiteral("data_criacao"), docdb::FieldValue::serverTimestamp()},
                              {QStringLiteral("origem"), QStringLiteral("excluirObra")}});
        co_await fila;
    }

    qint64 documentos = 0;
    for (const QString &sub : ObraFunctions::subcolecoes()) {
        auto consulta = db.collection(Obra::caminhoSub(obraId, sub)).get();
        const docdb::QuerySnapshot docs = co_await consulta;
        const QList<docdb::DocumentSnapshot> lista = docs.docs();
        for (qsizetype inicio = 0; inicio < lista.size(); inicio += docdb::WriteBatch::MaxWrites) {
            docdb::WriteBatch lote = db.batch();
            const qsizetype fim = std::min<qsizetype>(lista.size(), inicio + docdb::WriteBatch::MaxWrites);
            for (qsizetype i = inicio; i < fim; ++i)
                lote.remove(lista.at(i).reference());
            auto apagar = lote.commit();
            co_await apagar;
        }
        documentos += lista.size();
    }

    // The document goes with a mark that keeps its id from ever being used again: nothing left
    // under it (files still queued, anything written meanwhile) becomes anyone's.
    docdb::WriteBatch fim = db.batch();
    fim.remove(db.doc(Obra::caminho(obraId)));
    fim.set(db.doc(access::deletedProjectPath(obraId)),
            {{QStringLiteral("usuario_id"), caller.uid}, {QStringLiteral("excluida_em"), docdb::FieldValue::serverTimestamp()}});
    auto exclusao = fim.commit();
    co_await exclusao;
    qCInfo(lcObraFunctions).noquote()
        << QStringLiteral("Obra %1 excluída: %2 documentos, %3 arquivos agendados.").arg(obraId).arg(documentos).arg(urls.size());
    co_return QVariantMap{{QStringLiteral("success"), true},
                          {QStringLiteral("arquivos"), qint64(urls.size())},
                          {QStringLiteral("documentos"), documentos}};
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
