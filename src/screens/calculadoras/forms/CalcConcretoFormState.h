#pragma once
// The concrete calculator (CalcConcretoForm.qml): the volume of a rectangular piece or of a set
// of cylindrical piles, ordered as ready-mix by strength class or mixed on site from cement bags,
// sand and gravel in a chosen mix, with the loss.

#include "screens/calculadoras/forms/CalcFormState.h"

namespace vindral {

class AppLocalizations;

struct ConcretoEntrada : CalcEntrada
{
    int forma = 0; // 0: rectangular (slab, beam, column...); 1: cylindrical piles
    QString preparo = QStringLiteral("usinado"); // ready-mix; or "virado", mixed on site
    QString classe = QStringLiteral("25");       // strength class in MPa: "20" to "40"
    QString espessura;
    QString diametro;
    QString profundidade;
    QString furos = QStringLiteral("10");
    QString cimento = QStringLiteral("1"); // shown only: cement is the mix's unit
    QString areia = QStringLiteral("2");
    QString brita = QStringLiteral("3");

    static ConcretoEntrada padrao(bool imperial);
};

// The lines; for a site mix with a volume, `rendimentoEsperado` (when given) receives the bags
// per cubic metre (per cubic yard in the imperial system) to 2 decimals.
QStringList calcularConcreto(const ConcretoEntrada &e, const AppLocalizations &t, QString *rendimentoEsperado = nullptr);

class CalcConcretoFormState : public vindral::CalcFormState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int forma READ forma WRITE setForma NOTIFY entradaChanged)
    Q_PROPERTY(QString preparo READ preparo WRITE setPreparo NOTIFY entradaChanged)
    Q_PROPERTY(QString classe READ classe WRITE setClasse NOTIFY entradaChanged)
    Q_PROPERTY(QString espessura READ espessura WRITE setEspessura NOTIFY entradaChanged)
    Q_PROPERTY(QString diametro READ diametro WRITE setDiametro NOTIFY entradaChanged)
    Q_PROPERTY(QString profundidade READ profundidade WRITE setProfundidade NOTIFY entradaChanged)
    Q_PROPERTY(QString furos READ furos WRITE setFuros NOTIFY entradaChanged)
    Q_PROPERTY(QString cimento READ cimento CONSTANT)
    Q_PROPERTY(QString areia READ areia WRITE setAreia NOTIFY entradaChanged)
    Q_PROPERTY(QString brita READ brita WRITE setBrita NOTIFY entradaChanged)
    Q_PROPERTY(QString rendimentoEsperado READ rendimentoEsperado NOTIFY rendimentoEsperadoChanged)
    Q_PROPERTY(QStringList classes READ classes CONSTANT)
    Q_PROPERTY(QStringList rotulosClasses READ rotulosClasses NOTIFY rotulosChanged)

public:
    explicit CalcConcretoFormState(QObject *parent = nullptr);

    const ConcretoEntrada &valores() const { return m_e; }
    int forma() const { return m_e.forma; }
    void setForma(int v) { escolher(m_e.forma, v == 1 ? 1 : 0); }
    QString preparo() const { return m_e.preparo; }
    void setPreparo(const QString &v) { escolher(m_e.preparo, v == QLatin1String("virado") ? v : QStringLiteral("usinado")); }
    QString classe() const { return m_e.classe; }
    void setClasse(const QString &v);
    QString espessura() const { return m_e.espessura; }
    void setEspessura(const QString &v) { editar(m_e.espessura, v); }
    QString diametro() const { return m_e.diametro; }
    void setDiametro(const QString &v) { editar(m_e.diametro, v); }
    QString profundidade() const { return m_e.profundidade; }
    void setProfundidade(const QString &v) { editar(m_e.profundidade, v); }
    QString furos() const { return m_e.furos; }
    void setFuros(const QString &v) { editar(m_e.furos, v); }
    QString cimento() const { return m_e.cimento; }
    QString areia() const { return m_e.areia; }
    void setAreia(const QString &v) { editar(m_e.areia, v); }
    QString brita() const { return m_e.brita; }
    void setBrita(const QString &v) { editar(m_e.brita, v); }
    // "0.00" until a site mix is computed with a volume; then its last value.
    QString rendimentoEsperado() const { return m_rendimento; }
    // The strength classes offered, "20" to "40", and their labels: in MPa in the metric
    // system, in PSI (in English) in the imperial system.
    static QStringList classes();
    QStringList rotulosClasses() const;

    QStringList linhas() const override;
    // Also shows the expected yield of a site mix.
    void calcular() override;

Q_SIGNALS:
    void rendimentoEsperadoChanged();

protected:
    void aplicarPadroes() override;

private:
    ConcretoEntrada m_e;
    QString m_rendimento = QStringLiteral("0.00");
};

} // namespace vindral
