#pragma once
// The backend function behind the deletion of a project. A project's data lives in its document,
// its sub-collections and its stored files; users cannot list or remove all of that themselves,
// so the owner asks the backend, which removes everything in one place.
//
// "excluirObra" {obraId}: for the project's owner only ("permission-denied" otherwise, also for
// a project that does not exist; "unauthenticated" signed out, "invalid-argument" without an
// id): queues every stored file under "obras/{obraId}/" for the deferred deletion
// (`sistema_lixeira`), deletes every document of the project's sub-collections, then the project
// document itself, leaving the mark that keeps its id from being used again
// (access::deletedProjectPath). A failure leaves the project document in place, so the owner can
// try again.
// Answers {success: true, arquivos: <files queued>, documentos: <sub-documents deleted>}.

#include <QString>
#include <QStringList>

namespace vindral {

class Backend;

namespace ObraFunctions {

inline const QString ExcluirObra = QStringLiteral("excluirObra");

// The sub-collections a project document holds.
QStringList subcolecoes();

// Registers the function once on the backend's registry.
void registerOn(Backend &backend);

} // namespace ObraFunctions
} // namespace vindral
