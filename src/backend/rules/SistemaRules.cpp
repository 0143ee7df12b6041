// The access rules of the backend's own collections: outgoing mail, the deferred-deletion queue,
// the stored orders of archives and exports, deployment settings, the business history and audit
// records.

#include "backend/rules/RuleHelpers.h"

#include "backend/storage/FileStore.h"

#include <cmath>

namespace vindral::access::detail {

namespace {

// The operator's costs: the one settings document closed to everyone but the super
// administrator, who reads and writes it.
constexpr const char *CustosPath = "configuracoes/custos_operacionais";

bool onlyKeys(const docdb::Fields &doc, const QSet<QString> &allowed)
{
    for (auto it = doc.keyBegin(); it != doc.keyEnd(); ++it)
        if (!allowed.contains(*it))
            return false;
    return true;
}

bool isDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool finiteNumber(const QVariant &v)
{
    const int type = v.metaType().id();
    return (type == QMetaType::Double && std::isfinite(v.toDouble())) || type == QMetaType::LongLong || type == QMetaType::Int;
}

// The operator's costs: the eight figures as finite numbers and the time of the last save.
bool custosValid(const docdb::Fields &doc)
{
    static const QStringList figuras{QStringLiteral("vps_cost"),       QStringLiteral("ia_cost"),          QStringLiteral("firebase_cost"),
                                     QStringLiteral("api_ia_cost"),    QStringLiteral("dev_apple_cost"),   QStringLiteral("apple_google_fee"),
                                     QStringLiteral("stripe_fee"),     QStringLiteral("impostos")};
    static const QSet<QString> chaves = [] {
        QSet<QString> c(figuras.cbegin(), figuras.cend());
        c.insert(QStringLiteral("updated_at"));
        return c;
    }();
    if (!onlyKeys(doc, chaves))
        return false;
    for (const QString &chave : figuras)
        if (doc.has(chave) && !finiteNumber(doc.value(chave)))
            return false;
    const QVariant quando = doc.value(QStringLiteral("updated_at"));
    return !quando.isValid() || quando.metaType().id() == QMetaType::QDateTime;
}

// The settings documents the console writes, as they may be after the write: the minimum version
// and download address as texts, the support number as digits (none: empty), the assistant's
// switch as a boolean, the operator's costs as numbers.
bool consoleSettingValid(const QString &path, const docdb::Fields &doc)
{
    if (path == QLatin1String("app_settings/app_version")) {
        const QVariant min = doc.value(QStringLiteral("min_version"));
        const QVariant link = doc.value(QStringLiteral("link_windows"));
        return onlyKeys(doc, {QStringLiteral("min_version"), QStringLiteral("link_windows")}) && (!min.isValid() || isText(min))
               && (!link.isValid() || isText(link));
    }
    if (path == QLatin1String("configuracoes/suporte")) {
        const QVariant numero = doc.value(QStringLiteral("whatsapp"));
        return onlyKeys(doc, {QStringLiteral("whatsapp")}) && isText(numero) && isDigits(numero.toString());
    }
    if (path == QLatin1String("configuracoes/bot_status")) {
        return onlyKeys(doc, {QStringLiteral("vesk_ativo")}) && doc.value(QStringLiteral("vesk_ativo")).metaType().id() == QMetaType::Bool;
    }
    if (path == QLatin1String(CustosPath))
        return custosValid(doc);
    return false;
}

// A queued broadcast: a title of 1 to 50 and a message of 1 to 140 characters as typed, the
// global topic and audience, a known language, the client-area flag and the queuing time.
bool pushGlobalValid(const docdb::Fields &doc)
{
    static const QSet<QString> chaves{QStringLiteral("titulo"), QStringLiteral("mensagem"), QStringLiteral("topico"),
                                      QStringLiteral("target"), QStringLiteral("idioma"),   QStringLiteral("incluir_portal_cliente"),
                                      QStringLiteral("data")};
    static const QSet<QString> idiomas{QStringLiteral("all"),   QStringLiteral("en_AU"), QStringLiteral("en_CA"),
                                       QStringLiteral("en_GB"), QStringLiteral("en_US"), QStringLiteral("es_ES"),
                                       QStringLiteral("es_MX"), QStringLiteral("pt_BR"), QStringLiteral("pt_PT")};
    if (QSet<QString>(doc.keyBegin(), doc.keyEnd()) != chaves)
        return false;
    const QVariant titulo = doc.value(QStringLiteral("titulo"));
    const QVariant mensagem = doc.value(QStringLiteral("mensagem"));
    return isText(titulo) && !titulo.toString().isEmpty() && titulo.toString().size() <= 50 && isText(mensagem)
           && !mensagem.toString().isEmpty() && mensagem.toString().size() <= 140
           && doc.value(QStringLiteral("topico")) == QVariant(QStringLiteral("aviso_global"))
           && doc.value(QStringLiteral("target")) == QVariant(QStringLiteral("all"))
           && isText(doc.value(QStringLiteral("idioma"))) && idiomas.contains(doc.value(QStringLiteral("idioma")).toString())
           && doc.value(QStringLiteral("incluir_portal_cliente")).metaType().id() == QMetaType::Bool
           && doc.value(QStringLiteral("data")).metaType().id() == QMetaType::QDateTime;
}

// An audit record as the audit trail writes it: its eleven keys, each of its stored kind.
bool auditRecordValid(const docdb::Fields &doc)
{
    static const QStringList textos{QStringLiteral("usuario_uid"), QStringLiteral("usuario_email"), QStringLiteral("obra_id"),
                                    QStringLiteral("tipo_acao"),   QStringLiteral("arquivo"),       QStringLiteral("detalhe"),
                                    QStringLiteral("ip_address"),  QStringLiteral("plataforma"),    QStringLiteral("mes_ano")};
    static const QSet<QString> chaves = [] {
        QSet<QString> c(textos.cbegin(), textos.cend());
        c << QStringLiteral("data_hora") << QStringLiteral("is_web");
        return c;
    }();
    if (!onlyKeys(doc, chaves))
        return false;
    for (const QString &chave : textos)
        if (!isText(doc.value(chave)))
            return false;
    return doc.value(QStringLiteral("is_web")).metaType().id() == QMetaType::Bool;
}

// The label of the actions the audit trail records outside a project.
constexpr const char *ForaDeObra = "Sistema Global";

// The project of an audit record: one the caller has a role in, or the label of actions outside
// a project.
bool auditedProject(const QString &obraId, const RuleRequest &r, const AccessPolicy &policy)
{
    if (obraId == QLatin1String(ForaDeObra))
        return true;
    return !obraId.isEmpty() && !obraId.contains(u'/') && roleIn(obraId, r.caller, r.lookup, std::nullopt, policy) != ProjectRole::None;
}

} // namespace

void installSistemaRules(docdb::Rules &rules, const AccessPolicy &policy)
{
    // Outgoing e-mails hold other people's links: only the backend queues, reads and sends them.
    rules.add(
        QStringLiteral("mail/{id}"), [](const RuleRequest &) { return false; },
        [](const RuleRequest &) { return QueryAccess::Denied; });

    // The stored orders of archives and exports name their requesters and the processes running
    // them: only the backend stores, reads and runs them.
    rules.add(
        QStringLiteral("sistema_pedidos_arquivo/{id}"), [](const RuleRequest &) { return false; },
        [](const RuleRequest &) { return QueryAccess::Denied; });

    // The deferred-deletion queue: a user adds only addresses of stored files they may delete;
    // the sweep runs as the backend.
    rules.add(
        QStringLiteral("sistema_lixeira/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller) || r.operation != Operation::Create || !r.incoming)
                return false;
            const QVariant urls = r.incoming->value(QStringLiteral("urls"));
            if (urls.metaType().id() != QMetaType::QVariantList)
                return false;
            for (const QVariant &item : urls.toList()) {
                // The sweep skips anything that is not an address: harmless. A scheme in any case
                // ("HTTP://") is an address the sweep follows, so it is checked here too.
                if (!isText(item) || !item.toString().startsWith(QLatin1String("http"), Qt::CaseInsensitive))
                    continue;
                const std::optional<StorageRef> ref = FileStore::parseDownloadUrl(item.toString());
                if (!ref || ref->bucket != policy.storageBucket
                    || !storageAllows(r.caller, ref->fullPath, StorageOperation::Delete, r.lookup, policy, r.documentsWhere))
                    return false;
            }
            return true;
        },
        [](const RuleRequest &) { return QueryAccess::Denied; });

    // Deployment switches and contacts: anyone reads them (the version gate runs before
    // sign-in), but for the operator's costs, which only the super administrator reads (a query
    // over the collection leaves that document out for anyone else). The super administrator's
    // console writes four of them, each only its own keys with values of their stored kind, and
    // removes none; the others only the backend writes.
    for (const char *pattern : {"app_settings/{id}", "configuracoes/{id}"}) {
        const QString colecao = QLatin1String(pattern).left(QLatin1String(pattern).indexOf(u'/'));
        const bool comCustos = colecao == QLatin1String("configuracoes");
        rules.add(
            QLatin1String(pattern),
            [policy, colecao](const RuleRequest &r) {
                const QString caminho = colecao + u'/' + param(r, "id");
                if (r.operation == Operation::Get)
                    return caminho != QLatin1String(CustosPath) || isSuperAdmin(r.caller, policy);
                if ((r.operation != Operation::Create && r.operation != Operation::Update) || !r.incoming
                    || !isSuperAdmin(r.caller, policy))
                    return false;
                return consoleSettingValid(caminho, *r.incoming);
            },
            [comCustos](const RuleRequest &) { return comCustos ? QueryAccess::EachResult : QueryAccess::Allowed; });
    }

    // The business history: one document per month, written by the backend's month
    // synchronisation; only the super administrator reads it.
    rules.add(
        QStringLiteral("bi_historico/{id}"), [policy](const RuleRequest &r) { return r.isRead() && isSuperAdmin(r.caller, policy); },
        [policy](const RuleRequest &r) { return allowedOr(isSuperAdmin(r.caller, policy), QueryAccess::Denied); });

    // The global push queue: the super administrator adds broadcasts of exactly the seven keys
    // the delivery process reads; nobody in the application reads, changes or removes one.
    rules.add(
        QStringLiteral("fila_push_global/{id}"),
        [policy](const RuleRequest &r) {
            return r.operation == Operation::Create && r.incoming && isSuperAdmin(r.caller, policy) && pushGlobalValid(*r.incoming);
        },
        [](const RuleRequest &) { return QueryAccess::Denied; });

    // Purchase records are written by the backend's payment processing; only the super
    // administrator reads them.
    rules.add(
        QStringLiteral("historico_compras/{id}"), [policy](const RuleRequest &r) { return r.isRead() && isSuperAdmin(r.caller, policy); },
        [policy](const RuleRequest &r) { return allowedOr(isSuperAdmin(r.caller, policy), QueryAccess::Denied); });

    // Audit records name the user who acted: written in that user's own name, of a project they
    // have a role in (or of the label of actions outside a project), never changed or removed,
    // read by that user and the super administrator. The backend stamps what it knows of the
    // action: when it was stored, the account's address and where the client connects from (in
    // this process the caller's own lookup of its public address stands).
    rules.addServerFields(QStringLiteral("logs_consumo_digital/{id}"), [](const RuleRequest &r, const QDateTime &now, docdb::Fields &doc) {
        doc.setTimestamp(QStringLiteral("data_hora"), now);
        doc.setText(QStringLiteral("usuario_email"), r.caller.email);
        if (!r.caller.address.isEmpty())
            doc.setText(QStringLiteral("ip_address"), r.caller.address);
    });
    rules.add(
        QStringLiteral("logs_consumo_digital/{id}"),
        [policy](const RuleRequest &r) {
            if (!signedIn(r.caller))
                return false;
            const QString actor = QStringLiteral("usuario_uid");
            switch (r.operation) {
            case Operation::Get:
            case Operation::List:
                return isSuperAdmin(r.caller, policy) || (r.existing && r.existing->value(actor).toString() == r.caller.uid);
            case Operation::Create:
                return r.incoming && auditRecordValid(*r.incoming) && r.incoming->value(actor).toString() == r.caller.uid
                       && auditedProject(r.incoming->value(QStringLiteral("obra_id")).toString(), r, policy);
            case Operation::Update:
            case Operation::Delete:
                return false;
            }
            return false;
        },
        [policy](const RuleRequest &r) {
            return signedInQuery(r, isSuperAdmin(r.caller, policy) || r.everyAlternative([&](const QueryConstraints &c) {
                                     return c.pins(QStringLiteral("usuario_uid"), r.caller.uid);
                                 }));
        });
}

} // namespace vindral::access::detail
