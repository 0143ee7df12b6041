#pragma once
// The console's request for a mass e-mail, as the console sends it to the callable
// "adminDispararEmailMassa" and as the function reads it: one encoder and one decoder, so the two
// sides name the same keys.

#include <QString>
#include <QVariant>

#include <optional>

namespace vindral {

struct PedidoEmailMassa
{
    QString subject;
    QString title;
    QString body;
    std::optional<QString> btnText;
    std::optional<QString> btnLink;
    // "all" or a language_country the console offers.
    QString idioma = QStringLiteral("all");

    // The call's argument: the texts, the button's text and link (null without a button), the
    // audience "all" and the language.
    QVariant toRequest() const;
    // Throws "invalid-argument" for an audience or language the console does not send.
    static PedidoEmailMassa fromRequest(const QVariant &data);
};

} // namespace vindral
