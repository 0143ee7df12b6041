#pragma once
// The tool store's rules that read or write catalogue texts: a stored status read in the
// writer's and the reader's language, the actions a movement may take, the keys and log each
// movement writes (in the mover's language), and the movement registered with these rules
// checked again against the tool as stored.

#include "domain/almoxarifado/MovimentacoesRepository.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>

namespace vindral {

class AppLocalizations;

struct AlmoxarifadoRegras
{
    // In use when the status is "Em Uso" or the reader's in-use text; maintenance when
    // "Manutenção" or the reader's maintenance text.
    static bool emUso(const QString &status, const AppLocalizations &l);
    static bool emManutencao(const QString &status, const AppLocalizations &l);
    static Ferramenta::Estado estado(const Ferramenta &tool, const AppLocalizations &l);
    // The colour name of a movement's status in the lists: "ambar" in use, "vermelho" in
    // maintenance, "verde" otherwise.
    static QString corStatus(const QVariant &status, const AppLocalizations &l);
    // `nome`, else the catalogue's default tool name.
    static QString nome(const Ferramenta &tool, const AppLocalizations &l);

    // The actions offered for the tool in its context (an empty origin: the central store), in
    // the order they are offered. Empty while no tool is loaded (null).
    static QList<Movimentacao::Opcao> opcoes(const Ferramenta *tool, const QString &obraOrigem, const AppLocalizations &l);
    // What a movement writes, from the tool as stored now. Timestamps are the server's.
    static Movimentacao::Escrita calcular(const Ferramenta &tool, const Movimentacao::Pedido &pedido,
                                          const AppLocalizations &l);
    // Writes the movement of the store `ownerUid` in one transaction: the action must still be
    // offered and the quantity still there (else throws Movimentacao::Recusada with
    // `moveOptNoBalance`). A missing tool throws BackendError "not-found".
    static QCoro::Task<> registrar(MovimentacoesRepository movimentacoes, QString ownerUid,
                                   Movimentacao::Pedido pedido, const AppLocalizations &l);
};

} // namespace vindral
