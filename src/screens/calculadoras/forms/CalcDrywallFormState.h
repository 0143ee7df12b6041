#pragma once
// The drywall calculator (CalcDrywallForm.qml): the boards, the studs and the tracks (3 m bars)
// of a partition, from its area or its length and height, the stud spacing and the loss.

#include "screens/calculadoras/forms/CalcFormState.h"

namespace vindral {

class AppLocalizations;

struct DrywallEntrada : CalcEntrada
{
    QString espacamento; // between studs; the system's default when unreadable or not positive

    static DrywallEntrada padrao(bool imperial);
};

QStringList calcularDrywall(const DrywallEntrada &e, const AppLocalizations &t);

class CalcDrywallFormState : public vindral::CalcFormState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString espacamento READ espacamento WRITE setEspacamento NOTIFY entradaChanged)

public:
    explicit CalcDrywallFormState(QObject *parent = nullptr);

    const DrywallEntrada &valores() const { return m_e; }
    QString espacamento() const { return m_e.espacamento; }
    void setEspacamento(const QString &v) { editar(m_e.espacamento, v); }

    QStringList linhas() const override;

protected:
    void aplicarPadroes() override;

private:
    DrywallEntrada m_e;
};

} // namespace vindral
