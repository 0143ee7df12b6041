/*
 * Encodes the mass e-mail request into a map and decodes it back with checks. An absent button
 * text or link travels as an explicit null and returns as none. Only decoding validates, and only
 * the audience and language; empty texts pass through.
 */
#include "domain/conta/PedidoEmailMassa.h"

#include "backend/BackendError.h"

#include <QStringList>
#include <QVariantMap>

namespace vindral {

namespace {

// The accepted languages, built once on first use. They are "all" plus the codes
// PushGlobal::idiomasComPais() lists, held separately here, so a new language has to be added to
// both.
const QStringList &idiomasAceitos()
{
    static const QStringList idiomas{QStringLiteral("all"),   QStringLiteral("en_AU"), QStringLiteral("en_CA"),
                                     QStringLiteral("en_GB"), QStringLiteral("en_US"), QStringLiteral("es_ES"),
                                     QStringLiteral("es_MX"), QStringLiteral("pt_BR"), QStringLiteral("pt_PT")};
    return idiomas;
}

// None for a missing or null key, otherwise the trimmed text form. A blank text is therefore
// present but empty: "  " gives "", not none.
std::optional<QString> textoOuNulo(const QVariantMap &m, const QString &chave)
{
    const QVariant v = m.value(chave);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString().trimmed();
}

QVariant ouNulo(const std::optional<QString> &texto)
{
    // A null pointer value keeps the key in the map with a null, which textoOuNulo() reads back as
    // none.
    return texto ? QVariant(*texto) : QVariant::fromValue(nullptr);
}

} // namespace

QVariant PedidoEmailMassa::toRequest() const
{
    return QVariantMap{{QStringLiteral("subject"), subject},   {QStringLiteral("title"), title},
                       {QStringLiteral("body"), body},         {QStringLiteral("btnText"), ouNulo(btnText)},
                       {QStringLiteral("btnLink"), ouNulo(btnLink)}, {QStringLiteral("filter"), QStringLiteral("all")},
                       {QStringLiteral("idioma"), idioma}};
}

PedidoEmailMassa PedidoEmailMassa::fromRequest(const QVariant &data)
{
    const QVariantMap m = data.toMap();
    PedidoEmailMassa p;
    p.subject = textoOuNulo(m, QStringLiteral("subject")).value_or(QString());
    p.title = textoOuNulo(m, QStringLiteral("title")).value_or(QString());
    p.body = textoOuNulo(m, QStringLiteral("body")).value_or(QString());
    p.btnText = textoOuNulo(m, QStringLiteral("btnText"));
    p.btnLink = textoOuNulo(m, QStringLiteral("btnLink"));
    // Only a missing or null language keeps the default "all"; a blank one becomes empty and is
    // refused below.
    p.idioma = textoOuNulo(m, QStringLiteral("idioma")).value_or(p.idioma);
    const QString filtro = textoOuNulo(m, QStringLiteral("filter")).value_or(QStringLiteral("all"));
    if (filtro != QLatin1String("all"))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Público desconhecido."));
    if (!idiomasAceitos().contains(p.idioma))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Idioma desconhecido."));
    return p;
}

} // namespace vindral
