#pragma once
// OcorrenciaModel: a site incident, the document obras/{obraId}/ocorrencias/{id}. A creation
// stores all sixteen keys (the five resolution keys as nulls); a resolution updates six of them.
// Category, status and visibility are stored as Portuguese literals whatever the language.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include "backend/docdb/Fields.h"

#include <optional>

namespace vindral {

struct OcorrenciaModel
{
    static inline const QString Colecao = QStringLiteral("ocorrencias");

    struct Chave
    {
        static inline const QString obraId = QStringLiteral("obra_id");
        static inline const QString titulo = QStringLiteral("titulo");
        static inline const QString descricao = QStringLiteral("descricao");
        static inline const QString tipo = QStringLiteral("tipo");
        static inline const QString status = QStringLiteral("status");
        static inline const QString visibilidade = QStringLiteral("visibilidade");
        static inline const QString dataAbertura = QStringLiteral("data_abertura");
        static inline const QString autorId = QStringLiteral("autor_id");
        static inline const QString autorNome = QStringLiteral("autor_nome");
        static inline const QString fotosProblema = QStringLiteral("fotos_problema");
        static inline const QString responsaveisNotificados = QStringLiteral("responsaveis_notificados");
        static inline const QString resolucaoDescricao = QStringLiteral("resolucao_descricao");
        static inline const QString fotosResolucao = QStringLiteral("fotos_resolucao");
        static inline const QString dataResolucao = QStringLiteral("data_resolucao");
        static inline const QString resolvidoPorId = QStringLiteral("resolvido_por_id");
        static inline const QString resolvidoPorNome = QStringLiteral("resolvido_por_nome");
    };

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

    // `agora` stands in for an absent `data_abertura`.
    static OcorrenciaModel fromDocument(const QString &id, const docdb::Fields &dados, const QDateTime &agora);
    // The sixteen keys, resolution keys as nulls while absent.
    docdb::Fields toDocument() const;

    // "Aberta" in any letter case.
    bool aberta() const { return status.compare(Aberta, Qt::CaseInsensitive) == 0; }
    // The incident concerns the viewer as a client sees incidents: written by them, naming their
    // uid or their address (stored lower-case, compared exactly), or visible to the client.
    bool dizRespeitoA(const QString &uid, const QString &email) const;
};

} // namespace vindral
