#pragma once
// Ferramenta: a tool of a manager's company store, usuarios/{ownerUid}/almoxarifado/{id}, and
// the movements that change it, logged in usuarios/{ownerUid}/movimentacoes_almoxarifado.
//
// A tool is controlled as one unit ("Rigoroso": lent to a person, at one project at a time) or
// as a batch of interchangeable units ("Livre": spread over projects by quantity in `alocacoes`).
// There is no typed record: writers build maps, readers read key by key with the defaults below.
// Status texts are stored in the writer's language; readers compare them with the Portuguese
// text and with their own language's text.
//
// A movement is written in one transaction that reads the tool again, offers again what the
// stored tool allows and writes the log entry and the tool's new keys together, so two
// movements of one tool at the same time never move units that are already gone nor overwrite
// each other.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <stdexcept>

namespace vindral {

class AppLocalizations;

namespace docdb {
class Database;
}

class Ferramenta
{
public:
    struct Chave
    {
        static inline const QString nome = QStringLiteral("nome");
        static inline const QString descricao = QStringLiteral("descricao");
        static inline const QString status = QStringLiteral("status");
        static inline const QString localAtual = QStringLiteral("local_atual");
        static inline const QString tipoControle = QStringLiteral("tipo_controle");
        static inline const QString quantidadeTotal = QStringLiteral("quantidade_total");
        static inline const QString alocacoes = QStringLiteral("alocacoes");
        static inline const QString obraId = QStringLiteral("obra_id");
        static inline const QString responsavel = QStringLiteral("responsavel");
        static inline const QString fotoUrl = QStringLiteral("foto_url");
        static inline const QString criadoEm = QStringLiteral("criado_em");
        static inline const QString atualizadoEm = QStringLiteral("atualizado_em");
    };
    static inline const QString Rigoroso = QStringLiteral("Rigoroso");
    static inline const QString Livre = QStringLiteral("Livre");
    static inline const QString Central = QStringLiteral("Central");
    // The Portuguese status texts, recognised in every language.
    static inline const QString EmUsoPt = QStringLiteral("Em Uso");
    static inline const QString ManutencaoPt = QStringLiteral("Manutenção");
    static inline const QString DisponivelPt = QStringLiteral("Disponível");

    // "usuarios/{uid}/almoxarifado" and "usuarios/{uid}/movimentacoes_almoxarifado".
    static QString colecao(const QString &ownerUid);
    static QString colecaoMovimentacoes(const QString &ownerUid);

    enum class Estado { Disponivel, EmUso, Manutencao };
    // The state of a unit tool as every reader sees it: in use when the status is "Em Uso" or the
    // reader's in-use text, maintenance when "Manutenção" or the reader's maintenance text,
    // anything else (or none) available.
    static Estado estado(const QVariantMap &tool, const AppLocalizations &l);
    static bool emUso(const QString &status, const AppLocalizations &l);
    static bool emManutencao(const QString &status, const AppLocalizations &l);
    // The colour name of a movement's status in the lists: "ambar" in use, "vermelho" in
    // maintenance, "verde" otherwise.
    static QString corStatus(const QVariant &status, const AppLocalizations &l);
    // A stored timestamp as "dd/MM/yy HH:mm" in local time; empty for anything else.
    static QString dataCurta(const QVariant &valor);

