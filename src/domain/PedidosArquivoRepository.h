#pragma once
// The archives and exports the backend builds after answering their request (the album's
// archive, the batch export of daily reports), `sistema_pedidos_arquivo`: an order is stored
// when accepted, names the process running it (`instancia`), and is removed once its archive is
// stored and its requester told, so that an order whose process ended first is run again by
// another. Only the backend reads and writes them.

#include "domain/DocumentRepository.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

namespace vindral {

struct PedidoArquivo
{
    static inline const QString Colecao = QStringLiteral("sistema_pedidos_arquivo");
    static inline const QString Pendente = QStringLiteral("pendente");
    // Left by earlier versions, which kept an order once done: removed when found.
    static inline const QString Concluido = QStringLiteral("concluido");

    struct Chave
    {
        static inline const QString tipo = QStringLiteral("tipo");
        static inline const QString usuarioId = QStringLiteral("usuario_id");
        static inline const QString obraId = QStringLiteral("obra_id");
        static inline const QString nomeObra = QStringLiteral("nome_obra");
        static inline const QString lang = QStringLiteral("lang");
        static inline const QString rdos = QStringLiteral("rdos");
        static inline const QString instancia = QStringLiteral("instancia");
        static inline const QString estado = QStringLiteral("estado");
        static inline const QString criadoEm = QStringLiteral("criado_em");
    };

    QString id;
    // What is built: "zip_galeria" (the album's archive), "rdo_lote" (the batch export).
    QString tipo;
    // The requester, told when it is ready.
    QString usuarioId;
    QString obraId;
    QString nomeObra;
    QString lang;
    // The batch export's reports, in the order asked.
    QStringList rdos;
    // The process that runs it.
    QString instancia;
    QString estado = Pendente;
    // When it was accepted (the backend's clock); names its archive, so that a run again finds
    // the archive an earlier run stored. Invalid when not stored.
    QDateTime criadoEm;

    docdb::Fields toDocument() const;
    static PedidoArquivo fromDocument(const QString &id, const docdb::Fields &doc);
};

class PedidosArquivoRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;

    QString novoId() const;
    // Stores the order at its id, pending, with its time (the server's when it has none).
    QCoro::Task<> gravar(PedidoArquivo pedido) const;
    QCoro::Task<std::optional<PedidoArquivo>> ler(QString id) const;
    // Every order not done yet.
    QCoro::Task<QList<PedidoArquivo>> pendentes() const;
    // Hands the order from the process `de` to `para` when it is still pending and still `de`'s;
    // whether it did.
    QCoro::Task<bool> assumir(QString id, QString de, QString para) const;
    // Removes the order, done, when it is still `instancia`'s; whether it did.
    QCoro::Task<bool> concluir(QString id, QString instancia) const;
    // Removes the orders earlier versions kept once done.
    QCoro::Task<> removerConcluidos() const;
};

} // namespace vindral
