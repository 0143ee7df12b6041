#pragma once
// Lancamento: one finance entry of a project, obras/{obraId}/financeiro/{id}. Three writers add
// entries, each with its own keys: the entry form (six keys), supplies (the expense of a purchase,
// twelve keys) and payroll (a bonus, seven keys). The record holds the union of their keys, each
// with its default once; toDocument(origem) writes exactly the keys of that writer. The document id is
// the entry's id and is never stored.
//
// Reading: an absent and a null value read alike (none); a text field holding a value that is not
// a text reads as empty text; "valor" that is not a number reads as 0.
//
// The type: "despesa" or "receita"; older documents hold "saida" or "entrada". Readers differ on
// how strictly they read it, and each reading below is named after the readers that use it.

#include <QDateTime>
#include <QObject>
#include <QString>
#include "backend/docdb/Fields.h"

#include <optional>

namespace vindral {

struct Lancamento
{
    Q_GADGET
    // The entry reaches the entry form as itself; the form reads it in C++.
    Q_PROPERTY(QString id MEMBER id)

public:
    static inline const QString Colecao = QStringLiteral("financeiro");

    struct Chave
    {
        static inline const QString id = QStringLiteral("id");
        static inline const QString descricao = QStringLiteral("descricao");
        static inline const QString valor = QStringLiteral("valor");
        static inline const QString tipo = QStringLiteral("tipo");
        static inline const QString data = QStringLiteral("data");
        static inline const QString etapaVinculada = QStringLiteral("etapa_vinculada");
        static inline const QString colaboradorId = QStringLiteral("colaborador_id");
        // supplies
        static inline const QString categoria = QStringLiteral("categoria");
        static inline const QString dataPagamento = QStringLiteral("data_pagamento");
        static inline const QString status = QStringLiteral("status");
        static inline const QString comprovanteUrl = QStringLiteral("comprovante_url");
        static inline const QString usuarioId = QStringLiteral("usuario_id");
        static inline const QString criadoEm = QStringLiteral("criado_em");
        static inline const QString origemModulo = QStringLiteral("origem_modulo");
        static inline const QString suprimentoVinculadoId = QStringLiteral("suprimento_vinculado_id");
        // payroll
        static inline const QString geradoAutomaticamente = QStringLiteral("gerado_automaticamente");
        static inline const QString tagPeriodoFolha = QStringLiteral("tag_periodo_folha");
    };
    static inline const QString Despesa = QStringLiteral("despesa");
    static inline const QString Receita = QStringLiteral("receita");
    static inline const QString Saida = QStringLiteral("saida");
    static inline const QString Entrada = QStringLiteral("entrada");

    // The writer of an entry: the keys its document holds.
    enum class Origem {
        Formulario,  // descricao, valor, tipo, etapa_vinculada, data, colaborador_id (nulls stored)
        Suprimentos, // descricao, valor, tipo, categoria, data, data_pagamento, status,
                     // comprovante_url, usuario_id, criado_em, origem_modulo, suprimento_vinculado_id
        Folha,       // descricao, valor, tipo, data, colaborador_id, gerado_automaticamente,
                     // tag_periodo_folha
    };

    QString id;
    std::optional<QString> descricao;
    std::optional<double> valor;
    // "valor" is stored but is not a number (it reads as 0); payroll refuses to count it.
    bool valorIlegivel = false;
    std::optional<QString> tipo;
    std::optional<QDateTime> data;
    std::optional<QString> etapaVinculada;
    // Only a stored text; anything else is none.
    std::optional<QString> colaboradorId;
    // Supplies.
    QString categoria;
    std::optional<QDateTime> dataPagamento;
    QString status;
    std::optional<QString> comprovanteUrl;
    QString usuarioId;
    // None: written as the server's time.
    std::optional<QDateTime> criadoEm;
    QString origemModulo;
    QString suprimentoVinculadoId;
    // Payroll.
    bool geradoAutomaticamente = false;
    QString tagPeriodoFolha;
    // The stored document as read (empty for an entry made here): its keys, known or not, as the
    // schedule's report lists an entry.
    docdb::Fields armazenado;

    static Lancamento fromDocument(const QString &id, const docdb::Fields &dados);
    // The document of the given writer: exactly its keys.
    docdb::Fields toDocument(Origem origem) const;

    // "valor", 0 when none.
    double quantia() const { return valor.value_or(0.0); }
    // "tipo", empty when none.
    QString textoTipo() const { return tipo.value_or(QString()); }
    // "etapa_vinculada", empty when none.
    QString etapa() const { return etapaVinculada.value_or(QString()); }

    // The finance controller's totals: lower-cased "receita"/"entrada" is income, lower-cased
    // "despesa"/"saida" an expense; anything else neither.
    bool receitaNoControlador() const;
    bool despesaNoControlador() const;
    // The metrics, the stage sums and the budget bar: exactly "despesa" or "saida".
    bool despesaExata() const;
    // The list, the client card, the statements: exactly "receita" or "entrada".
    bool receitaExata() const;
    // The type filter of the controller: "todos" passes all; "receita" and "despesa" pass their
    // old names too (contained, lower-cased); any other value by containment.
    bool passaFiltroTipo(const QString &filtro) const;
    // "etapa_vinculada" is a non-empty text.
    bool vinculadaAEtapa() const { return !etapa().isEmpty(); }
};

} // namespace vindral
