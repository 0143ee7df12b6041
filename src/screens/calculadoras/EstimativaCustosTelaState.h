#pragma once
// The state of the cost estimate screen (EstimativaCustosTela.qml): the state code and the
// construction standard chosen, the unit cost read for them from the unit-cost table, the built
// area typed, the total they give, and the way on to the proposal for single-family houses.

#include "widgets/ScreenState.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

namespace vindral {

class EstimativaCustosTelaState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString nome READ nome WRITE setNome NOTIFY camposChanged)
    Q_PROPERTY(QString area READ area WRITE setArea NOTIFY camposChanged)
    // Why the typed area does not count (it does not read as a number); empty when it reads or
    // is empty.
    Q_PROPERTY(QString erroArea READ erroArea NOTIFY camposChanged)
    Q_PROPERTY(QStringList estados READ estados CONSTANT)
    Q_PROPERTY(QString uf READ uf WRITE setUf NOTIFY escolhaChanged)
    // The standards offered: their labels, and the index of the one chosen.
    Q_PROPERTY(QStringList nomesPadroes READ nomesPadroes NOTIFY catalogueChanged)
    Q_PROPERTY(int indicePadrao READ indicePadrao WRITE setIndicePadrao NOTIFY escolhaChanged)
    Q_PROPERTY(QString padrao READ padrao NOTIFY escolhaChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY carregandoChanged)
    // The result card: shown while a total is known.
    Q_PROPERTY(bool temTotal READ temTotal NOTIFY resultadoChanged)
    Q_PROPERTY(QString totalTexto READ totalTexto NOTIFY resultadoChanged)
    Q_PROPERTY(QString baseTexto READ baseTexto NOTIFY resultadoChanged)
    // "Atualizado em: dd/MM/yyyy"; empty when the table's change time is not known.
    Q_PROPERTY(QString atualizadoTexto READ atualizadoTexto NOTIFY resultadoChanged)
    // "VER DETALHAMENTO": shown for a total above zero, enabled for the single-family standards;
    // the warning under it when it is shown disabled.
    Q_PROPERTY(bool botaoVisivel READ botaoVisivel NOTIFY resultadoChanged)
    Q_PROPERTY(bool botaoHabilitado READ botaoHabilitado NOTIFY escolhaChanged)

public:
    explicit EstimativaCustosTelaState(QObject *parent = nullptr);

    QString nome() const { return m_nome; }
    void setNome(const QString &v);
    QString area() const { return m_area; }
    void setArea(const QString &v);
    QString erroArea() const;
    // The 27 state codes, in the order offered.
    static QStringList estados();
    QString uf() const { return m_uf; }
    void setUf(const QString &v);
    // The standard keys offered, in order.
    static QStringList chavesPadroes();
    QStringList nomesPadroes() const;
    int indicePadrao() const { return int(chavesPadroes().indexOf(m_padrao)); }
    void setIndicePadrao(int i);
    QString padrao() const { return m_padrao; }
    void setPadrao(const QString &chave);
    // The label of a standard key; the key itself when it is not offered.
    QString nomePadrao(const QString &chave) const;

    bool carregando() const { return m_carregando; }
    std::optional<double> total() const { return m_total; }
    std::optional<double> custoUnitario() const { return m_custoUnitario; }
    std::optional<QDateTime> atualizacao() const { return m_atualizacao; }
    bool temTotal() const { return m_total.has_value(); }
    QString totalTexto() const;
    QString baseTexto() const;
    QString atualizadoTexto() const;
    bool botaoVisivel() const { return m_total && *m_total > 0; }
    bool botaoHabilitado() const { return m_padrao.startsWith(QLatin1String("R1")); }

    // The typed area, read with the marks of the window's language (lerNumeroDigitado); none
    // when it does not read.
    std::optional<double> lerArea(const QString &texto) const;

    // Reads the chosen state's table and takes the chosen standard's unit cost.
    Q_INVOKABLE void buscarCubNaNuvem() { buscar(); }
    QCoro::Task<> buscar();
    // Opens the proposal with the figures, or says why not.
    Q_INVOKABLE void navegarParaProposta();

Q_SIGNALS:
    void camposChanged();
    void escolhaChanged();
    void carregandoChanged();
    void resultadoChanged();

protected:
    void onStart() override { buscar(); }

private:
    void calcularTotal();
    void setCarregando(bool v);

    QString m_nome;
    QString m_area;
    QString m_uf = QStringLiteral("GO");
    QString m_padrao = QStringLiteral("R1_NORMAL");
    bool m_carregando = true;
    std::optional<double> m_total;
    std::optional<double> m_custoUnitario;
    std::optional<QDateTime> m_atualizacao;
    // Only the newest read takes effect.
    int m_leitura = 0;
};

} // namespace vindral
