#pragma once
// Ferramenta: a tool of a manager's company store, usuarios/{ownerUid}/almoxarifado/{id}.
//
// A tool is controlled as one unit ("Rigoroso": lent to a person, at one project at a time) or
// as a batch of interchangeable units ("Livre": spread over projects by quantity in `alocacoes`).
// Status texts are stored in the writer's language; readers compare them with the Portuguese
// text and with their own language's text (services/AlmoxarifadoRegras, which knows the
// catalogue). The document id is the tool's id and is not stored in it.

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariant>
#include "domain/RecordCodec.h"

#include <optional>

namespace vindral {

struct Ferramenta
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(std::optional<QString> nome MEMBER nome)
    Q_PROPERTY(QString descricao MEMBER descricao)
    Q_PROPERTY(std::optional<QString> status MEMBER status)
    Q_PROPERTY(std::optional<QString> local_atual MEMBER localAtual)
    Q_PROPERTY(QString tipo_controle MEMBER tipoControle)
    Q_PROPERTY(qint64 quantidade_total MEMBER quantidadeTotal)
    Q_PROPERTY(QMap<QString, qint64> alocacoes MEMBER alocacoes)
    Q_PROPERTY(QString obra_id MEMBER obraId)
    Q_PROPERTY(std::optional<QString> responsavel MEMBER responsavel)
    Q_PROPERTY(QString foto_url MEMBER fotoUrl)
    Q_PROPERTY(std::optional<QDateTime> criado_em MEMBER criadoEm)
    Q_PROPERTY(std::optional<QDateTime> atualizado_em MEMBER atualizadoEm)
    Q_CLASSINFO("quantidade_total", "lenient-number")
    // Written with a new batch (toDocument) and by the movements.
    Q_CLASSINFO("alocacoes", "lenient-number read-only")
    Q_CLASSINFO("obra_id", "empty-as-null")
    // Written by the movements only.
    Q_CLASSINFO("responsavel", "read-only")
    Q_CLASSINFO("foto_url", "omit-empty")
    Q_CLASSINFO("criado_em", "server-time")
    Q_CLASSINFO("atualizado_em", "server-time")

public:
    static inline const QString Colecao = QStringLiteral("almoxarifado");
    static inline const QString Rigoroso = QStringLiteral("Rigoroso");
    static inline const QString Livre = QStringLiteral("Livre");
    static inline const QString Central = QStringLiteral("Central");
    // The Portuguese status texts, recognised in every language.
    static inline const QString EmUsoPt = QStringLiteral("Em Uso");
    static inline const QString ManutencaoPt = QStringLiteral("Manutenção");
    static inline const QString DisponivelPt = QStringLiteral("Disponível");

    QString id;
    // None: shown as the catalogue's default tool name.
    std::optional<QString> nome;
    QString descricao;
    // None (absent or null): available. Written by the movements, and by the form only where
    // the tool has none.
    std::optional<QString> status;
    std::optional<QString> localAtual;
    // "Livre" is batch control; any other value is unit control.
    QString tipoControle = Rigoroso;
    // A number, or a text holding one, cut to a whole number.
    qint64 quantidadeTotal = 1;
    // Project id to units, each read as quantidadeTotal is (0 when it is not a number).
    QMap<QString, qint64> alocacoes;
    // The project a unit tool is at; empty at the central store (stored null).
    QString obraId;
    // None: the tool never had a holder (absent or null); an empty text was stored empty.
    std::optional<QString> responsavel;
    QString fotoUrl;
    std::optional<QDateTime> criadoEm;
    std::optional<QDateTime> atualizadoEm;

    bool operator==(const Ferramenta &) const = default;

    // Read by records::decode. The document of a new tool, as the tool form writes it: `foto_url`
    // only with a photo, `alocacoes` (empty) only for a batch, `obra_id` null, both times the
    // server's.
    docdb::Fields toDocument() const;
    // The keys an edit writes over the stored tool `armazenada`: name, description, control,
    // quantity, the photo when there is one, and `status` and `local_atual` only where the
    // stored tool had none (the movements own them); the update time the server's.
    docdb::Fields camposDaEdicao(const Ferramenta &armazenada) const;

    // Batch control.
    bool lote() const { return tipoControle == Livre; }
    // Units at projects (the sum of the allocations) and at the central store (total minus that,
    // never below 0); the units at one project (0 when absent).
    qint64 emUsoNasObras() const;
    qint64 disponivelCentral() const;
    qint64 naObra(const QString &projeto) const { return alocacoes.value(projeto, 0); }
    // The tool is at the project's site: a unit tool whose `obra_id` is the project, a batch
    // with units allocated there.
    bool estaNaObra(const QString &projeto) const;

    enum class Estado { Disponivel, EmUso, Manutencao };
    // The state of a unit tool for a reader whose language writes these texts for in use and
    // maintenance: in use when the status is "Em Uso" or `emUsoLeitor`, maintenance when
    // "Manutenção" or `manutencaoLeitor`, anything else (or none) available.
    Estado estado(const QString &emUsoLeitor, const QString &manutencaoLeitor) const;

    // The allocations in their stored form.
    static docdb::Fields storedAlocacoes(const QMap<QString, qint64> &alocacoes);
    // A stored timestamp as "dd/MM/yy HH:mm" in local time; empty for anything else.
    static QString dataCurta(const QVariant &valor);
    static QString dataCurta(const std::optional<QDateTime> &quando);
};

// The keys a movement changes on a stored tool, each set through its writer; what is not set
// stays as stored.
class FerramentaPatch
{
public:
    FerramentaPatch &alocacoes(const QMap<QString, qint64> &alocacoes);
    // None: stored null.
    FerramentaPatch &localAtual(const std::optional<QString> &local);
    FerramentaPatch &quantidadeTotal(qint64 quantidade);
    FerramentaPatch &status(const QString &status);
    // None: back at the central store (stored null).
    FerramentaPatch &obraId(const std::optional<QString> &obraId);
    FerramentaPatch &responsavel(const QString &responsavel);
    // `atualizado_em`: the server's time of the write.
    FerramentaPatch &atualizadoAgora();

    // The stored keys this update writes, with their stored values.
    docdb::Fields toDocument() const { return m_campos; }

private:
    docdb::Fields m_campos;
};

} // namespace vindral
