#pragma once
// The floor tile calculator (CalcPisoForm.qml): the boxes to buy, the grout, the disposable
// levelling spacers and the reusable wedges for a floor, from its area, the tile's size and
// thickness, the joint, the area per box and the loss.

#include "screens/calculadoras/forms/CalcFormState.h"

namespace vindral {

class AppLocalizations;

struct PisoEntrada : CalcEntrada
{
    QString larguraPeca;
    QString comprimentoPeca;
    QString espessuraPeca;
    QString junta;
    QString caixa; // area per box

    static PisoEntrada padrao(bool imperial);
};

QStringList calcularPiso(const PisoEntrada &e, const AppLocalizations &t);

class CalcPisoFormState : public vindral::CalcFormState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString larguraPeca READ larguraPeca WRITE setLarguraPeca NOTIFY entradaChanged)
    Q_PROPERTY(QString comprimentoPeca READ comprimentoPeca WRITE setComprimentoPeca NOTIFY entradaChanged)
    Q_PROPERTY(QString espessuraPeca READ espessuraPeca WRITE setEspessuraPeca NOTIFY entradaChanged)
    Q_PROPERTY(QString junta READ junta WRITE setJunta NOTIFY entradaChanged)
    Q_PROPERTY(QString caixa READ caixa WRITE setCaixa NOTIFY entradaChanged)

public:
    explicit CalcPisoFormState(QObject *parent = nullptr);

    const PisoEntrada &valores() const { return m_e; }
    QString larguraPeca() const { return m_e.larguraPeca; }
    void setLarguraPeca(const QString &v) { editar(m_e.larguraPeca, v); }
    QString comprimentoPeca() const { return m_e.comprimentoPeca; }
    void setComprimentoPeca(const QString &v) { editar(m_e.comprimentoPeca, v); }
    QString espessuraPeca() const { return m_e.espessuraPeca; }
    void setEspessuraPeca(const QString &v) { editar(m_e.espessuraPeca, v); }
    QString junta() const { return m_e.junta; }
    void setJunta(const QString &v) { editar(m_e.junta, v); }
    QString caixa() const { return m_e.caixa; }
    void setCaixa(const QString &v) { editar(m_e.caixa, v); }

    QStringList linhas() const override;

protected:
    void aplicarPadroes() override;

private:
    PisoEntrada m_e;
};

} // namespace vindral
