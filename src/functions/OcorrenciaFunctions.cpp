#include "functions/OcorrenciaFunctions.h"

#include "backend/Backend.h"
#include "backend/BackendError.h"
#include "backend/IncidentAccess.h"
#include "backend/ProjectRoles.h"
#include "backend/functions/Functions.h"
#include "domain/BackendLookups.h"
#include "services/PapelMembro.h"

namespace vindral {

namespace {

QString texto(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString ? v.toString() : QString();
}

QString idValido(const QVariantMap &dados, const QString &chave)
{
    const QString id = texto(dados.value(chave));
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador inválido."));
    return id;
}

QCoro::Task<QVariant> incidentRecipients(Backend *backend, Identity caller, QVariant data)
{
    if (caller.uid.isEmpty())
        throw BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Entre para registrar ocorrências."));
    const QVariantMap dados = data.toMap();
    const QString obraId = idValido(dados, QStringLiteral("obraId"));
    const QString ocorrenciaId = idValido(dados, QStringLiteral("ocorrenciaId"));
    const QString evento = texto(dados.value(QStringLiteral("evento")));
    if (evento != OcorrenciaFunctions::EventoCriacao && evento != OcorrenciaFunctions::EventoResolucao)
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Evento inválido."));

    // The access rules decide with the backend's own reads of the documents they name (its store,
    // past the rules themselves); the recipients are judged from the same reads.
    const DocumentLookup lookup = BackendLookups::documento(*backend);
    const std::optional<QVariantMap> obra = lookup(QStringLiteral("obras/") + obraId);
    const std::optional<QVariantMap> ocorrencia = lookup(QStringLiteral("obras/%1/ocorrencias/%2").arg(obraId, ocorrenciaId));
    // The same answer for a missing incident and one the caller may not read.
    if (!obra || !ocorrencia || !access::mayReadIncident(obraId, *ocorrencia, caller, lookup, backend->accessPolicy()))
        throw BackendError(QStringLiteral("permission-denied"), QStringLiteral("Sem acesso a esta ocorrência."));
    const bool resolucao = evento == OcorrenciaFunctions::EventoResolucao;
    if (!resolucao && texto(ocorrencia->value(QStringLiteral("autor_id"))) != caller.uid)
        throw BackendError(QStringLiteral("permission-denied"), QStringLiteral("Sem acesso a esta ocorrência."));

    const AccessPolicy policy = backend->accessPolicy();
    const DocumentQuery onde = BackendLookups::ondeCampoIgual(*backend);
    const auto uidPorEmail = [&onde](const QString &email) -> std::optional<QString> {
        const QList<std::pair<QString, QVariantMap>> perfis = onde(QStringLiteral("usuarios"), QStringLiteral("email"), email);
        if (perfis.isEmpty())
            return std::nullopt;
        return perfis.first().first;
    };
    // Someone of the project by their uid alone (the project's owner, a member entry naming the
    // uid, or an active access grant), as the notifications' rule judges a recipient: a batch
    // naming anyone else would be refused whole.
    const auto daObra = [&](const QString &uid) {
        return access::projectRole(obraId, Identity::user(uid, QString(), false), lookup, policy) != ProjectRole::None;
    };
    const QStringList uids = OcorrenciaFunctions::destinatarios(*obra, *ocorrencia, resolucao, caller.uid, uidPorEmail, daObra);
    QVariantList lista;
    for (const QString &u : uids)
        lista.append(u);
    co_return QVariantMap{{QStringLiteral("uids"), lista}};
}

} // namespace

QStringList OcorrenciaFunctions::destinatarios(const QVariantMap &obra, const QVariantMap &ocorrencia, bool resolucao,
                                               const QString &remetente,
                                               const std::function<std::optional<QString>(const QString &email)> &uidPorEmail,
                                               const std::function<bool(const QString &uid)> &daObra)
{
    QStringList conjunto;
    const auto adicionar = [&](const QString &uid) {
        if (!uid.isEmpty() && uid != remetente && !conjunto.contains(uid) && daObra(uid))
            conjunto.append(uid);
    };
    if (resolucao)
        adicionar(texto(ocorrencia.value(QStringLiteral("autor_id"))));
    adicionar(projectroles::ownerUid(obra));

    QStringList trabalho;
    for (const QVariant &v : ocorrencia.value(QStringLiteral("responsaveis_notificados")).toList())
        trabalho.append(texto(v));
    const QVariantList membros = obra.value(QStringLiteral("membros")).toList();
    const qsizetype marcador = trabalho.indexOf(QStringLiteral("EQUIPE_TECNICA"));
    if (marcador >= 0) {
        trabalho.removeAt(marcador);
        for (const QVariant &m : membros) {
            if (m.metaType().id() != QMetaType::QVariantMap)
                continue;
            const QVariantMap membro = m.toMap();
            QString rotulo = texto(membro.value(QStringLiteral("funcao")));
            if (!membro.contains(QStringLiteral("funcao")))
                rotulo = texto(membro.value(QStringLiteral("papel")));
            if (PapelMembro::rotuloDeCliente(rotulo))
                continue;
            const QString email = texto(membro.value(QStringLiteral("email")));
            if (!email.trimmed().isEmpty())
                trabalho.append(email);
        }
    }
    for (const QString &entrada : std::as_const(trabalho)) {
        const QString e = entrada.trimmed();
        if (e.isEmpty())
            continue;
        if (!e.contains(QLatin1Char('@'))) {
            adicionar(e);
            continue;
        }
        const QString email = e.toLower();
        // The member list's own uid first; else the profile with that address.
        QString uid;
        for (const QVariant &m : membros) {
            const QVariantMap membro = m.toMap();
            if (texto(membro.value(QStringLiteral("email"))).trimmed().toLower() == email) {
                uid = texto(membro.value(QStringLiteral("uid")));
                break;
            }
        }
        if (uid.isEmpty())
            uid = uidPorEmail(email).value_or(QString());
        adicionar(uid);
    }
    return conjunto;
}

void OcorrenciaFunctions::registerOn(Backend &backend)
{
    FunctionRegistry &registry = backend.functions();
    Backend *b = &backend;
    if (!registry.hasCallable(IncidentRecipients))
        registry.addCallable(IncidentRecipients,
                             [b](Identity caller, QVariant data) { return incidentRecipients(b, std::move(caller), data); });
}

} // namespace vindral
