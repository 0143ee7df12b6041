#pragma once
// The base of the material calculators' forms: the system (fixed when the form is made), the
// input mode of the area, the loss percentage and its slider label, the fields' defaults filled
// in when the form is made, and the computation after every change, whose lines go out through
// resultados(). Each form holds its inputs in one record (a CalcEntrada) that its plain
// computation reads.

#include "widgets/ScreenState.h"

#include <QQmlParserStatus>
#include <QStringList>

namespace vindral {

// What every form's inputs share: the system, the loss and the area, typed (mode 0) or
// measured as two sides (mode 1: a wall's length and height, a room's width and length), and
// the language whose marks the typed numbers are written with.
struct CalcEntrada
{
    bool imperial = false;
    int modo = 0;
    double perda = 10;
    QString area;
    QString medida1;
    QString medida2;
    QString idioma; // the catalogue's locale name; none reads as Portuguese

    // A field's number (CalcComponents::readNumber); empty or unreadable gives `ilegivel`.
    double numero(const QString &texto, double ilegivel = 0) const;
};

// The area of the mode chosen, as typed (square metres or square feet): the area field, or the
// product of the two measures.
double areaDigitada(const CalcEntrada &e);

class CalcFormState : public vindral::ScreenState, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("the base of the calculators' forms")
    // Set when the form is made, before its defaults are filled in.
    Q_PROPERTY(bool imperial READ imperial WRITE setImperial NOTIFY entradaChanged)
    Q_PROPERTY(int modo READ modo WRITE setModo NOTIFY entradaChanged)
    Q_PROPERTY(double perda READ perda WRITE setPerda NOTIFY entradaChanged)
    Q_PROPERTY(QString rotuloPerda READ rotuloPerda NOTIFY rotulosChanged)
    Q_PROPERTY(QString area READ area WRITE setArea NOTIFY entradaChanged)
    Q_PROPERTY(QString medida1 READ medida1 WRITE setMedida1 NOTIFY entradaChanged)
    Q_PROPERTY(QString medida2 READ medida2 WRITE setMedida2 NOTIFY entradaChanged)
    // Why the form shows no result although something was typed: a typed text that does not read
    // as a number (the last one typed); empty when every typed text reads. The form then hands
    // over no lines, rather than compute with a value the user did not type.
    Q_PROPERTY(QString aviso READ aviso NOTIFY avisoChanged)

public:
    explicit CalcFormState(QObject *parent = nullptr);

    bool imperial() const { return m_entrada->imperial; }
    void setImperial(bool v);
    int modo() const { return m_entrada->modo; }
    // A tap on either half of a toggle computes, also on the half already selected.
    void setModo(int v);
    double perda() const { return m_entrada->perda; }
    void setPerda(double v);
    QString rotuloPerda() const;
    QString area() const { return m_entrada->area; }
    void setArea(const QString &v) { editar(m_entrada->area, v); }
    QString medida1() const { return m_entrada->medida1; }
    void setMedida1(const QString &v) { editar(m_entrada->medida1, v); }
    QString medida2() const { return m_entrada->medida2; }
    void setMedida2(const QString &v) { editar(m_entrada->medida2, v); }
    QString aviso() const;

    // Fills the fields with the defaults of the material and the system; does not compute.
    // Called when the QML form is complete; a test calls it after setting the system.
    void criar();
    // Computes and hands the lines over.
    Q_INVOKABLE virtual void calcular();
    // The lines of the inputs as they stand.
    virtual QStringList linhas() const { return {}; }

Q_SIGNALS:
    void entradaChanged();
    // Texts made from the catalogue (labels, captions) must be read again.
    void rotulosChanged();
    void avisoChanged();
    // The complete list of lines after a computation; empty when the inputs allow no result.
    void resultados(const QStringList &linhas);

protected:
    // The defaults of the material and the system, over every field.
    virtual void aplicarPadroes() {}
    // The subclass hands its record of inputs over in its constructor.
    void vincular(CalcEntrada &entrada) { m_entrada = &entrada; }
    // Stores a typed text and computes.
    void editar(QString &campo, const QString &valor);
    // Stores a selection and computes.
    void escolher(QString &campo, const QString &valor);
    void escolher(int &campo, int valor);
    // Stores a value fixed at creation (the material, the system); no computation.
    void fixar(QString &campo, const QString &valor);

    void classBegin() override {}
    void componentComplete() override { criar(); }

private:
    // The language of the catalogue into the inputs; the typed texts are judged again.
    void seguirIdioma();
    // The typed fields whose text does not read, in the order typed.
    void julgar(QString &campo);

    CalcEntrada m_semFormulario;
    CalcEntrada *m_entrada = &m_semFormulario;
    // Every field typed into (its text lives in the inputs record), and those that do not read.
    QList<QString *> m_digitados;
    QList<QString *> m_ilegiveis;
};

} // namespace vindral