    // Batch control ("Livre"); any other value, or none, is unit control.
    static bool lote(const QVariantMap &tool);
    // `quantidade_total`, 1 when absent.
    static qint64 quantidadeTotal(const QVariantMap &tool);
    // `alocacoes` as read: project id to units; empty when absent.
    static QVariantMap alocacoes(const QVariantMap &tool);
    // Units at projects (the sum of the allocations) and at the central store (total minus that,
    // never below 0); the units at one project (0 when absent).
    static qint64 emUsoNasObras(const QVariantMap &tool);
    static qint64 disponivelCentral(const QVariantMap &tool);
    static qint64 naObra(const QVariantMap &tool, const QString &obraId);
    // The tool is at the project's site: a unit tool whose `obra_id` is the project, a batch
    // with units allocated there.
    static bool estaNaObra(const QVariantMap &tool, const QString &obraId);
    // `obra_id` as a text; empty when absent or null.
    static QString obraDaFerramenta(const QVariantMap &tool);
    // `nome`, else the catalogue's default tool name.
    static QString nome(const QVariantMap &tool, const AppLocalizations &l);
};

// One movement of a tool.
class Movimentacao
{
public:
    struct Chave
    {
        static inline const QString ferramentaId = QStringLiteral("ferramenta_id");
        static inline const QString nomeFerramenta = QStringLiteral("nome_ferramenta");
        static inline const QString status = QStringLiteral("status");
        static inline const QString localDestino = QStringLiteral("local_destino");
        static inline const QString obraId = QStringLiteral("obra_id");
        static inline const QString responsavel = QStringLiteral("responsavel");
        static inline const QString justificativa = QStringLiteral("justificativa");
        static inline const QString fotoComprovanteUrl = QStringLiteral("foto_comprovante_url");
        static inline const QString dataMovimentacao = QStringLiteral("data_movimentacao");
    };
    static inline const QString EnviarObra = QStringLiteral("enviar_obra");
    static inline const QString DevolverCentral = QStringLiteral("devolver_central");
    static inline const QString Baixa = QStringLiteral("baixa");
    static inline const QString RetornarObra = QStringLiteral("retornar_obra");
    static inline const QString Emprestar = QStringLiteral("emprestar");
    static inline const QString Receber = QStringLiteral("receber");
    static inline const QString Manutencao = QStringLiteral("manutencao");
    static inline const QString CondicaoOk = QStringLiteral("OK");
    static inline const QString CondicaoDefeito = QStringLiteral("Defeito");

    struct Opcao
    {
        QString valor; // empty: "no balance here", which cannot be registered
        QString rotulo;
    };

    // The units that can move: 1 for a unit tool; for a batch the units at the site of the site
    // context (a non-empty origin), else those at the central store; never below 0.
    static qint64 disponivel(const QVariantMap &tool, const QString &obraOrigem);
    // The actions offered for the tool in its context (an empty origin: the central store), in
    // the order they are offered. Empty for an empty (not loaded) tool.
    static QList<Opcao> opcoes(const QVariantMap &tool, const QString &obraOrigem, const AppLocalizations &l);

    struct Pedido
    {
        QString ferramentaId;
        QString nomeFerramenta;
        QString acao;
        QString obraOrigem;     // the site context's project; empty in the central context
        QString destinoId;      // enviar_obra
        QVariant destinoNome;   // the destination's `nome` as stored (invalid when it has none)
        qint64 quantidade = 1;  // batch control
        QString responsavel;    // emprestar: the borrower, trimmed
        QString condicao = CondicaoOk; // receber
        QString usuario;        // the acting user's label
        QString justificativa;  // trimmed
        QVariant fotoUrl;       // the proof's address, or null
    };
    struct Escrita
    {
        QVariantMap ferramenta; // the tool keys to update (with `atualizado_em`)
        QVariantMap log;        // the movement document
    };
    // What a movement writes, from the tool as stored now. Timestamps are server-time sentinels.
    static Escrita calcular(const QVariantMap &tool, const Pedido &pedido, const AppLocalizations &l);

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

    // Writes the movement of the store `ownerUid` in one transaction: reads the tool, checks that
    // the action is still offered and the quantity still there (else throws Recusada with
    // `moveOptNoBalance`), then adds the log entry and updates the tool together. A missing tool
    // throws BackendError "not-found".
    static QCoro::Task<> registrar(docdb::Database db, QString ownerUid, Pedido pedido, const AppLocalizations &l);
};

} // namespace vindral
