#pragma once
// The client's order of the whole project album as one ZIP archive: the album counted and its
// size estimated, the confirmation, the audit record, then the order sent to the backend function
// "gerarZipGaleriaMassa", which acknowledges it at once and later notifies the client (bell) with
// the archive's link. The order-sent dialog shows on that acknowledgement; a refused or failed
// order shows its error instead. Stateless: each operation works for the screen it is given.

#include "domain/obras/Obra.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class AppLocalizations;
class ScreenState;

class GaleriaDownloadActions
{
public:
    static constexpr qint64 PrazoPedidoMs = 900000;
    static inline const QString TipoAcaoAuditoria = QStringLiteral("download_zip_galeria_nuvem");
    static inline const QString ArquivoAuditoria = QStringLiteral("Ordem de ZIP Galeria (Nuvem)");

    static QUrl carregandoUrl();
    static QUrl avisoUrl();
    static QUrl confirmacaoUrl();
    static QUrl ordemEnviadaUrl();

    // The whole flow, for the screen `tela` with the project's data and id; completes when a
    // dialog ends it or the order is acknowledged (or refused).
    static QCoro::Task<> solicitarZipNuvem(ScreenState *tela, Obra obra, QString obraId);

    // The order request: POST {"data": {"obraId", "nomeObra", "lang"}} with the user's fresh ID
    // token to the backend's HTTPS functions (HttpsFunctions). None when acknowledged, else the
    // error's text.
    static QCoro::Task<std::optional<QString>> dispararCloudFunction(ScreenState *tela, QString lang, QString nomeObra,
                                                                     QString obraId);
};

} // namespace vindral
