#pragma once
// Colaborador: one collaborator of a manager's team, the document usuarios/{uid}/equipe/{id}.
// Every save writes all twelve keys (an absent optional field as null); a reader takes a missing
// or null key as the default beside it. The pay basis and the bond are stored by value name.

#include "domain/RecordCodec.h"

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
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(std::optional<QString> apelido MEMBER apelido)
    Q_PROPERTY(QString cpf MEMBER cpf)
    Q_PROPERTY(std::optional<QString> chave_pix MEMBER chavePix)
    Q_PROPERTY(QString cargo MEMBER cargo)
    Q_PROPERTY(QString tipo READ textoTipo WRITE lerTipo)
    Q_PROPERTY(QString vinculo READ textoVinculo WRITE lerVinculo)
    Q_PROPERTY(double valor_padrao MEMBER valorPadrao)
    Q_PROPERTY(bool ativo MEMBER ativo)
    Q_PROPERTY(std::optional<QString> telefone MEMBER telefone)
    Q_PROPERTY(std::optional<QString> foto_url MEMBER fotoUrl)
    Q_PROPERTY(QString data_atualizacao READ textoAtualizacao)
    Q_CLASSINFO("tipo", "text-only")
    Q_CLASSINFO("vinculo", "text-only")

public:
    static inline const QString Subcolecao = QStringLiteral("equipe");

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
    // The moment of the save, stored as local ISO-8601 text; never read.
    QDateTime dataAtualizacao;

    // The team collection of a manager: "usuarios/{uid}/equipe".
    static QString colecao(const QString &uid);

    // Reads a stored document (records::decode). A `valor_padrao` that is not a number, or a
    // `nome`, `cpf` or `cargo` that is not text, throws std::invalid_argument (the live list then
    // reports an error). records::encode writes the twelve keys, an absent optional as null.
    static Colaborador fromDocument(const QString &id, const docdb::Fields &map);

    QString textoTipo() const { return nomeDoTipo(tipo); }
    void lerTipo(const QString &stored) { tipo = tipoDe(stored); }
    QString textoVinculo() const { return nomeDoVinculo(vinculo); }
    void lerVinculo(const QString &stored) { vinculo = vinculoDe(stored); }
    QString textoAtualizacao() const { return dataAtualizacao.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

    // "diaria", "mensal", "empreitada", "porHora": what a daily report stores in `tipo_pagamento`.
    static QString nomeDoTipo(TipoContrato tipo);
    // Exactly "mensal", "empreitada" or "porHora" give those values; anything else `diaria`.
    static TipoContrato tipoDe(const QVariant &stored);
    static QString nomeDoVinculo(TipoVinculo vinculo);
    static TipoVinculo vinculoDe(const QVariant &stored);
};

} // namespace vindral
