#pragma once
// The business-intelligence screen's figures: the operating costs (configuracoes/
// custos_operacionais), the paying subscribers per sales channel, the net and gross monthly
// recurring revenue, the break-even, the scheduled cancellations and the chart's six months of
// net revenue against costs. It saves the costs, and stores the current month in the history
// through the backend's HTTPS function. It tells its listeners (`changed`) when a load or a
// synchronisation starts and ends.

#include "domain/bi/FigurasBi.h"
#include "domain/configuracoes/CustosOperacionais.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QAbstractItemModel;

namespace vindral {

class AppLocalizations;
class RecordListModel;
struct AppServices;

class AdminBiLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The business-intelligence screen's state owns its figures.")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)
    Q_PROPERTY(double mrrBruto READ mrrBruto NOTIFY changed)
    Q_PROPERTY(double mrrLiquido READ mrrLiquido NOTIFY changed)
    Q_PROPERTY(double custosOperacionais READ custosOperacionais NOTIFY changed)
    Q_PROPERTY(double lucroLiquido READ lucroLiquido NOTIFY changed)
    Q_PROPERTY(int breakEven READ breakEven NOTIFY changed)
    Q_PROPERTY(int acimaBreakEven READ acimaBreakEven NOTIFY changed)
    Q_PROPERTY(int faltamBreakEven READ faltamBreakEven NOTIFY changed)
    Q_PROPERTY(int cancelamentos READ cancelamentos NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *plataformas READ plataformas CONSTANT)
    Q_PROPERTY(QList<QPointF> pontosMrr READ pontosMrr NOTIFY changed)
    Q_PROPERTY(QList<QPointF> pontosCustos READ pontosCustos NOTIFY changed)
    Q_PROPERTY(QStringList rotulosMeses READ rotulosMeses NOTIFY changed)

public:
    explicit AdminBiLogic(QObject *parent = nullptr);
    ~AdminBiLogic() override;

    // What the logic reads and writes through; the first services start the first load.
    void setServices(std::shared_ptr<const AppServices> services);

    bool loading() const { return m_loading; }
    bool syncing() const { return m_syncing; }
    const CustosOperacionais &custos() const { return m_custos; }
    const FigurasBi &figuras() const { return m_figuras; }
    double mrrBruto() const { return m_figuras.mrrBruto; }
    double mrrLiquido() const { return m_figuras.mrrLiquido; }
    double custosOperacionais() const { return m_figuras.custosOperacionais; }
    double lucroLiquido() const { return m_figuras.lucroLiquido; }
    int breakEven() const { return m_figuras.breakEven; }
    int acimaBreakEven() const { return m_figuras.acimaBreakEven; }
    int faltamBreakEven() const { return m_figuras.faltamBreakEven; }
    int cancelamentos() const { return m_cancelamentos; }
    QAbstractItemModel *plataformas() const;
    QList<QPointF> pontosMrr() const { return m_serie.mrr; }
    QList<QPointF> pontosCustos() const { return m_serie.custos; }
    QStringList rotulosMeses() const { return m_serie.rotulos; }

    // Recomputes every figure. Never fails: a failure is logged and the figures computed before
    // it keep their new values, the others their previous ones.
    QCoro::Task<> loadData();
    // Merges the eight values into the costs document, then reloads; a failure is thrown.
    QCoro::Task<> salvarCustos(CustosOperacionais custos);
    // Sends the current figures to the backend, which stores them as the current month, then
    // reloads; a failure is thrown as a std::runtime_error with the text to show.
    QCoro::Task<> forcarSincronizacaoGrafico(const AppLocalizations &l);

Q_SIGNALS:
    void changed();

private:
    void setLoading(bool v);
    void setSyncing(bool v);

    std::shared_ptr<const AppServices> m_services;
    bool m_loading = true;
    bool m_syncing = false;
    CustosOperacionais m_custos;
    FigurasBi m_figuras;
    int m_cancelamentos = 0;
    FigurasBi::Serie m_serie;
    RecordListModel *m_plataformas = nullptr;
};

} // namespace vindral
