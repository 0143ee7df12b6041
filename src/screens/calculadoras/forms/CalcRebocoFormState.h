#pragma once
// The plaster calculator (CalcRebocoForm.qml): cement and sand mortar (bags, sand, volume) or
// gypsum powder (bags, weight, area) for a wall area and a thickness, with the loss.

#include "screens/calculadoras/forms/CalcFormState.h"

namespace vindral {

class AppLocalizations;

struct RebocoEntrada : CalcEntrada
{
    QString material = QStringLiteral("argamassa"); // or "gesso"
    QString espessura;
    QString areia = QStringLiteral("4"); // parts of sand to one of cement, mortar only

    static RebocoEntrada padrao(bool imperial);
    // The thickness a material starts with: 2 cm or 1 in for mortar, 1 cm or 0.5 in for gypsum.
    static QString espessuraPadrao(const QString &material, bool imperial);
};

QStringList calcularReboco(const RebocoEntrada &e, const AppLocalizations &t);

class CalcRebocoFormState : public vindral::CalcFormState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString material READ material WRITE setMaterial NOTIFY entradaChanged)
    Q_PROPERTY(QString espessura READ espessura WRITE setEspessura NOTIFY entradaChanged)
    Q_PROPERTY(QString areia READ areia WRITE setAreia NOTIFY entradaChanged)

public:
    explicit CalcRebocoFormState(QObject *parent = nullptr);

    const RebocoEntrada &valores() const { return m_e; }
    QString material() const { return m_e.material; }
    // A material chosen in the dropdown: its thickness replaces the typed one, then computes.
    void setMaterial(const QString &v);
    QString espessura() const { return m_e.espessura; }
    void setEspessura(const QString &v) { editar(m_e.espessura, v); }
    QString areia() const { return m_e.areia; }
    void setAreia(const QString &v) { editar(m_e.areia, v); }

    QStringList linhas() const override;

protected:
    void aplicarPadroes() override;

private:
    RebocoEntrada m_e;
};

} // namespace vindral
