#pragma once
// The archives and exports the backend builds after answering their request (the album's
// archive, the batch export of daily reports), `sistema_pedidos_arquivo`: an order is stored
// when accepted, names the process running it (`instancia`), and is removed once its archive is
// stored and its requester told, so that an order whose process ended first is run again by
// another. Only the backend reads and writes them.

#include "domain/DocumentRepository.h"
#include "domain/RecordCodec.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

namespace vindral {

struct PedidoArquivo
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(QString tipo MEMBER tipo)
    Q_PROPERTY(QString usuario_id MEMBER usuarioId)
    Q_PROPERTY(QString obra_id MEMBER obraId)
    Q_PROPERTY(QString nome_obra MEMBER nomeObra)
    Q_PROPERTY(QString lang MEMBER lang)
    Q_PROPERTY(QStringList rdos MEMBER rdos)
    Q_PROPERTY(QString instancia MEMBER instancia)
    Q_PROPERTY(QString estado MEMBER estado)
    Q_PROPERTY(QDateTime criado_em MEMBER criadoEm)
    Q_CLASSINFO("tipo", "text-only")
    Q_CLASSINFO("usuario_id", "text-only")
    Q_CLASSINFO("obra_id", "text-only")
    Q_CLASSINFO("nome_obra", "text-only")
    Q_CLASSINFO("lang", "text-only")
    Q_CLASSINFO("rdos", "list-only omit-empty")
    Q_CLASSINFO("instancia", "text-only")
    Q_CLASSINFO("estado", "text-only")
    // Written by the repository when it stores the order.
    Q_CLASSINFO("criado_em", "read-only")

public:
    static inline const QString Colecao = QStringLiteral("sistema_pedidos_arquivo");
    static inline const QString Pendente = QStringLiteral("pendente");
    // Left by earlier versions, which kept an order once done: removed when found.
    static inline const QString Concluido = QStringLiteral("concluido");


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
    // Empty when not stored; the repository stores an order pending.
    QString estado;
    // When it was accepted (the backend's clock); names its archive, so that a run again finds
    // the archive an earlier run stored. Invalid when not stored.
    QDateTime criadoEm;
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
