/*
 * Reads the mail preferences out of a user document. Languages count only when stored as texts and
 * are trimmed, so a blank idioma_ui becomes empty and idioma() falls back to language_code_padrao.
 */
#include "domain/conta/ContatoEmail.h"

#include "domain/DocumentFields.h"
#include "domain/conta/PerfilUsuario.h"

namespace vindral {

ContatoEmail ContatoEmail::fromDocument(const QString &uid, const docdb::Fields &dados)
{
    const DocumentReader d(dados);
    ContatoEmail c;
    c.uid = uid;
    c.idiomaUi = d.textOnly(PerfilUsuario::Chave::idiomaUi).trimmed();
    c.languageCodePadrao = d.textOnly(PerfilUsuario::Chave::languageCodePadrao).trimmed();
    // The member's initial value, true, serves as the fallback.
    c.notificacoesEmail = d.flag(PerfilUsuario::Chave::notificacoesEmail, c.notificacoesEmail);
    return c;
}

} // namespace vindral
