#pragma once
// Colaborador: one collaborator of a manager's team, the document usuarios/{uid}/equipe/{id}.
// Every save writes all twelve keys (an absent optional field as null); a reader takes a missing
// or null key as the default beside it. The pay basis and the bond are stored by value name.

#include "backend/docdb/Fields.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vindral {

// The pay basis, in the order of the form's choices.
enum class TipoContrato { diaria, mensal, empreitada, porHora };
// The employment bond.
enum class TipoVinculo { autonomo, carteiraAssinada };

struct Colaborador
{
    static inline const QString Subcolecao = QStringLiteral("equipe");

    struct Chave
    {
        static inline const QString nome = QStringLiteral("nome");
        static inline const QString apelido = QStringLiteral("apelido");
        static inline const QString cpf = QStringLiteral("cpf");
        static inline const QString chavePix = QStringLiteral("chave_pix");
        static inline const QString cargo = QStringLiteral("cargo");
        static inline const QString tipo = QStringLiteral("tipo");
        static inline const QString vinculo = QStringLiteral("vinculo");
        static inline const QString valorPadrao = QStringLiteral("valor_padrao");
        static inline const QString ativo = QStringLiteral("ativo");
        static inline const QString telefone = QStringLiteral("telefone");
        static inline const QString fotoUrl = QStringLiteral("foto_url");
        static inline const QString dataAtualizacao = QStringLiteral("data_atualizacao");
    };

    QString id;
    QString nome;
    std::optional<QString> apelido;
    QString cpf;
    std::optional<QString> chavePix;
    QString cargo;
    TipoContrato tipo = TipoContrato::diaria;
    TipoVinculo vinculo = TipoVinculo::autonomo;
    double valorPadrao = 0.0;
    bool ativo = true;
    std::optional<QString> telefone;
    std::optional<QString> fotoUrl;

    // The team collection of a manager: "usuarios/{uid}/equipe".
    static QString colecao(const QString &uid);

    // Reads a stored document. A `valor_padrao` that is not a number, or a `nome`, `cpf` or
    // `cargo` that is not text, throws std::invalid_argument (the live list then reports an error).
    static Colaborador fromDocument(const QString &id, const docdb::Fields &map);
    // The twelve keys, `data_atualizacao` being `agora` in local time as ISO-8601 text.
    docdb::Fields toDocument(const QDateTime &agora) const;

    // "diaria", "mensal", "empreitada", "porHora": what a daily report stores in `tipo_pagamento`.
    static QString nomeDoTipo(TipoContrato tipo);
    // Exactly "mensal", "empreitada" or "porHora" give those values; anything else `diaria`.
    static TipoContrato tipoDe(const QVariant &stored);
    static QString nomeDoVinculo(TipoVinculo vinculo);
    static TipoVinculo vinculoDe(const QVariant &stored);
};

} // namespace vindral
