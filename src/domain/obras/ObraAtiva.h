#pragma once
// A project as the project pickers and the payroll's project choice list it: its id and name.

#include <QString>

namespace vindral {

struct ObraAtiva
{
    QString id;
    QString nome;
    bool operator==(const ObraAtiva &) const = default;
};

} // namespace vindral
