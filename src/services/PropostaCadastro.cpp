/*
 * Tests a proposal for being blank: a single space or a negative number already counts as given.
 */
#include "services/PropostaCadastro.h"

namespace vindral {

bool PropostaCadastro::isEmpty() const
{
    return nome.isEmpty() && nomeSugerido.isEmpty() && area == 0.0 && custoEstimado == 0.0 && padraoCub.isEmpty()
           && proprietario.isEmpty() && endereco.isEmpty();
}

} // namespace vindral

#include "moc_PropostaCadastro.cpp"
