/*
 * Builds settings records where plain decoding is not enough, and reduces a typed phone number to
 * digits.
 */
#include "domain/configuracoes/Configuracoes.h"

namespace vindral {

Novidades Novidades::fromDocument(const docdb::Fields &dados)
{
    Novidades n;
    for (auto it = dados.begin(); it != dados.end(); ++it) {
        if (docdb::Fields::holdsFields(it.value()))
            n.porRecurso.insert(it.key(), records::decode<ConfigNovidade>(docdb::Fields::fromValue(it.value())));
    }
    return n;
}

VersaoMinima VersaoMinima::fromDocument(const docdb::Fields &dados)
{
    VersaoMinima v = records::decode<VersaoMinima>(dados);
    // Decoding leaves "0.0.0" for an absent key, so only the raw value's type shows whether a text
    // was stored.
    v.minVersionGravada = dados.value(QStringLiteral("min_version")).typeId() == QMetaType::QString;
    return v;
}

QString ContatoSuporte::soDigitos(const QString &digitado)
{
    QString digitos;
    // Compares with '0' to '9' directly, so digits of other scripts are dropped too.
    for (const QChar c : digitado)
        if (c >= u'0' && c <= u'9')
            digitos += c;
    return digitos;
}

} // namespace vindral
