#pragma once
// ContatoEmail: what a mass e-mail reads of a user document: the languages the account chose
// (`idioma_ui`, else `language_code_padrao`) and whether it takes e-mails (`notificacoes_email`,
// true when absent). The address is the account's own, verified one, never the document's
// `email`, which its user writes at will.

#include "domain/RecordCodec.h"

#include <QString>

namespace vindral {

struct ContatoEmail
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER uid STORED false)
    Q_PROPERTY(QString idioma_ui MEMBER idiomaUi)
    Q_PROPERTY(QString language_code_padrao MEMBER languageCodePadrao)
    Q_PROPERTY(bool notificacoes_email MEMBER notificacoesEmail)
    Q_CLASSINFO("idioma_ui", "text-only trim")
    Q_CLASSINFO("language_code_padrao", "text-only trim")

public:
    QString uid;
    QString idiomaUi;
    QString languageCodePadrao;
    bool notificacoesEmail = true;

    // The account's language: `idioma_ui` when it holds one, else `language_code_padrao`.
    QString idioma() const { return idiomaUi.isEmpty() ? languageCodePadrao : idiomaUi; }
};

} // namespace vindral
