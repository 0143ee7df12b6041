#pragma once
// What a cost proposal hands the project registration to start a new project with: the
// suggested name, the area, the estimated cost, the standard it was estimated on, the owner and
// the address.

#include <QObject>
#include <QString>

namespace vindral {

struct PropostaCadastro
{
    Q_GADGET
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString nomeSugerido MEMBER nomeSugerido)
    Q_PROPERTY(double area MEMBER area)
    Q_PROPERTY(double custoEstimado MEMBER custoEstimado)
    Q_PROPERTY(QString padraoCub MEMBER padraoCub)
    Q_PROPERTY(QString proprietario MEMBER proprietario)
    Q_PROPERTY(QString endereco MEMBER endereco)
public:
    // A name given outright takes the place of the suggested one.
    QString nome;
    QString nomeSugerido;
    double area = 0.0;
    double custoEstimado = 0.0;
    QString padraoCub;
    QString proprietario;
    QString endereco;

    // Nothing given: the registration starts empty.
    bool isEmpty() const;
    bool operator==(const PropostaCadastro &) const = default;
};

} // namespace vindral
