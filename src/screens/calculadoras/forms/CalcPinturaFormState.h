#pragma once
// The paint, putty and texture calculator (CalcPinturaForm.qml): the packages to buy and the
// total amount for an area, a number of coats, the maker's yield or consumption and the package
// size, with the loss. It computes in the units of the chosen system, without converting.

#include "screens/calculadoras/forms/CalcFormState.h"

namespace vindral {

class AppLocalizations;

struct PinturaEntrada : CalcEntrada
{
    QString material = QStringLiteral("tinta"); // paint by volume; "massa" or "textura" by weight
    QString rendimento;   // area per litre or gallon (paint), weight per area (putty, texture)
    QString embalagem;    // package size
    QString demaos = QStringLiteral("2");

    static PinturaEntrada padrao(const QString &material, bool imperial);
    // Sold by weight (putty, texture) rather than by volume (paint).
    bool porPeso() const { return material != QLatin1String("tinta"); }
};

QStringList calcularPintura(const PinturaEntrada &e, const AppLocalizations &t);

class CalcPinturaFormState : public vindral::CalcFormState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString material READ material WRITE setMaterial NOTIFY entradaChanged)
    Q_PROPERTY(bool porPeso READ porPeso NOTIFY entradaChanged)
    Q_PROPERTY(QString rendimento READ rendimento WRITE setRendimento NOTIFY entradaChanged)
    Q_PROPERTY(QString embalagem READ embalagem WRITE setEmbalagem NOTIFY entradaChanged)
    Q_PROPERTY(QString demaos READ demaos WRITE setDemaos NOTIFY entradaChanged)

public:
    explicit CalcPinturaFormState(QObject *parent = nullptr);

    const PinturaEntrada &valores() const { return m_e; }
    QString material() const { return m_e.material; }
    void setMaterial(const QString &v);
    bool porPeso() const { return m_e.porPeso(); }
    QString rendimento() const { return m_e.rendimento; }
    void setRendimento(const QString &v) { editar(m_e.rendimento, v); }
    QString embalagem() const { return m_e.embalagem; }
    void setEmbalagem(const QString &v) { editar(m_e.embalagem, v); }
    QString demaos() const { return m_e.demaos; }
    void setDemaos(const QString &v) { editar(m_e.demaos, v); }

    QStringList linhas() const override;

protected:
    void aplicarPadroes() override;

private:
    PinturaEntrada m_e;
};

} // namespace vindral
