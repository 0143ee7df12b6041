#pragma once
// The state of the administration console's frame (AdminLayout.qml): the section shown (0 to 5,
// the dashboard first), its title, the view file that shows it, where the side menu stands for a
// window width, and the way out. The console is the super administrator's: anyone else who
// reaches it is sent to the manager's home at once (the backend refuses them its data anyway).

#include "widgets/ScreenState.h"

#include <QColor>
#include <QUrl>

namespace vindral {

class AdminLayoutState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int secao READ secao NOTIFY secaoChanged)
    Q_PROPERTY(QString titulo READ titulo NOTIFY tituloChanged)
    // The section's view, or an empty address while this build has none for it.
    Q_PROPERTY(QUrl secaoUrl READ secaoUrl NOTIFY secaoChanged)
    Q_PROPERTY(bool secaoPronta READ secaoPronta NOTIFY secaoChanged)

public:
    enum Secao { Dashboard = 0, Usuarios, Financeiro, Suporte, Ferramentas, Sistema, Quantidade };
    Q_ENUM(Secao)

    // Below this width the side menu is held in a drawer.
    static constexpr int LarguraMenuFixo = 900;

    explicit AdminLayoutState(QObject *parent = nullptr);

    int secao() const { return m_secao; }
    QString titulo() const;
    QUrl secaoUrl() const;
    bool secaoPronta() const { return !secaoUrl().isEmpty(); }

    // The file of a section's view, under src/.
    static QString arquivoDaSecao(int secao);
    // The title of the top bar for a section, in the given catalogue.
    static QString tituloDaSecao(int secao, const AppLocalizations &l);
    Q_INVOKABLE static bool menuNaGaveta(qreal larguraJanela) { return larguraJanela < LarguraMenuFixo; }
    // The console's accent colour, by theme.
    Q_INVOKABLE static QColor corDestaque(bool dark) { return QColor::fromRgba(dark ? 0xFF00E5FF : 0xFF1565C0); }

    // Shows another section (its view starts afresh); the section shown stays as it is.
    Q_INVOKABLE void selecionar(int secao);
    // Leaves the console for the manager's home, with nothing left below it.
    Q_INVOKABLE void sair();

    // The signed-in user is the super administrator, as the backend that owns the setting says.
    bool superAdmin() const;

Q_SIGNALS:
    void secaoChanged();
    void tituloChanged();

protected:
    void onStart() override;

private:
    int m_secao = Dashboard;
};

} // namespace vindral
