#pragma once
// The business-intelligence screen: its figures (AdminBiLogic), the eight cost fields rewritten
// from the figures at each of their notifications, the save of the costs and the storing of the
// current month, each reported in the message bar. The layout's arithmetic is BiMrrChartLogic's.

#include "widgets/ScreenState.h"

#include <QStringList>

namespace vindral {

class AdminBiLogic;

class AdminBiTelaState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::AdminBiLogic *logica READ logica CONSTANT)
    // The eight cost fields, in the form's order: server, AI tools, backend, AI interface,
    // developer account, store fee, payment-processor fee, taxes.
    Q_PROPERTY(QStringList campos READ campos NOTIFY camposReescritos)
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)
    Q_PROPERTY(QString simbolo READ simbolo NOTIFY catalogueChanged)
    // The eight cost fields' labels in the interface's language, in the order of the stored keys.
    Q_PROPERTY(QStringList rotulos READ rotulosCampos NOTIFY catalogueChanged)

public:
    explicit AdminBiTelaState(QObject *parent = nullptr);

    AdminBiLogic *logica() const { return m_logica; }
    QStringList campos() const { return m_campos; }
    bool salvando() const { return m_salvando; }
    QString simbolo() const;

    // The text typed into one cost field.
    Q_INVOKABLE void editarCampo(int indice, const QString &texto);
    // The labels of the eight fields, in the catalogue of the user's language.
    Q_INVOKABLE QStringList rotulosCampos() const;
    // The back button: closes the screen.
    Q_INVOKABLE void voltar();
    Q_INVOKABLE void salvarNovosCustos() { executarSalvar(); }
    Q_INVOKABLE void sincronizarGraficoMesaAtual() { executarSincronizacao(); }

    // An amount as the screen writes it: the symbol, a blank and two decimals with a point.
    Q_INVOKABLE QString valorMoeda(double valor) const;

    // A cost typed into a field: digits with one decimal mark, a point or a comma; blanks around
    // it are ignored. None for anything else (a sign, a thousands separator, letters, empty).
    static std::optional<double> lerCusto(const QString &texto);


Q_SIGNALS:
    void camposReescritos();
    void salvandoChanged();

protected:
    void onStart() override;

private:
    QCoro::Task<> executarSalvar();
    QCoro::Task<> executarSincronizacao();
    void reescreverCampos();
    void setSalvando(bool v);

    AdminBiLogic *m_logica = nullptr;
    QStringList m_campos;
    bool m_salvando = false;
};

} // namespace vindral
