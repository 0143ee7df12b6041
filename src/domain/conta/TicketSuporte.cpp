/*
 * Builds a request either from a form's values, starting as open, or from a stored document.
 */
#include "domain/conta/TicketSuporte.h"


namespace vindral {

TicketSuporte TicketSuporte::novo(const QString &uid, const QString &nome, const std::optional<QString> &email,
                                  const QString &tipo, const QString &assunto, const QString &descricao,
                                  const QString &origem)
{
    // The id, the creation time and tipoGravado keep their defaults here, although tipo is set.
    TicketSuporte t;
    t.uidUsuario = uid;
    t.nome = nome;
    t.email = email;
    t.tipo = tipo;
    t.assunto = assunto;
    t.descricao = descricao;
    t.status = Aberto;
    t.origemAtendimento = origem;
    return t;
}

TicketSuporte TicketSuporte::fromDocument(const QString &id, const docdb::Fields &dados)
{
    TicketSuporte t = records::decode<TicketSuporte>(id, dados);
    // A missing key leaves tipo at "tecnico", so its presence must be read from the raw fields.
    t.tipoGravado = dados.has(records::key<TicketSuporte>("tipo"));
    return t;
}

} // namespace vindral
