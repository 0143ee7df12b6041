#pragma once
// OcorrenciaModel: a site incident, the document obras/{obraId}/ocorrencias/{id}. A creation
// stores all sixteen keys (the five resolution keys as nulls); a resolution updates six of them.
// Category, status and visibility are stored as Portuguese literals whatever the language.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include "domain/RecordCodec.h"

#include <optional>

namespace vindral {

struct OcorrenciaModel
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(QString obra_id MEMBER obraId)
    Q_PROPERTY(QString titulo MEMBER titulo)
    Q_PROPERTY(QString descricao MEMBER descricao)
    Q_PROPERTY(QString tipo MEMBER tipo)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString visibilidade MEMBER visibilidade)
    Q_PROPERTY(QDateTime data_abertura MEMBER dataAbertura)
    Q_PROPERTY(QString autor_id MEMBER autorId)
    Q_PROPERTY(QString autor_nome MEMBER autorNome)
    Q_PROPERTY(QStringList fotos_problema MEMBER fotosProblema)
    Q_PROPERTY(QStringList responsaveis_notificados MEMBER responsaveisNotificados)
    Q_PROPERTY(std::optional<QString> resolucao_descricao MEMBER resolucaoDescricao)
    Q_PROPERTY(std::optional<QStringList> fotos_resolucao MEMBER fotosResolucao)
    Q_PROPERTY(std::optional<QDateTime> data_resolucao MEMBER dataResolucao)
    Q_PROPERTY(std::optional<QString> resolvido_por_id MEMBER resolvidoPorId)
    Q_PROPERTY(std::optional<QString> resolvido_por_nome MEMBER resolvidoPorNome)

public:
    static inline const QString Colecao = QStringLiteral("ocorrencias");

    // The stored literals.
    static inline const QString Aberta = QStringLiteral("Aberta");
    static inline const QString Resolvida = QStringLiteral("Resolvida");
    static inline const QString Publico = QStringLiteral("Publico");
    static inline const QString Interno = QStringLiteral("Interno");
    static inline const QString Outros = QStringLiteral("Outros");
    // Stands for every member of the project whose role is not a client's.
    static inline const QString EquipeTecnica = QStringLiteral("EQUIPE_TECNICA");
    // The categories in the order the form offers them.
    static QStringList categorias();

    QString id;
    QString obraId;
    QString titulo;
    QString descricao;
    QString tipo = Outros;
    QString status = Aberta;
    QString visibilidade = Interno;
    QDateTime dataAbertura;
    QString autorId;
    QString autorNome;
    QStringList fotosProblema;
    QStringList responsaveisNotificados;
    std::optional<QString> resolucaoDescricao;
    // Absent (not empty) while the incident is open.
    std::optional<QStringList> fotosResolucao;
    std::optional<QDateTime> dataResolucao;
    std::optional<QString> resolvidoPorId;
    std::optional<QString> resolvidoPorNome;

    bool operator==(const OcorrenciaModel &) const = default;

    // A stored incident (records::decode) with its times in local time, `agora` standing in for an
    // absent `data_abertura`. records::encode writes the sixteen keys, resolution keys as nulls
    // while absent.
    static OcorrenciaModel fromDocument(const QString &id, const docdb::Fields &dados, const QDateTime &agora);

    // "Aberta" in any letter case.
    bool aberta() const { return status.compare(Aberta, Qt::CaseInsensitive) == 0; }
    // The incident concerns the viewer as a client sees incidents: written by them, naming their
    // uid or their address (stored lower-case, compared exactly), or visible to the client.
    bool dizRespeitoA(const QString &uid, const QString &email) const;
};

} // namespace vindral
