#include "screens/calculadoras/forms/CalcFormState.h"

#include "screens/calculadoras/widgets/CalcComponents.h"

namespace vindral {

double areaDigitada(const CalcEntrada &e)
{
    using CalcComponents::readNumber;
    return e.modo == 0 ? readNumber(e.area) : readNumber(e.medida1) * readNumber(e.medida2);
}

CalcFormState::CalcFormState(QObject *parent)
    : ScreenState(parent)
{
    connect(this, &ScreenState::catalogueChanged, this, &CalcFormState::rotulosChanged);
}

void CalcFormState::setImperial(bool v)
{
    if (v != m_entrada->imperial) {
        m_entrada->imperial = v;
        Q_EMIT entradaChanged();
    }
}

void CalcFormState::setModo(int v)
{
    escolher(m_entrada->modo, v == 1 ? 1 : 0);
}

void CalcFormState::setPerda(double v)
{
    if (v != m_entrada->perda) {
        m_entrada->perda = v;
        Q_EMIT entradaChanged();
        Q_EMIT rotulosChanged();
    }
    calcular();
}

QString CalcFormState::rotuloPerda() const
{
    return CalcComponents::lossLabel(m_entrada->perda, catalogue());
}

void CalcFormState::criar()
{
    aplicarPadroes();
    Q_EMIT entradaChanged();
    Q_EMIT rotulosChanged();
}

void CalcFormState::calcular()
{
    Q_EMIT resultados(linhas());
}

void CalcFormState::editar(QString &campo, const QString &valor)
{
    if (valor != campo) {
        campo = valor;
        Q_EMIT entradaChanged();
    }
    calcular();
}

void CalcFormState::escolher(QString &campo, const QString &valor)
{
    editar(campo, valor);
}

void CalcFormState::escolher(int &campo, int valor)
{
    if (valor != campo) {
        campo = valor;
        Q_EMIT entradaChanged();
    }
    calcular();
}

void CalcFormState::fixar(QString &campo, const QString &valor)
{
    if (valor != campo) {
        campo = valor;
        Q_EMIT entradaChanged();
    }
}

} // namespace vindral

#include "moc_CalcFormState.cpp"
