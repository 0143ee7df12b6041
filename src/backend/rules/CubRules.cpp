// The access rules of the unit-cost tables, tabela_cub/{UF}.

#include "backend/rules/RuleHelpers.h"

#include "backend/PadroesCub.h"
#include "backend/StoredValues.h"

#include <cmath>

namespace vindral::access::detail {

namespace {

// The construction standards a table holds (the keys the built-in table creates).
const QSet<QString> &chavesPadrao()
{
    static const QSet<QString> chaves = [] {
        QSet<QString> c;
        for (const PadraoCub &p : padroesCub())
            c.insert(p.chave.toString());
        return c;
    }();
    return chaves;
}

const QString kValores = QStringLiteral("valores");
const QString kAtualizacao = QStringLiteral("atualizacao");

bool precoValido(const QVariant &v)
{
    return isNumber(v) && std::isfinite(v.toDouble()) && v.toDouble() >= 0;
}

bool isMap(const QVariant &v)
{
    return docdb::Fields::holdsFields(v);
}

bool isTimestamp(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QDateTime;
}

// A new table: `valores` with exactly the sixteen standards, each a price, and its change time.
bool criacaoValida(const docdb::Fields &doc)
{
    if (QSet<QString>(doc.keyBegin(), doc.keyEnd()) != QSet<QString>{kValores, kAtualizacao} || !isMap(doc.value(kValores))
        || !isTimestamp(doc.value(kAtualizacao)))
        return false;
    const docdb::Fields valores = doc.fields(kValores);
    if (QSet<QString>(valores.keyBegin(), valores.keyEnd()) != chavesPadrao())
        return false;
    for (const QVariant &v : valores) {
        if (!precoValido(v))
            return false;
    }
    return true;
}

// A change of a stored table: its change time and standards' prices; nothing removed, no other
// key changed or added.
bool mudancaValida(const docdb::Fields &antes, const docdb::Fields &depois)
{
    for (const QString &k : changedKeys(antes, depois)) {
        if (k != kValores && k != kAtualizacao)
            return false;
    }
    if (!isTimestamp(depois.value(kAtualizacao)) || !isMap(depois.value(kValores)))
        return false;
    const docdb::Fields velhos = antes.fields(kValores);
    const docdb::Fields novos = depois.fields(kValores);
    for (auto it = velhos.cbegin(); it != velhos.cend(); ++it) {
        if (!novos.contains(it.key()))
            return false;
    }
    for (const QString &k : changedKeys(velhos, novos)) {
        if (!chavesPadrao().contains(k) || !precoValido(novos.value(k)))
            return false;
    }
    return true;
}

} // namespace

void installCubRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // Every signed-in user reads the unit costs; only the super administrator writes them, one
    // standard's price (a finite number not below zero) at a time, and never deletes a table.
    rules.add(
        QStringLiteral("tabela_cub/{uf}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            switch (r.operation) {
            case Operation::Get:
            case Operation::List:
                return true;
            case Operation::Create:
                return isSuperAdmin(r.caller, policy) && r.incoming && criacaoValida(*r.incoming);
            case Operation::Update:
                return isSuperAdmin(r.caller, policy) && r.incoming && r.existing
                       && mudancaValida(*r.existing, *r.incoming);
            case Operation::Delete:
                return false;
            }
            return false;
        },
        [](const RuleRequest &r) { return signedInQuery(r, true); });
}

} // namespace vindral::access::detail
