/*
 * Offers the status rules to QML by passing calls on to ObraStatusManager's static functions, and
 * to the theme for the colour. It decides nothing itself. The two limits are constant properties,
 * so QML can hand either one to statusDaObra() as its limiarConcluida.
 */
#pragma once
// ObraStatusManager for QML, with the colour of a status from the theme.

#include "domain/obras/ObraStatusManager.h"
#include "theme/CoresDeEstado.h"

#include <QColor>
#include <QObject>

namespace vindral {

// ObraStatusManager for QML. Labels: the catalogue's text for chaveRotulo(status).
class ObraStatusManagerQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList valores READ valores CONSTANT)
    Q_PROPERTY(double limiarConcluidaHub MEMBER m_limiarHub CONSTANT)
    Q_PROPERTY(double limiarConcluidaCartao MEMBER m_limiarCartao CONSTANT)

public:
    using QObject::QObject;

    QStringList valores() const { return ObraStatusManager::valores(); }
    Q_INVOKABLE QString calcularStatusAutomatico(const QString &statusAtual, double progresso) const
    {
        return ObraStatusManager::calcularStatusAutomatico(statusAtual, progresso);
    }
    Q_INVOKABLE QString statusDaObra(const QString &statusArmazenado, double progresso, double limiarConcluida) const
    {
        return ObraStatusManager::statusDaObra(statusArmazenado, progresso, limiarConcluida);
    }
    Q_INVOKABLE QString chaveRotulo(const QString &status) const { return ObraStatusManager::chaveRotulo(status); }
    // With the theme as an argument, a QML binding that reads it from a property runs again when
    // that property changes.
    Q_INVOKABLE QColor cor(const QString &status, bool temaEscuro) const { return cores::statusObra(status, temaEscuro); }
    Q_INVOKABLE QString icone(const QString &status) const { return ObraStatusManager::icone(status); }

private:
    // A MEMBER property reads a data member, hence these copies; nothing in the class changes
    // them, as CONSTANT requires.
    double m_limiarHub = ObraStatusManager::LimiarConcluidaHub;
    double m_limiarCartao = ObraStatusManager::LimiarConcluidaCartao;
};

} // namespace vindral
