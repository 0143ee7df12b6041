#pragma once
// ContatoEmail: what a mass e-mail reads of a user document: the languages the account chose
// (`idioma_ui`, else `language_code_padrao`) and whether it takes e-mails (`notificacoes_email`,
// true when absent). The address is the account's own, verified one, never the document's
// `email`, which its user writes at will.

#include "backend/docdb/Fields.h"

#include <QString>

namespace vindral {

struct ContatoEmail
{
    QString uid;
    QString idiomaUi;
    QString languageCodePadrao;
    bool notificacoesEmail = true;

    static ContatoEmail fromDocument(const QString &uid, const docdb::Fields &dados);
    // The account's language: `idioma_ui` when it holds one, else `language_code_padrao`.
    QString idioma() const { return idiomaUi.isEmpty() ? languageCodePadrao : idiomaUi; }
};

} // namespace vindral
