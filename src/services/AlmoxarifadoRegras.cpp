/*
 * Decides what may be done with a stored tool and turns an accepted movement into a catalogue
 * patch and a log entry. A lot is counted in units per project in `alocacoes`, while a single tool
 * carries one status, place and project, so opcoes and calcular both branch on `lote()` first.
 * registrar is the path that writes: in the repository's callback it runs opcoes again on the tool
 * handed to it, refuses what is no longer offered and passes the rest to calcular. The rules keep
 * no state, so results depend only on the tool, the request and the catalogue.
 */
#include "services/AlmoxarifadoRegras.h"

#include "backend/docdb/FieldValue.h"
#include "domain/DocumentFields.h"
#include "l10n/AppLocalizations.h"

#include <algorithm>

namespace vindral {

namespace {

// The allocations with `quantidade` taken from the project's units; an entry at 0 or below goes.
QMap<QString, qint64> subtrair(QMap<QString, qint64> alocacoes, const QString &obraId, qint64 quantidade)
{
    // An empty project id means the central store, which has no entry in the map, so there is
    // nothing to take away.
    if (obraId.isEmpty())
        return alocacoes;
    const qint64 resto = alocacoes.value(obraId, 0) - quantidade;
    // With 5 units allocated, taking 2 leaves an entry of 3 and taking 5 removes the key. A
    // project without an entry counts as 0, and removing its missing key changes nothing. Keeping
    // no zero entries is what lets calcular read an empty map as "no project holds any".
    if (resto <= 0)
        alocacoes.remove(obraId);
    else
        alocacoes.insert(obraId, resto);
    return alocacoes;
}

QString comUsuario(const QString &texto, const QString &usuario)
{
    return texto + QStringLiteral(" (") + usuario + QLatin1Char(')');
}

} // namespace

bool AlmoxarifadoRegras::emUso(const QString &status, const AppLocalizations &l)
{
    // The status is stored as text in the writer's language, so the fixed Portuguese text is tried
    // beside the reader's own.
    return status == Ferramenta::EmUsoPt || status == l.inUseStatus();
}

bool AlmoxarifadoRegras::emManutencao(const QString &status, const AppLocalizations &l)
{
    return status == Ferramenta::ManutencaoPt || status == l.maintenanceStatus();
}

Ferramenta::Estado AlmoxarifadoRegras::estado(const Ferramenta &tool, const AppLocalizations &l)
{
    return tool.estado(l.inUseStatus(), l.maintenanceStatus());
}

QString AlmoxarifadoRegras::corStatus(const QVariant &status, const AppLocalizations &l)
{
    const QString s = textoDe(status);
    // The match is on the whole text. calcular logs the bare in-use and maintenance texts for a
    // checkout and a maintenance movement, and those are what get their own colours here.
    if (emUso(s, l))
        return QStringLiteral("ambar");
    if (emManutencao(s, l))
        return QStringLiteral("vermelho");
    return QStringLiteral("verde");
}

QString AlmoxarifadoRegras::nome(const Ferramenta &tool, const AppLocalizations &l)
{
    // The default replaces only an absent name; a name stored as an empty string is returned
    // empty.
    return tool.nome.value_or(l.defaultToolName());
}

QList<Movimentacao::Opcao> AlmoxarifadoRegras::opcoes(const Ferramenta *tool, const QString &obraOrigem,
                                                      const AppLocalizations &l)
{
    using M = Movimentacao;
    if (!tool)
        return {};
    const bool site = !obraOrigem.isEmpty();
    if (tool->lote()) {
        // Without balance the single entry has an empty action value: it carries a text to show,
        // and registrar skips it when it looks for the requested action.
        if (M::disponivel(*tool, obraOrigem) < 1)
            return {{QString(), l.moveOptNoBalance()}};
        if (site)
            return {{M::DevolverCentral, l.moveOptReturnCentral()}, {M::Baixa, l.moveOptLostBroken()}};
        return {{M::EnviarObra, l.moveOptSendLot()}, {M::Baixa, l.moveOptLostBrokenCentral()}};
    }
    // An absent status becomes an empty text and so normally ends in the last list of its branch,
    // as an available tool.
    const QString status = tool->status.value_or(QString());
    if (site) {
        // The English literal is accepted too, so a tool checked out by an English-speaking user
        // can be received by a reader of any language.
        if (status == Ferramenta::EmUsoPt || status == QLatin1String("In Use") || status == l.inUseStatus())
            return {{M::Receber, l.moveOptCheckin()}};
        if (emManutencao(status, l))
            return {{M::RetornarObra, l.moveOptReturnSite()}, {M::DevolverCentral, l.moveOptReturnCentral()}};
        return {{M::Emprestar, l.moveOptCheckout()},
                {M::DevolverCentral, l.moveOptReturnStock()},
                {M::Manutencao, l.moveOptMaintenance()}};
    }
    if (status == Ferramenta::ManutencaoPt || status == QLatin1String("Maintenance") || status == l.maintenanceStatus())
        return {{M::DevolverCentral, l.moveOptReturnStockFixed()}};
    if (emUso(status, l))
        return {{M::Receber, l.moveOptCheckin()}};
    return {{M::EnviarObra, l.moveOptSendToSite()}, {M::Manutencao, l.moveOptMaintenance()}};
}

Movimentacao::Escrita AlmoxarifadoRegras::calcular(const Ferramenta &tool, const Movimentacao::Pedido &p,
                                                   const AppLocalizations &l)
{
    using M = Movimentacao;
    FerramentaPatch ferramenta;
    M log;
    // The log starts from the request, and each branch below overrides what differs: a shipment
    // replaces the origin project with the destination, and most branches wrap the user's name in
    // a description.
    log.ferramentaId = p.ferramentaId;
    log.nomeFerramenta = p.nomeFerramenta;
    log.responsavel = p.usuario;
    log.obraId = p.obraOrigem;
    log.justificativa = p.justificativa;
    log.fotoComprovanteUrl = p.fotoUrl;
    // An absent and an empty destination name both fall back to the catalogue's label, so the log
    // does not show a blank place.
    const QString nomeDestino = p.destinoNome && !p.destinoNome->isEmpty() ? *p.destinoNome : l.defaultSiteLabel();

    if (tool.lote()) {
        if (p.acao == M::EnviarObra) {
            QMap<QString, qint64> novas = tool.alocacoes;
            // insert replaces the entry, so the units already there must be added: 3 at the
            // project plus 2 sent gives 5. The total is untouched, because the units only change
            // place.
            novas.insert(p.destinoId, tool.naObra(p.destinoId) + p.quantidade);
            ferramenta.alocacoes(novas).localAtual(l.logStatusDistributed());
            log.status = l.logStatusLotSent(p.quantidade);
            log.localDestino = nomeDestino;
            log.responsavel = comUsuario(l.logResponsibleLotTransfer(), p.usuario);
            log.obraId = p.destinoId;
        } else if (p.acao == M::DevolverCentral) {
            const QMap<QString, qint64> novas = subtrair(tool.alocacoes, p.obraOrigem, p.quantidade);
            ferramenta.alocacoes(novas);
            // The lot counts as being in the central store only when the last project entry is
            // gone; while another project still holds units the patch leaves the place out.
            if (novas.isEmpty())
                ferramenta.localAtual(Ferramenta::Central);
            log.status = l.logStatusLotReturned(p.quantidade);
            log.localDestino = Ferramenta::Central;
            log.responsavel = comUsuario(l.logResponsibleLotTransfer(), p.usuario);
        } else if (p.acao == M::Baixa) {
            // A write-off shrinks the total itself, never below 0. Of 10 units, losing 4 at a
            // project that held 4 gives a total of 6 and drops that project's entry; a loss in the
            // central store lowers the total alone.
            ferramenta.quantidadeTotal(std::max<qint64>(0, tool.quantidadeTotal - p.quantidade));
            if (!p.obraOrigem.isEmpty())
                ferramenta.alocacoes(subtrair(tool.alocacoes, p.obraOrigem, p.quantidade));
            log.status = l.logStatusWriteOff(p.quantidade);
            log.localDestino = l.logDestinationWriteOff();
            log.responsavel = comUsuario(l.logResponsibleLossDefect(), p.usuario);
        }
    } else {
        const QString disponivelTexto = l.toolStatusAvailable();
        if (p.acao == M::EnviarObra) {
            // A single tool arrives at the project as available; it becomes in use only through a
            // later checkout.
            ferramenta.status(disponivelTexto).localAtual(p.destinoNome).obraId(p.destinoId);
            log.status = l.logStatusSentToSite();
            log.localDestino = nomeDestino;
            log.obraId = p.destinoId;
        } else if (p.acao == M::DevolverCentral) {
            ferramenta.status(disponivelTexto).localAtual(Ferramenta::Central).obraId(std::nullopt);
            log.status = l.logStatusReturnedCentral();
            log.localDestino = Ferramenta::Central;
        } else if (p.acao == M::RetornarObra) {
            // Neither place nor project is in this patch, since a repaired tool goes back into the
            // stock of the project it already belongs to. The empty text clears whoever was
            // holding it.
            ferramenta.status(disponivelTexto).responsavel(QString());
            log.status = l.logStatusReturnedRepair();
            log.localDestino = l.logDestinationSiteStock();
            log.responsavel = comUsuario(l.logResponsibleMaintenanceCheckin(), p.usuario);
        } else if (p.acao == M::Emprestar) {
            ferramenta.status(l.inUseStatus()).responsavel(p.responsavel);
            log.status = l.inUseStatus();
            log.localDestino = l.logDestinationInUseAtSite();
            // Two people matter in a checkout: the one who takes the tool, before the brackets,
            // and the user who records it, inside them.
            log.responsavel = l.moveOptCheckout() + QStringLiteral(": ") + p.responsavel + QStringLiteral(" (") + p.usuario
                              + QLatin1Char(')');
        } else if (p.acao == M::Receber) {
            ferramenta.responsavel(QString());
            // Only the defect condition sends the tool to maintenance; any other value, including
            // an empty one, counts as returned in good order.
            if (p.condicao == M::CondicaoDefeito) {
                ferramenta.status(l.maintenanceStatus());
                log.status = l.logStatusDefect();
                log.localDestino = l.logDestinationMaintenance();
                log.responsavel = comUsuario(l.logResponsibleReturnedBroken(), p.usuario);
            } else {
                ferramenta.status(disponivelTexto);
                log.status = l.logStatusReturnedOk();
                log.localDestino = l.logDestinationAvailableAtSite();
                log.responsavel = comUsuario(l.logResponsibleCheckinDone(), p.usuario);
            }
        } else if (p.acao == M::Manutencao) {
            ferramenta.status(l.maintenanceStatus());
            log.status = l.maintenanceStatus();
            log.localDestino = l.maintenanceStatus();
        }
    }
    // An action without a branch would leave a patch with just this stamp and a log without
    // status. registrar prevents that by accepting only actions from opcoes, so a new option there
    // needs a branch here.
    ferramenta.atualizadoAgora();
    return {ferramenta, log};
}

QCoro::Task<> AlmoxarifadoRegras::registrar(MovimentacoesRepository movimentacoes, QString ownerUid,
                                            Movimentacao::Pedido pedido, const AppLocalizations &l)
{
    // The catalogue is held by reference and must outlive the task. The request is a by-value
    // parameter kept in the coroutine frame, so the callback may refer to it while the transaction
    // is awaited.
    const AppLocalizations *textos = &l;
    auto transacao = movimentacoes.registrar(ownerUid, pedido.ferramentaId, [&pedido, textos](const Ferramenta &tool) {
        // What the tool allows now, not what it allowed when the dialog read it.
        const QList<Movimentacao::Opcao> oferecidas = opcoes(&tool, pedido.obraOrigem, *textos);
        const bool oferecida = std::any_of(oferecidas.cbegin(), oferecidas.cend(), [&](const Movimentacao::Opcao &o) {
            // Without the test for an empty value, a request with an empty action would match the
            // "no balance" entry and be accepted.
            return !o.valor.isEmpty() && o.valor == pedido.acao;
        });
        // The quantity matters for lots only: with 3 units at the origin, 1 to 3 pass, while 0 and
        // 4 are refused. Throwing from the callback means no patch or log is returned to write.
        if (!oferecida
            || (tool.lote() && (pedido.quantidade < 1 || pedido.quantidade > Movimentacao::disponivel(tool, pedido.obraOrigem))))
            throw Movimentacao::Recusada(textos->moveOptNoBalance());
        return calcular(tool, pedido, *textos);
    });
    co_await transacao;
}

} // namespace vindral
