/*
 * Keeps a live count of a project's reports whose type contains "geral" and chooses the report
 * grid's shape from the width. Setting the app or the project id restarts the subscription once
 * both are there and the data context is available, so the two can arrive in either order. Every
 * snapshot is counted afresh, and the total signals only when its value changes.
 */
#include "screens/diarios/RelatoriosViewState.h"

#include "backend/BackendError.h"
#include "domain/DataContext.h"
#include "domain/diarios/RelatoriosRepository.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcRelatorios, "vindral.projects.reports")

RelatoriosViewState::RelatoriosViewState(QObject *parent)
    : QObject(parent)
{
}

RelatoriosViewState::~RelatoriosViewState()
{
    // The listener's callbacks write to this object, so the subscription ends before its members
    // go.
    m_listener.remove();
}

AppContext *RelatoriosViewState::app() const
{
    return m_app;
}

void RelatoriosViewState::setApp(AppContext *app)
{
    if (m_app == app)
        return;
    m_app = app;
    Q_EMIT appChanged();
    reiniciar();
}

void RelatoriosViewState::setObraId(const QString &id)
{
    if (m_obraId == id)
        return;
    m_obraId = id;
    Q_EMIT obraIdChanged();
    reiniciar();
}

void RelatoriosViewState::reiniciar()
{
    if (!m_app || m_obraId.isEmpty())
        return;
    const std::shared_ptr<const DataContext> dados = AppServices::fromApp(*m_app).data;
    if (dados && dados->available())
        acompanhar(dados);
}

void RelatoriosViewState::acompanhar(std::shared_ptr<const DataContext> dados)
{
    // The former listener goes first and the total returns to 0, so the previous project's count
    // is not shown while the new first snapshot is awaited.
    m_listener.remove();
    setTotal(0);
    if (m_obraId.isEmpty())
        return;
    m_listener = RelatoriosRepository(std::move(dados))
                     .listen(
                         m_obraId, this, [this](const QList<RelatorioGerado> &relatorios) { setTotal(contarGerais(relatorios)); },
                         [this](const BackendError &e) {
                             qCDebug(lcRelatorios) << "reports not followed:" << e.what();
                             setTotal(0);
                         });
}

void RelatoriosViewState::setTotal(int total)
{
    if (m_total == total)
        return;
    m_total = total;
    Q_EMIT totalGeraisChanged();
}

int RelatoriosViewState::contarGerais(const QList<RelatorioGerado> &relatorios)
{
    int total = 0;
    for (const RelatorioGerado &r : relatorios) {
        if (r.tipo.toLower().contains(QLatin1String("geral")))
            ++total;
    }
    return total;
}

int RelatoriosViewState::colunas(double largura)
{
    // Both limits are strict: a width of exactly 1100 gives 3 columns and exactly 800 gives 2.
    if (largura > 1100)
        return 4;
    if (largura > 800)
        return 3;
    return 2;
}

double RelatoriosViewState::proporcao(double largura)
{
    return largura >= 400 ? 0.9 : 0.8;
}

} // namespace vindral

#include "moc_RelatoriosViewState.cpp"
