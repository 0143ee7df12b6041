#pragma once
// Movimentacao: one movement of a tool, the log document
// usuarios/{ownerUid}/movimentacoes_almoxarifado/{id}, and what a movement asks for and writes.
//
// A movement is written in one transaction (MovimentacoesRepository::registrar) that reads the
// tool again, offers again what the stored tool allows and writes the log entry and the tool's
// new keys together, so two movements of one tool at the same time never move units that are
// already gone nor overwrite each other. Which actions are offered and what each writes depends
// on the catalogue's texts: services/AlmoxarifadoRegras.

#include "domain/almoxarifado/Ferramenta.h"

#include <QDateTime>
#include <QString>
#include "domain/RecordCodec.h"

#include <optional>
#include <stdexcept>

namespace vindral {

struct Movimentacao
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(QString ferramenta_id MEMBER ferramentaId)
    Q_PROPERTY(QString nome_ferramenta MEMBER nomeFerramenta)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString local_destino MEMBER localDestino)
    Q_PROPERTY(QString obra_id MEMBER obraId)
    Q_PROPERTY(QString responsavel MEMBER responsavel)
    Q_PROPERTY(QString justificativa MEMBER justificativa)
    Q_PROPERTY(std::optional<QString> foto_comprovante_url MEMBER fotoComprovanteUrl)
    Q_PROPERTY(std::optional<QDateTime> data_movimentacao MEMBER dataMovimentacao)
    Q_CLASSINFO("obra_id", "empty-as-null")
    Q_CLASSINFO("data_movimentacao", "server-time")

public:
    static inline const QString Colecao = QStringLiteral("movimentacoes_almoxarifado");

    static inline const QString EnviarObra = QStringLiteral("enviar_obra");
    static inline const QString DevolverCentral = QStringLiteral("devolver_central");
    static inline const QString Baixa = QStringLiteral("baixa");
    static inline const QString RetornarObra = QStringLiteral("retornar_obra");
    static inline const QString Emprestar = QStringLiteral("emprestar");
    static inline const QString Receber = QStringLiteral("receber");
    static inline const QString Manutencao = QStringLiteral("manutencao");
    static inline const QString CondicaoOk = QStringLiteral("OK");
    static inline const QString CondicaoDefeito = QStringLiteral("Defeito");

    // The log entry. Every key is written; the document id is not stored in it.
    QString id;
    QString ferramentaId;
    QString nomeFerramenta;
    QString status;
    QString localDestino;
    // The project the movement happened at or went to; empty: none (stored null).
    QString obraId;
    QString responsavel;
    QString justificativa;
    // The proof photo's address; none: stored null.
    std::optional<QString> fotoComprovanteUrl;
    // None: the server's time of the write.
    std::optional<QDateTime> dataMovimentacao;

    bool operator==(const Movimentacao &) const = default;


    struct Opcao
    {
        QString valor; // empty: "no balance here", which cannot be registered
        QString rotulo;
    };

    // The units that can move: 1 for a unit tool; for a batch the units at the site of the site
    // context (a non-empty origin), else those at the central store; never below 0.
    static qint64 disponivel(const Ferramenta &tool, const QString &obraOrigem);

    struct Pedido
    {
        QString ferramentaId;
        QString nomeFerramenta;
        QString acao;
        QString obraOrigem;     // the site context's project; empty in the central context
        QString destinoId;      // enviar_obra
        std::optional<QString> destinoNome; // the destination's `nome` (none when it has none)
        qint64 quantidade = 1;  // batch control
        QString responsavel;    // emprestar: the borrower, trimmed
        QString condicao = CondicaoOk; // receber
        QString usuario;        // the acting user's label
        QString justificativa;  // trimmed
        std::optional<QString> fotoUrl; // the proof's address
    };
    struct Escrita;

    // The movement refused because the stored tool no longer allows it (units already moved, a
    // state changed by another movement); what() is the text to show.
    class Recusada : public std::runtime_error
    {
    public:
        explicit Recusada(const QString &texto)
            : std::runtime_error(texto.toStdString())
        {
        }
        QString texto() const { return QString::fromUtf8(what()); }
    };
};

// What a movement writes: the tool's keys to update (with `atualizado_em`) and the log entry.
struct Movimentacao::Escrita
{
    FerramentaPatch ferramenta;
    Movimentacao log;
};

} // namespace vindral
