/*
 * Turns every change in a calculator form into a stored input, a verdict on whether typed text
 * reads as a number, and a list of lines sent through resultados(). The base works on the
 * subclass's record through m_entrada, and calcular() calls the subclass's linhas() for the lines.
 * Typed fields are tracked by address, so they must be members that live as long as the form. One
 * unreadable field is enough to hold back all the lines.
 */
#include "screens/calculadoras/forms/CalcFormState.h"

#include "l10n/AppLocalizations.h"
#include "screens/calculadoras/widgets/CalcComponents.h"
#include "utils/EntradaDigitada.h"

namespace vindral {

double CalcEntrada::numero(const QString &texto, double ilegivel) const
{
    return CalcComponents::readNumber(texto, idioma, ilegivel);
}

double areaDigitada(const CalcEntrada &e)
{
    return e.modo == 0 ? e.numero(e.area) : e.numero(e.medida1) * e.numero(e.medida2);
}

CalcFormState::CalcFormState(QObject *parent)
    : ScreenState(parent)
{
    // The inputs' language follows the catalogue, since the same typed marks may read differently
    // in another one.
    connect(this, &ScreenState::catalogueChanged, this, &CalcFormState::rotulosChanged);
    connect(this, &ScreenState::catalogueChanged, this, &CalcFormState::seguirIdioma);
}

void CalcFormState::seguirIdioma()
{
    m_entrada->idioma = catalogue().localeName();
    const QList<QString *> digitados = m_digitados;
    const bool tinhaAviso = !m_ilegiveis.isEmpty();
    m_ilegiveis.clear();
    for (QString *campo : digitados)
        julgar(*campo);
    if (tinhaAviso || !m_ilegiveis.isEmpty())
        Q_EMIT avisoChanged();
}

void CalcFormState::julgar(QString &campo)
{
    // Removing first keeps a field listed once and moves it to the end, where aviso() looks. Blank
    // text is not unreadable: it counts as 0.
    m_ilegiveis.removeAll(&campo);
    if (!campo.trimmed().isEmpty() && !lerNumeroDigitado(campo, m_entrada->idioma))
        m_ilegiveis.append(&campo);
}

QString CalcFormState::aviso() const
{
    return m_ilegiveis.isEmpty() ? QString() : catalogue().numberTypedUnreadable(m_ilegiveis.constLast()->trimmed());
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
    // The defaults replace the whole record, its language included, so the language is set after
    // them.
    aplicarPadroes();
    m_entrada->idioma = catalogue().localeName();
    m_digitados.clear();
    m_ilegiveis.clear();
    Q_EMIT entradaChanged();
    Q_EMIT rotulosChanged();
}

void CalcFormState::calcular()
{
    // An empty list still goes out, so receivers learn that no result stands.
    Q_EMIT resultados(m_ilegiveis.isEmpty() ? linhas() : QStringList());
}

void CalcFormState::editar(QString &campo, const QString &valor)
{
    if (valor != campo) {
        campo = valor;
        if (!m_digitados.contains(&campo))
            m_digitados.append(&campo);
        // Compared as text because the notice quotes the field: going from one unreadable text to
        // another also changes it.
        const QString antes = aviso();
        julgar(campo);
        Q_EMIT entradaChanged();
        if (aviso() != antes)
            Q_EMIT avisoChanged();
    }
    calcular();
}

void CalcFormState::escolher(QString &campo, const QString &valor)
{
    if (valor != campo) {
        campo = valor;
        Q_EMIT entradaChanged();
    }
    calcular();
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
