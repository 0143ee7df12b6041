#pragma once
// The backend function that tells the incident jobs whom to notify. The recipients of an incident
// are written as member addresses, uids or the marker "EQUIPE_TECNICA"; turning an address into
// a uid takes the user profiles, which are each user's own, so the backend answers instead, and
// only with people of the project (whom the notification rules let the sender notify).
//
// "incidentRecipients" {obraId, ocorrenciaId, evento: "criacao" | "resolucao"}: {uids: [...]},
// the uids to notify of the event, in order and without duplicates: the project's owner (and,
// for a resolution, the incident's author), then each stored recipient; "EQUIPE_TECNICA" stands
// for every member whose role label (`funcao`, else `papel`) is not a client's and who has an
// address. An address resolves through the member list, else the profile with that address; a
// recipient who is not (or no longer) of the project is left out, and so is the caller. The
// caller must be able to read the incident, and be its author for a creation
// ("unauthenticated", "invalid-argument", "permission-denied", "not-found").

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace vindral {

class Backend;
class Obra;
class OcorrenciaModel;

namespace OcorrenciaFunctions {

inline const QString IncidentRecipients = QStringLiteral("incidentRecipients");
inline const QString EventoCriacao = QStringLiteral("criacao");
inline const QString EventoResolucao = QStringLiteral("resolucao");

// The call of "incidentRecipients": the request as the incident jobs send it and the function
// reads it (an argument that is not a text reads as empty), and the answer's uids.
struct PedidoDestinatarios
{
    QString obraId;
    QString ocorrenciaId;
    QString evento;

    QVariant toVariant() const;
    static PedidoDestinatarios fromVariant(const QVariant &dados);
};
QVariant respostaDestinatarios(const QStringList &uids);
QStringList uidsDaResposta(const QVariant &resposta);

// The recipients of the event over the stored project and incident; `uidPorEmail` finds a
// profile's uid by its lower-cased address and `daObra` tells whether a uid is of the project.
QStringList destinatarios(const Obra &obra, const OcorrenciaModel &ocorrencia, bool resolucao, const QString &remetente,
                          const std::function<std::optional<QString>(const QString &email)> &uidPorEmail,
                          const std::function<bool(const QString &uid)> &daObra);

void registerOn(Backend &backend);

} // namespace OcorrenciaFunctions
} // namespace vindral
