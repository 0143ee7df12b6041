#pragma once
// What the tool store's lists show: a tool's card and the list of tools, a movement's row, the
// list of movements and a movement's details. Used by the company store and by a project's tool
// tab; each says how it builds a tool's card.

#include "domain/almoxarifado/Ferramenta.h"
#include "domain/almoxarifado/Movimentacao.h"
#include "widgets/TypedListModel.h"

#include <QStringList>

#include <functional>

namespace vindral {

class AppLocalizations;

// A tool's card. The company store shows chips (text and colour name, one list each); a project's
// tab shows one badge in a colour. Colours are "verde", "ambar", "vermelho" or "primaria".
struct CartaoFerramenta
{
    Q_GADGET
    QML_VALUE_TYPE(cartaoFerramenta)
    Q_PROPERTY(bool lote MEMBER lote)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString linha MEMBER linha)
    Q_PROPERTY(QString icone MEMBER icone)
    Q_PROPERTY(QString foto MEMBER foto)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QString cor MEMBER cor)
    Q_PROPERTY(QStringList chipTextos MEMBER chipTextos)
    Q_PROPERTY(QStringList chipCores MEMBER chipCores)
public:
    bool lote = false;
    QString nome;
    QString linha;
    QString icone;
    QString foto;
    QString badge;
    QString cor;
    QStringList chipTextos;
    QStringList chipCores;

    void chip(const QString &texto, const QString &corDoChip)
    {
        chipTextos.append(texto);
        chipCores.append(corDoChip);
    }
    bool operator==(const CartaoFerramenta &) const = default;
};

// A tool's details, as shown. Every dialog shows the name, the control type, the photo and the
// time of the last change. The company store shows rows (label, value; a row whose project is
// set shows that project's name instead) and, for a batch, where its units are; a project's tab
// shows the units at its site, or the state and holder of a unit tool.
struct DetalhesFerramenta
{
    Q_GADGET
    QML_VALUE_TYPE(detalhesFerramenta)
    Q_PROPERTY(bool lote MEMBER lote)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString tipo MEMBER tipo)
    Q_PROPERTY(QString foto MEMBER foto)
    Q_PROPERTY(QString atualizado MEMBER atualizado)
    Q_PROPERTY(QString unidades MEMBER unidades)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString responsavel MEMBER responsavel)
    Q_PROPERTY(QStringList linhaRotulos MEMBER linhaRotulos)
    Q_PROPERTY(QStringList linhaValores MEMBER linhaValores)
    Q_PROPERTY(QStringList linhaObras MEMBER linhaObras)
    Q_PROPERTY(QStringList alocacaoObras MEMBER alocacaoObras)
    Q_PROPERTY(QStringList alocacaoUnidades MEMBER alocacaoUnidades)
public:
    bool lote = false;
    QString nome;
    QString tipo;
    QString foto;
    QString atualizado;
    // A batch: the units in all, at the central store, at projects.
    QString total;
    QString disponivel;
    QString emUso;
    // A unit tool: its state, project, place and holder.
    QString status;
    QString obraId;
    QString local;
    QString responsavel;
    // The units at the project's site (a project's tab).
    QString unidades;
    QStringList linhaRotulos;
    QStringList linhaValores;
    QStringList linhaObras;
    QStringList alocacaoObras;
    QStringList alocacaoUnidades;

    void linha(const QString &rotulo, const QString &valor, const QString &obra = QString())
    {
        linhaRotulos.append(rotulo);
        linhaValores.append(valor);
        linhaObras.append(obra);
    }
};

// A movement's details, as shown: the tool, the person and the destination are "not available"
// when empty, the time empty without one.
struct DetalhesMovimentacao
{
    Q_GADGET
    QML_VALUE_TYPE(detalhesMovimentacao)
    Q_PROPERTY(QString ferramenta MEMBER ferramenta)
    Q_PROPERTY(QString responsavel MEMBER responsavel)
    Q_PROPERTY(QString destino MEMBER destino)
    Q_PROPERTY(QString data MEMBER data)
    Q_PROPERTY(QString justificativa MEMBER justificativa)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString cor MEMBER cor)
    Q_PROPERTY(QString foto MEMBER foto)
public:
    QString ferramenta;
    QString responsavel;
    QString destino;
    QString data;
    // Trimmed; empty: none.
    QString justificativa;
    // The stored status; "unknown" when empty.
    QString status;
    // "ambar" (in use), "vermelho" (maintenance) or "verde".
    QString cor;
    // The proof photo's address; empty: none.
    QString foto;

    static DetalhesMovimentacao de(const Movimentacao &m, const AppLocalizations &l);
};

// The tools. Roles: docId, info (the tool's card, a CartaoFerramenta built by the list's owner).
class FerramentasModel : public TypedListModel<Ferramenta>
{
public:
    using Cartao = std::function<CartaoFerramenta(const Ferramenta &)>;
    enum Role { CartaoRole = FirstRole };

    FerramentasModel(Cartao cartao, QObject *parent)
        : TypedListModel(parent)
        , m_cartao(std::move(cartao))
    {
    }
    QHash<int, QByteArray> roleNames() const override { return {{DocIdRole, "docId"}, {CartaoRole, "info"}}; }

protected:
    QVariant value(const Ferramenta &tool, int role) const override;

private:
    Cartao m_cartao;
};

// The movements. Roles: docId, nomeFerramenta (empty when none was stored), responsavel, foto
// (the proof's address, empty without one), dataTexto (its time as "dd/MM/yy HH:mm").
class MovimentacoesModel : public TypedListModel<Movimentacao>
{
public:
    enum Role { NomeFerramentaRole = FirstRole, ResponsavelRole, FotoRole, DataTextoRole };

    using TypedListModel::TypedListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant value(const Movimentacao &m, int role) const override;
};

} // namespace vindral
