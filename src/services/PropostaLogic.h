#pragma once
// The arithmetic of cost proposals that other features share: the 19 standard stages of a
// Brazilian building budget, each with its fixed share of the contract. The project registration
// turns them into the stages of a new project; the proposal screen lists them.

#include <QString>
#include <QVariantList>

namespace vindral {

class PropostaLogic
{
public:
    static constexpr int TotalEtapasPadrao = 19;

    // The 19 standard stages in order for a contract value x, each a map with "item" (the number
    // as text, "1" to "19"), "etapa" (the name), "percentual" (the stage's fraction of the
    // contract), "fonte" (the standard item it follows), "descricao" (its scope) and
    // "valor" = percentual * x. The fractions add up to 0.9981.
    static QVariantList calcularEtapasPCI(double x);
};

} // namespace vindral
