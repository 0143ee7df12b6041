#pragma once
// The console dashboard's state: loads every user document and every project with the
// client-portal add-on once (and again on refresh), keeps the figures counted from them, and
// shows revenue as monthly recurring revenue or as cash. A failed load keeps the figures it had
// and tells the debug log only.

#include "screens/admin/modules/dashboard/FigurasDashboard.h"
#include "widgets/ScreenState.h"

#include <QColor>

namespace vindral {

class DashboardViewState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool carregando READ carregando NOTIFY carregandoChanged)
    Q_PROPERTY(bool visaoMrr READ visaoMrr WRITE setVisaoMrr NOTIFY visaoMrrChanged)
    Q_PROPERTY(int base READ base NOTIFY figurasChanged)
    Q_PROPERTY(int mensais READ mensais NOTIFY figurasChanged)
    Q_PROPERTY(int anuais READ anuais NOTIFY figurasChanged)
    Q_PROPERTY(int oferta READ oferta NOTIFY figurasChanged)
    Q_PROPERTY(int storage READ storage NOTIFY figurasChanged)
    Q_PROPERTY(int cortesias READ cortesias NOTIFY figurasChanged)
    Q_PROPERTY(int addonsVendidos READ addonsVendidos NOTIFY figurasChanged)
    Q_PROPERTY(int addonsCedidos READ addonsCedidos NOTIFY figurasChanged)
    // The revenue tiles' values in reais, in the Brazilian format whatever the interface language.
    Q_PROPERTY(QString receitaPlanos READ receitaPlanos NOTIFY receitasChanged)
    Q_PROPERTY(QString receitaAddons READ receitaAddons NOTIFY receitasChanged)

public:
    explicit DashboardViewState(QObject *parent = nullptr);

    bool carregando() const { return m_carregando; }
    bool visaoMrr() const { return m_visaoMrr; }
    void setVisaoMrr(bool mrr);
    const FigurasDashboard &figuras() const { return m_figuras; }
    int base() const { return m_figuras.base; }
    int mensais() const { return m_figuras.mensais; }
    int anuais() const { return m_figuras.anuais; }
    int oferta() const { return m_figuras.oferta; }
    int storage() const { return m_figuras.storage; }
    int cortesias() const { return m_figuras.cortesias; }
    int addonsVendidos() const { return m_figuras.addonsVendidos; }
    int addonsCedidos() const { return m_figuras.addonsCedidos; }
    QString receitaPlanos() const;
    QString receitaAddons() const;

    // "R$ 1.234,56".
    static QString reais(double valor);

    // Counts again from the stored documents; ignored while a load runs.
    Q_INVOKABLE void carregar();
    // The business-intelligence screen, above the console.
    Q_INVOKABLE void abrirBi();
    // The dashboard's fixed colours by name, in the theme asked: "azul" (the dashboard blue),
    // "azulAcento", "verde", "ambar", "roxo", "indigo", "ambarForte", "teal", "grupoAddons",
    // "caixa" (the selected cash segment).
    Q_INVOKABLE static QColor cor(const QString &nome, bool dark);

Q_SIGNALS:
    void carregandoChanged();
    void visaoMrrChanged();
    void figurasChanged();
    void receitasChanged();

protected:
    // The first load runs once the view has both its page and the application, in either order.
    void onStart() override { carregar(); }
    void adoptApp() override
    {
        if (pageId() > 0 && !m_carregou)
            carregar();
    }

private:
    QCoro::Task<> executarCarga();
    void setCarregando(bool v);

    bool m_carregando = true;
    bool m_carregaEmCurso = false;
    bool m_carregou = false;
    bool m_visaoMrr = true;
    FigurasDashboard m_figuras;
};

} // namespace vindral
