/*
 * Turns a stored report document into a RelatorioGerado that keeps the id and the kind alone.
 */
#include "domain/diarios/RelatorioGerado.h"

#include "domain/DocumentFields.h"

namespace vindral {

RelatorioGerado RelatorioGerado::fromDocument(const QString &id, const docdb::Fields &dados)
{
    const DocumentReader d(dados);
    RelatorioGerado r;
    r.id = id;
    r.tipo = d.text(Chave::tipo);
    return r;
}

} // namespace vindral
