#pragma once
// The sixteen construction standards of the unit-cost table (tabela_cub), in the table's order:
// the only list of them. Each gives its stored key, the built-in base price (reais per square
// metre) and the catalogue keys of its labels: the table's own, and for the eight the cost
// estimate offers, the estimate's. The access rules, the built-in table, the console's editor and
// the estimate all read this one.

#include <QString>
#include <QStringView>

#include <span>

namespace vindral {

struct PadraoCub
{
    QStringView chave;
    double valorBase;
    // The catalogue key of the standard's label in the table's editor.
    QStringView rotulo;
    // The catalogue key of its label in the cost estimate; empty: the estimate does not offer it.
    QStringView rotuloEstimativa;
};

std::span<const PadraoCub> padroesCub();
// The standard of a key; none for any other key.
const PadraoCub *padraoCub(QStringView chave);

} // namespace vindral
