#pragma once
// The arithmetic of cost proposals that other features share: the 19 standard stages of a
// Brazilian building budget, each with its fixed share of the contract. The project registration
// turns them into the stages of a new project; the proposal screen lists them.

#include <QList>
#include <QString>

#include <optional>

namespace vindral {

// One stage row as the proposal shows it.
struct EtapaPci
{
    QString item;
    QString etapa;
    double percentual = 0;
    std::optional<QString> fonte; // none: the row names no source
    QString descricao;
    double valor = 0;

    bool operator==(const EtapaPci &) const = default;
};

class PropostaLogic
{
public:
    static constexpr int TotalEtapasPadrao = 19;

    // The 19 standard stages in order for a contract value x: item (the number as text, "1" to
    // "19"), etapa (the name), percentual (the stage's fraction of the contract), fonte (the
    // standard item it follows), descricao (its scope) and valor = percentual * x. The fractions
    // add up to 0.9981.
    static QList<EtapaPci> calcularEtapasPCI(double x);
};

} // namespace vindral
