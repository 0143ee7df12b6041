/*
 * Follows one user's audit records through a live query and turns each answer into display rows
 * for the model. Queries start in seguir, which needs the application data and a non-empty uid;
 * setUid calls it only once onStart has run, so a uid set earlier waits for the start. Each answer
 * replaces m_lista, the sorted records, and then the model rows built from it in the same order.
 * copiar relies on that shared order to map a row index back to its record.
 */
#include "screens/admin/modules/audit/CaixaPretaState.h"

#include "backend/BackendError.h"
#include "core/NewestFirst.h"
#include "domain/conta/LogsConsumoDigitalRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/RecordListModel.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"

#include <utility>

namespace vindral {

LinhaAuditoria LinhaAuditoria::de(const RegistroAuditoria &r)
{
    LinhaAuditoria l;
    l.id = r.id;
    l.dataTexto = r.textoData();
    l.linhaAcao = r.linhaAcao();
    l.detalhe = r.detalhe;
    l.ip = r.textoIp();
    l.dispositivo = r.textoDispositivo();
    l.doAdmin = r.doAdmin();
    // An administrator's entry hides the address even when one is recorded; for other entries it
    // is hidden just when textoIp gave the IpOculto text.
    l.mostrarIp = !l.doAdmin && l.ip != RegistroAuditoria::IpOculto;
    return l;
}

CaixaPretaState::CaixaPretaState(QObject *parent)
    : ScreenState(parent)
    , m_modelo(RecordListModel::of<LinhaAuditoria>(this))
{
}

CaixaPretaState::~CaixaPretaState() = default;

QAbstractItemModel *CaixaPretaState::registros() const
{
    return m_modelo;
}

void CaixaPretaState::setUid(const QString &uid)
{
    if (m_uid == uid)
        return;
    m_uid = uid;
    Q_EMIT uidChanged();
    if (m_iniciado)
        seguir();
}

QList<RegistroAuditoria> CaixaPretaState::ordenados(QList<RegistroAuditoria> registros)
{
    return newestFirst(std::move(registros), [](const RegistroAuditoria &r) -> const auto & { return r.dataHora; });
}

void CaixaPretaState::onStart()
{
    m_iniciado = true;
    seguir();
}

void CaixaPretaState::seguir()
{
    if (!hasData() || m_uid.isEmpty())
        return;
    const LogsConsumoDigitalRepository logs(services()->data);
    logs.listenDoUsuario(
        m_uid, this,
        [this](const QList<RegistroAuditoria> &registros) {
            // Sorting comes before the rows are made, so that index 3 in the model and index 3 in
            // m_lista are the same entry.
            m_lista = ordenados(registros);
            QList<LinhaAuditoria> linhas;
            for (const RegistroAuditoria &r : std::as_const(m_lista))
                linhas << LinhaAuditoria::de(r);
            m_modelo->apply(linhas, [](const LinhaAuditoria &l) { return l.id; });
            m_carregando = false;
            m_erro.clear();
            Q_EMIT estadoChanged();
        },
        [this](const BackendError &e) {
            // The entries already listed stay in place: a failure changes only the loading flag
            // and the error text, and the next answer clears that text.
            m_carregando = false;
            m_erro = catalogue().commonErrorMessage(e.message());
            Q_EMIT estadoChanged();
        });
}

void CaixaPretaState::copiar(int indice)
{
    if (indice < 0 || indice >= m_lista.size() || !services())
        return;
    if (services()->copiarTexto)
        services()->copiarTexto(m_lista.at(indice).textoProva());
    if (stillShown() && services()->messages)
        services()->messages->show(MessageBarService::Success, catalogue().adminBlackBoxProofCopied(), 2000);
}

} // namespace vindral

#include "moc_CaixaPretaState.cpp"
