/*
 * Follows one user's purchase records and turns them into the rows of a list model. The following
 * starts once the screen has started, and again when the uid changes after that. Each delivery is
 * sorted, converted record by record with the current catalogue and handed to the model, then the
 * loading and failure flags are announced together.
 */
#include "screens/admin/modules/audit/AuditoriaFinanceiraState.h"

#include "core/ModuleFiles.h"
#include "core/NewestFirst.h"
#include "domain/compras/HistoricoComprasRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/RecordListModel.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "utils/CurrencyHelper.h"

#include <QLocale>
#include <utility>

namespace vindral {

LinhaCompra LinhaCompra::de(const RegistroCompra &r, const AppLocalizations &l)
{
    LinhaCompra c;
    c.id = r.id;
    c.produto = r.produto ? r.produto->toUpper() : QStringLiteral("PRODUTO");
    // The pattern is fixed, so the day comes before the month whatever the locale. The time is
    // converted to the local zone first.
    const QString data = r.data ? QLocale(l.localeName()).toString(r.data->toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"))
                                : l.adminAuditDateNotAvail();
    c.linhaValor = CurrencyHelper::getSymbolDeLocale(l.localeName()) + QLatin1Char(' ') + r.valor + QStringLiteral(" • ") + data;
    c.status = r.status.toUpper();
    const RegistroCompra::Canal canal = r.canal();
    // Kept as a number for the interface, which hands it back to corCanal() to be cast to the same
    // enum.
    c.canal = int(canal);
    switch (canal) {
    case RegistroCompra::Canal::Stripe:
        c.canalTexto = QStringLiteral("Stripe");
        c.canalIcone = QStringLiteral("public");
        break;
    case RegistroCompra::Canal::LojasApp:
        c.canalTexto = QStringLiteral("Lojas App");
        c.canalIcone = QStringLiteral("smartphone");
        break;
    case RegistroCompra::Canal::Desconhecido:
        c.canalTexto = QStringLiteral("N/D");
        c.canalIcone = QStringLiteral("help");
        break;
    }
    return c;
}

AuditoriaFinanceiraState::AuditoriaFinanceiraState(QObject *parent)
    : ScreenState(parent)
    , m_modelo(RecordListModel::of<LinhaCompra>(this))
{
}

AuditoriaFinanceiraState::~AuditoriaFinanceiraState() = default;

QAbstractItemModel *AuditoriaFinanceiraState::compras() const
{
    return m_modelo;
}

QUrl AuditoriaFinanceiraState::modalUrl()
{
    return moduleUrl(u"screens/admin/modules/audit/AdminAuditoriaFinanceiraModal.qml");
}

void AuditoriaFinanceiraState::mostrar(DialogHost *dialogs, const QString &uid, const QString &nome, int pageId)
{
    if (!dialogs)
        return;
    dialogs->open(modalUrl(), {{QStringLiteral("uid"), uid}, {QStringLiteral("nome"), nome}, {QStringLiteral("pageId"), pageId}});
}

void AuditoriaFinanceiraState::setUid(const QString &uid)
{
    if (m_uid == uid)
        return;
    m_uid = uid;
    Q_EMIT uidChanged();
    // Before the start the uid is only stored, and onStart() does the following. This lets the uid
    // be set first without following the user twice.
    if (m_iniciado)
        seguir();
}

QList<RegistroCompra> AuditoriaFinanceiraState::ordenados(QList<RegistroCompra> registros)
{
    // The accessor returns a reference to the record's own date, so sorting by it makes no copy.
    return newestFirst(std::move(registros), [](const RegistroCompra &r) -> const auto & { return r.data; });
}

void AuditoriaFinanceiraState::onStart()
{
    m_iniciado = true;
    seguir();
}

void AuditoriaFinanceiraState::seguir()
{
    // carregando starts true and only the callbacks below clear it, so it stays on when there is
    // no data service or no uid.
    if (!hasData() || m_uid.isEmpty())
        return;
    const HistoricoComprasRepository compras(services()->data);
    compras.listenDoUsuario(
        m_uid, this,
        [this](const QList<RegistroCompra> &registros) {
            QList<LinhaCompra> linhas;
            for (const RegistroCompra &r : ordenados(registros))
                linhas << LinhaCompra::de(r, catalogue());
            // The id is the key that identifies each row for the model.
            m_modelo->apply(linhas, [](const LinhaCompra &l) { return l.id; });
            m_carregando = false;
            // A delivery after a failure clears the failure state.
            m_falhou = false;
            Q_EMIT estadoChanged();
        },
        [this](const BackendError &) {
            // A failure leaves the model alone, so rows delivered earlier stay in it while falhou
            // is on.
            m_carregando = false;
            m_falhou = true;
            Q_EMIT estadoChanged();
        });
}

} // namespace vindral

#include "moc_AuditoriaFinanceiraState.cpp"
