#include "functions/OcorrenciaFunctions.h"

#include "backend/Backend.h"
#include "backend/BackendError.h"
#include "backend/IncidentAccess.h"
#include "backend/ProjectRoles.h"
#include "backend/docdb/Fields.h"
#include "backend/functions/Functions.h"
#include "domain/BackendLookups.h"
#include "domain/obras/Obra.h"
#include "domain/ocorrencias/OcorrenciaModel.h"
#include "services/PapelMembro.h"

namespace vindral {

namespace {

void exigirIdValido(const QString &id)
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Identificador inválido."));
}

namespace Campo {
const QString obraId = QStringLiteral("obraId");
const QString ocorrenciaId = QStringLiteral("ocorrenciaId");
const QString evento = QStringLiteral("evento");
const QString uids = QStringLiteral("uids");
} // namespace Campo

QCoro::Task<QVariant> incidentRecipients(Backend *backend, Identity caller, QVariant data)
{
    if (caller.uid.isEmpty())
        throw BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Entre para registrar ocorrências."));
    const OcorrenciaFunctions::PedidoDestinatarios pedido = OcorrenciaFunctions::PedidoDestinatarios::fromVariant(data);
    exigirIdValido(pedido.obraId);
    exigirIdValido(pedido.ocorrenciaId);
    if (pedido.evento != OcorrenciaFunctions::EventoCriacao && pedido.evento != OcorrenciaFunctions::EventoResolucao)
        throw BackendError(QStringLiteral("invalid-argument"), QStringLiteral("Evento inválido."));

    // Read with the backend's own rights (its store, past the rules): the access rules decide
    // with these reads of the documents they name, and the recipients are judged from the same
    // reads, decoded as the project and incident records.
    const DocumentLookup lookup = BackendLookups::documento(*backend);
    const auto obraLida = lookup(QStringLiteral("obras/") + pedido.obraId);
    const auto ocorrenciaLida = lookup(QStringLiteral("obras/%1/ocorrencias/%2").arg(pedido.obraId, pedido.ocorrenciaId));
    // The same answer for a missing incident and one the caller may not read.
    if (!obraLida || !ocorrenciaLida
        || !access::mayReadIncident(pedido.obraId, *ocorrenciaLida, caller, lookup, backend->accessPolicy()))
        throw BackendError(QStringLiteral("permission-denied"), QStringLiteral("Sem acesso a esta ocorrência."));
    const Obra obra = Obra::fromDocument(pedido.obraId, *obraLida);
    const OcorrenciaModel ocorrencia = OcorrenciaModel::fromDocument(pedido.ocorrenciaId, *ocorrenciaLida, QDateTime());
    const bool resolucao = pedido.evento == OcorrenciaFunctions::EventoResolucao;
    if (!resolucao && ocorrencia.autorId != caller.uid)
        throw BackendError(QStringLiteral("permission-denied"), QStringLiteral("Sem acesso a esta ocorrência."));

    const QString obraId = pedido.obraId;
    const AccessPolicy policy = backend->accessPolicy();
    // Also with the backend's own rights: the profiles are each user's own; only the uid of the
    // one with that address is taken, and only kept when that person is of the project.
    const DocumentQuery onde = BackendLookups::ondeCampoIgual(*backend);
    const auto uidPorEmail = [&onde](const QString &email) -> std::optional<QString> {
        const auto perfis = onde(QStringLiteral("usuarios"), QStringLiteral("email"), email);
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
    co_return OcorrenciaFunctions::respostaDestinatarios(
        OcorrenciaFunctions::destinatarios(obra, ocorrencia, resolucao, caller.uid, uidPorEmail, daObra));
}

} // namespace

QVariant OcorrenciaFunctions::PedidoDestinatarios::toVariant() const
{
    return docdb::Fields{{Campo::obraId, obraId}, {Campo::ocorrenciaId, ocorrenciaId}, {Campo::evento, evento}}.toValue();
}

OcorrenciaFunctions::PedidoDestinatarios OcorrenciaFunctions::PedidoDestinatarios::fromVariant(const QVariant &dados)
{
    const docdb::Fields campos = docdb::Fields::fromValue(dados);
    return {campos.textOnly(Campo::obraId), campos.textOnly(Campo::ocorrenciaId), campos.textOnly(Campo::evento)};
}

QVariant OcorrenciaFunctions::respostaDestinatarios(const QStringList &uids)
{
    return docdb::Fields().setTexts(Campo::uids, uids).toValue();
}

QStringList OcorrenciaFunctions::uidsDaResposta(const QVariant &resposta)
{
    return docdb::Fields::fromValue(resposta).texts(Campo::uids);
}

QStringList OcorrenciaFunctions::destinatarios(const Obra &obra, const OcorrenciaModel &ocorrencia, bool resolucao,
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
        adicionar(ocorrencia.autorId);
    adicionar(obra.dono());

    QStringList trabalho = ocorrencia.responsaveisNotificados;
    const QList<MembroObra> membros = obra.membros();
    const qsizetype marcador = trabalho.indexOf(QStringLiteral("EQUIPE_TECNICA"));
    if (marcador >= 0) {
        trabalho.removeAt(marcador);
        for (const MembroObra &membro : membros) {
            const QString rotulo = membro.temFuncao() ? membro.funcao() : membro.papel();
            if (PapelMembro::rotuloDeCliente(rotulo))
                continue;
            const QString email = membro.email();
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
        for (const MembroObra &membro : membros) {
            if (membro.email().trimmed().toLower() == email) {
                uid = membro.uid();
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
