#pragma once
// The texts the proposal's components show: money by the estimate's rule (a Portuguese interface
// in the Brazilian format with "R$", any other language in the United States format with "$"),
// a stage's share with two decimals and a point in every language, and a stage's source.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class AppLocalizations;

class PropostaComponentsUtils : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static QString formatarMoeda(const AppLocalizations &t, double valor);
    // The same for the locale name of a catalogue ("pt_BR", "pt_PT", "en_US", ...).
    Q_INVOKABLE static QString moeda(const QString &localeName, double valor);
    // A fraction as a percentage: 0.043 is "4.30%".
    Q_INVOKABLE static QString percentual(double fracao);
    // The source a stage card names: its own, or "PCI Caixa" when it has none.
    Q_INVOKABLE static QString fonteExibida(const QString &fonte);
};

} // namespace vindral
