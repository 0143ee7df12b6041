#pragma once
// The backend function behind the batch export of daily reports, served over HTTPS at
// /functions/exportarRdosEmLote (the default batch-export endpoint).
//
// POST {"data": {obraId, nomeObra, rdosSelecionados: [ids], lang}} with the caller's ID token.
// The caller must be the project's owner or a member whose function is exactly
// "Engenheiro (Admin)" (the report list's own rule; 403 otherwise), and every id must name a
// report of the project (404 otherwise; 400 for a malformed body). The function stores the order
// (ArchiveOrders: built by another process should this one end first), answers 200 and
// {"result": {"status": "processando"}} (no address), then builds in the background:
// one PDF per report (photos and signatures read only from the project's own folder of the file
// store, through download addresses carrying their token, the logo only from the caller's folder;
// anything else, such as paths of files kept on the writer's machine, is skipped), the PDFs
// stored in one ZIP archive in the file store under obras/{obraId}/exportacoes/, and a
// notification to the caller (`notificacoes`) whose `link_acao` is the archive's download
// address; when the build fails, the notification carries the error and no link.

#include <QString>
#include <QUrl>

namespace vindral {

class Backend;

namespace RdoLoteFunctions {

inline const QString ExportarRdos = QStringLiteral("exportarRdosEmLote");
// The function's address on a backend server ("http://127.0.0.1:47615/functions/exportarRdosEmLote").
QUrl endereco(const QUrl &baseServidor);
// Registers the function once on the backend's registry.
void registerOn(Backend &backend);

} // namespace RdoLoteFunctions
} // namespace vindral
