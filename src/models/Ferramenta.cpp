/*
 * Reads tool maps with tolerant defaults and turns a requested movement into two maps: the tool's
 * changed keys and a log entry. The status and balance readers feed opcoes(), which lists what the
 * tool's state allows. registrar() reads the tool inside a transaction, checks the request against
 * that list and the balance, and then has calcular() build what is written. calcular() does not
 * check the request itself, so that order matters.
 */
#include "models/Ferramenta.h"

#include "backend/BackendError.h"
#include "backend/docdb/Database.h"
#include "backend/docdb/FieldValue.h"
#include "l10n/AppLocalizations.h"
#include "models/TextoDe.h"

#include <algorithm>

namespace vindral {

namespace {

// An explicit null, which stays in a map as a present key, unlike an invalid QVariant, which is
// what value() returns for an absent one.
QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

// Converts through double, so 2.9 becomes 2 and numeric text such as "3" counts too. Absent, null
// or unparsable values give `padrao`.
qint64 inteiro(const QVariant &v, qint64 padrao)
{
    if (!v.isValid() || v.isNull())
        return padrao;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? qint64(d) : padrao;
}

// The allocations with `quantidade` taken from the project's units; an entry at 0 or below goes.
QVariantMap subtrair(QVariantMap alocacoes, const QString &obraId, qint64 quantidade)
{
    if (obraId.isEmpty())
        return alocacoes;
    // A project without an entry counts as 0 units. Taking 2 from 5 stores 3; taking 2 from 2
    // removes the key, which is what lets calcular() see from an empty map that no project holds
    // units.
    const qint64 resto = inteiro(alocacoes.value(obraId), 0) - quantidade;
    if (resto <= 0)
        alocacoes.remove(obraId);
    else
        alocacoes.insert(obraId, resto);
    return alocacoes;
}

QVariant origemOuNulo(const QString &obraOrigem)
{
    return obraOrigem.isEmpty() ? nulo() : QVariant(obraOrigem);
}

QString comUsuario(const QString &texto, const QString &usuario)
{
    return texto + QStringLiteral(" (") + usuario + QLatin1Char(')');
}

} // namespace

QString Ferramenta::colecao(const QString &ownerUid)
{
    return QStringLiteral("usuarios/%1/almoxarifado").arg(ownerUid);
}

QString Ferramenta::colecaoMovimentacoes(const QString &ownerUid)
{
    return QStringLiteral("usuarios/%1/movimentacoes_almoxarifado").arg(ownerUid);
}

bool Ferramenta::emUso(const QString &status, const AppLocalizations &l)
{
    return status == EmUsoPt || status == l.inUseStatus();
}

bool Ferramenta::emManutencao(const QString &status, const AppLocalizations &l)
{
    return status == ManutencaoPt || status == l.maintenanceStatus();
}

QString Ferramenta::corStatus(const QVariant &status, const AppLocalizations &l)
{
    const QString s = textoDe(status);
    if (emUso(s, l))
        return QStringLiteral("ambar");
    if (emManutencao(s, l))
        return QStringLiteral("vermelho");
    return QStringLiteral("verde");
}

QString Ferramenta::dataCurta(const QVariant &valor)
{
    if (valor.metaType().id() != QMetaType::QDateTime)
        return {};
    return valor.toDateTime().toLocalTime().toString(QStringLiteral("dd/MM/yy HH:mm"));
}

Ferramenta::Estado Ferramenta::estado(const QVariantMap &tool, const AppLocalizations &l)
{
    const QString status = textoDe(tool.value(Chave::status));
    if (emUso(status, l))
        return Estado::EmUso;
    if (emManutencao(status, l))
        return Estado::Manutencao;
    return Estado::Disponivel;
}

bool Ferramenta::lote(const QVariantMap &tool)
{
    return tool.value(Chave::tipoControle).toString() == Livre;
}

qint64 Ferramenta::quantidadeTotal(const QVariantMap &tool)
{
    return inteiro(tool.value(Chave::quantidadeTotal), 1);
}

QVariantMap Ferramenta::alocacoes(const QVariantMap &tool)
{
    return tool.value(Chave::alocacoes).toMap();
}

// An unreadable quantity adds 0 instead of spoiling the sum.
qint64 Ferramenta::emUsoNasObras(const QVariantMap &tool)
{
    qint64 soma = 0;
    const QVariantMap a = alocacoes(tool);
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        soma += inteiro(it.value(), 0);
    return soma;
}

qint64 Ferramenta::disponivelCentral(const QVariantMap &tool)
{
    // A total of 10 with 4 and 3 units at projects leaves 3. Allocations above the total give 0.
    return std::max<qint64>(0, quantidadeTotal(tool) - emUsoNasObras(tool));
}

qint64 Ferramenta::naObra(const QVariantMap &tool, const QString &obraId)
{
    return inteiro(alocacoes(tool).value(obraId), 0);
}

QString Ferramenta::obraDaFerramenta(const QVariantMap &tool)
{
    return textoDe(tool.value(Chave::obraId));
}

bool Ferramenta::estaNaObra(const QVariantMap &tool, const QString &obraId)
{
    // Without this test an empty id would match a unit tool that has no project, since its
    // `obra_id` also reads as empty text.
    if (obraId.isEmpty())
        return false;
    // A batch is judged by its allocations alone: calcular() writes `obra_id` on unit tools and
    // leaves it untouched on batches.
    if (lote(tool))
        return naObra(tool, obraId) > 0;
    return obraDaFerramenta(tool) == obraId;
}

QString Ferramenta::nome(const QVariantMap &tool, const AppLocalizations &l)
{
    const QVariant v = tool.value(Chave::nome);
    // Only an absent or null name takes the default; an empty stored name is returned as it is.
    return v.isValid() && !v.isNull() ? v.toString() : l.defaultToolName();
}

qint64 Movimentacao::disponivel(const QVariantMap &tool, const QString &obraOrigem)
{
    // A unit tool gives 1 even when lent or in maintenance; its state limits movements through
    // opcoes(), not through this number.
    if (!Ferramenta::lote(tool))
        return 1;
    // With a total of 10 and allocations a: 4, b: 3, an empty origin gives 3 and origin a gives 4.
    const qint64 n = obraOrigem.isEmpty() ? Ferramenta::quantidadeTotal(tool) - Ferramenta::emUsoNasObras(tool)
                                          : Ferramenta::naObra(tool, obraOrigem);
    return std::max<qint64>(0, n);
}

QList<Movimentacao::Opcao> Movimentacao::opcoes(const QVariantMap &tool, const QString &obraOrigem,
                                                const AppLocalizations &l)
{
    if (tool.isEmpty())
        return {};
    const bool site = !obraOrigem.isEmpty();
    if (Ferramenta::lote(tool)) {
        // Tested before the choice between site and central store, so a batch with no units in
        // this context offers no real action.
        if (disponivel(tool, obraOrigem) < 1)
            return {{QString(), l.moveOptNoBalance()}};
        if (site)
            return {{DevolverCentral, l.moveOptReturnCentral()}, {Baixa, l.moveOptLostBroken()}};
        return {{EnviarObra, l.moveOptSendLot()}, {Baixa, l.moveOptLostBrokenCentral()}};
    }
    const QString status = textoDe(tool.value(Ferramenta::Chave::status));
    if (site) {
        // A status stored as "In Use" also leads to check-in here, whatever the reader's language.
        if (status == Ferramenta::EmUsoPt || status == QLatin1String("In Use") || status == l.inUseStatus())
            return {{Receber, l.moveOptCheckin()}};
        if (Ferramenta::emManutencao(status, l))
            return {{RetornarObra, l.moveOptReturnSite()}, {DevolverCentral, l.moveOptReturnCentral()}};
        // Any other status, including none, is treated as available at the site.
        return {{Emprestar, l.moveOptCheckout()}, {DevolverCentral, l.moveOptReturnStock()}, {Manutencao, l.moveOptMaintenance()}};
    }
    // At the central store, a tool in maintenance can only be returned to stock, which calcular()
    // writes as available with no project.
    if (status == Ferramenta::ManutencaoPt || status == QLatin1String("Maintenance") || status == l.maintenanceStatus())
        return {{DevolverCentral, l.moveOptReturnStockFixed()}};
    if (Ferramenta::emUso(status, l))
        return {{Receber, l.moveOptCheckin()}};
    return {{EnviarObra, l.moveOptSendToSite()}, {Manutencao, l.moveOptMaintenance()}};
}

// The control mode picks the set of branches, then the action picks one. Each branch adds only the
// tool keys that change and overrides the log defaults set first: the acting user as responsible
// and the origin as project. An action that its mode has no branch for changes nothing on the tool
// but the update time.
Movimentacao::Escrita Movimentacao::calcular(const QVariantMap &tool, const Pedido &p, const AppLocalizations &l)
{
    using K = Ferramenta::Chave;
    QVariantMap ferramenta;
    QString status;
    QString destino;
    QString responsavel = p.usuario;
    QVariant obra = origemOuNulo(p.obraOrigem);
    // Absent, null and empty names all become the default site label, so the log's destination has
    // a text to show.
    const QString nomeDestino = p.destinoNome.isValid() && !p.destinoNome.isNull() && !p.destinoNome.toString().isEmpty()
                                    ? p.destinoNome.toString()
                                    : l.defaultSiteLabel();

    if (Ferramenta::lote(tool)) {
        const QVariantMap alocacoes = Ferramenta::alocacoes(tool);
        if (p.acao == EnviarObra) {
            QVariantMap novas = alocacoes;
            // Adds to what the destination already holds: 4 there and 3 sent stores 7. The map
            // written carries the units of every project, so it has to start from the tool as
            // stored now.
            novas.insert(p.destinoId, inteiro(alocacoes.value(p.destinoId), 0) + p.quantidade);
            ferramenta.insert(K::alocacoes, novas);
            ferramenta.insert(K::localAtual, l.logStatusDistributed());
            status = l.logStatusLotSent(p.quantidade);
            destino = nomeDestino;
            responsavel = comUsuario(l.logResponsibleLotTransfer(), p.usuario);
            // The log entry is filed under the receiving project instead of the origin.
            obra = p.destinoId;
        } else if (p.acao == DevolverCentral) {
            const QVariantMap novas = subtrair(alocacoes, p.obraOrigem, p.quantidade);
            ferramenta.insert(K::alocacoes, novas);
            // The "distributed" location text is replaced only when the last allocation is gone;
            // while a project still holds units it stays.
            if (novas.isEmpty())
                ferramenta.insert(K::localAtual, Ferramenta::Central);
            status = l.logStatusLotReturned(p.quantidade);
            destino = Ferramenta::Central;
            responsavel = comUsuario(l.logResponsibleLotTransfer(), p.usuario);
        } else if (p.acao == Baixa) {
            // Lost units leave the total and, when lost at a project, its allocation too, so the
            // central balance does not move: 10 in total with 4 at the site, 3 lost there, gives 7
            // and 1, still 6 central. Lost at the central store, the same 3 cut the central
            // balance from 6 to 3.
            ferramenta.insert(K::quantidadeTotal, std::max<qint64>(0, Ferramenta::quantidadeTotal(tool) - p.quantidade));
            if (!p.obraOrigem.isEmpty())
                ferramenta.insert(K::alocacoes, subtrair(alocacoes, p.obraOrigem, p.quantidade));
            status = l.logStatusWriteOff(p.quantidade);
            destino = l.logDestinationWriteOff();
            responsavel = comUsuario(l.logResponsibleLossDefect(), p.usuario);
        }
    } else {
        const QString disponivelTexto = l.toolStatusAvailable();
        if (p.acao == EnviarObra) {
            ferramenta.insert(K::status, disponivelTexto);
            // The tool keeps the destination's name as stored, or null when there is none; the
            // fallback label goes to the log only.
            ferramenta.insert(K::localAtual, p.destinoNome.isValid() ? p.destinoNome : nulo());
            ferramenta.insert(K::obraId, p.destinoId);
            status = l.logStatusSentToSite();
            destino = nomeDestino;
            obra = p.destinoId;
        } else if (p.acao == DevolverCentral) {
            ferramenta.insert(K::status, disponivelTexto);
            ferramenta.insert(K::localAtual, Ferramenta::Central);
            // Written as null, not left out: an update without this key would keep the old
            // project, and estaNaObra() would still place the tool there. The log entry still
            // names the origin.
            ferramenta.insert(K::obraId, nulo());
            status = l.logStatusReturnedCentral();
            destino = Ferramenta::Central;
        } else if (p.acao == RetornarObra) {
            // Location and project are not written, so the repaired tool stays at its site; only
            // its status and borrower are reset.
            ferramenta.insert(K::status, disponivelTexto);
            ferramenta.insert(K::responsavel, QString());
            status = l.logStatusReturnedRepair();
            destino = l.logDestinationSiteStock();
            responsavel = comUsuario(l.logResponsibleMaintenanceCheckin(), p.usuario);
        } else if (p.acao == Emprestar) {
            // The tool stores the borrower alone, while the log text names both borrower and
            // acting user. The project is left as it is, so the tool still belongs to the site.
            ferramenta.insert(K::status, l.inUseStatus());
            ferramenta.insert(K::responsavel, p.responsavel);
            status = l.inUseStatus();
            destino = l.logDestinationInUseAtSite();
            responsavel = l.moveOptCheckout() + QStringLiteral(": ") + p.responsavel + QStringLiteral(" (") + p.usuario
                          + QLatin1Char(')');
        } else if (p.acao == Receber) {
            // The borrower is cleared whatever the condition. Only CondicaoDefeito leads to
            // maintenance; any other value, even an empty one, counts as returned in working
            // order.
            ferramenta.insert(K::responsavel, QString());
            if (p.condicao == CondicaoDefeito) {
                ferramenta.insert(K::status, l.maintenanceStatus());
                status = l.logStatusDefect();
                destino = l.logDestinationMaintenance();
                responsavel = comUsuario(l.logResponsibleReturnedBroken(), p.usuario);
            } else {
                ferramenta.insert(K::status, disponivelTexto);
                status = l.logStatusReturnedOk();
                destino = l.logDestinationAvailableAtSite();
                responsavel = comUsuario(l.logResponsibleCheckinDone(), p.usuario);
            }
        } else if (p.acao == Manutencao) {
            // The project is not written, so a tool sent to maintenance from a site stays tied to
            // it and can later come back through RetornarObra.
            ferramenta.insert(K::status, l.maintenanceStatus());
            status = l.maintenanceStatus();
            destino = l.maintenanceStatus();
        }
    }
    ferramenta.insert(K::atualizadoEm, docdb::FieldValue::serverTimestamp());

    // Entries carry the same keys for every action; a missing project or photo is stored as null
    // rather than left out.
    const QVariantMap log{
        {Chave::ferramentaId, p.ferramentaId},
        {Chave::nomeFerramenta, p.nomeFerramenta},
        {Chave::status, status},
        {Chave::localDestino, destino},
        {Chave::obraId, obra},
        {Chave::responsavel, responsavel},
        {Chave::justificativa, p.justificativa},
        {Chave::fotoComprovanteUrl, p.fotoUrl.isValid() ? p.fotoUrl : nulo()},
        {Chave::dataMovimentacao, docdb::FieldValue::serverTimestamp()},
    };
    return {ferramenta, log};
}

// The store, owner and request are taken by value, so they live in the coroutine's frame across
// suspensions. `l` is only referenced and must outlive the awaited task.
QCoro::Task<> Movimentacao::registrar(docdb::Database db, QString ownerUid, Pedido pedido, const AppLocalizations &l)
{
    const docdb::DocumentReference ref = db.collection(Ferramenta::colecao(ownerUid)).doc(pedido.ferramentaId);
    // Chosen before the transaction, so its body writes to this one log document however often it
    // is run.
    const docdb::DocumentReference log = db.collection(Ferramenta::colecaoMovimentacoes(ownerUid)).doc();
    const AppLocalizations *textos = &l;
    // Captured by reference only (they live in this frame until the transaction ends): g++ 12
    // destroys the captures of a temporary coroutine lambda twice.
    auto transacao = db.runTransaction([&ref, &log, &pedido, textos](docdb::Transaction &tx) -> QCoro::Task<> {
        // Read through the transaction, so the checks and the new quantities both rest on the same
        // stored state.
        const docdb::DocumentSnapshot snap = co_await tx.get(ref);
        if (!snap.exists())
            throw BackendError(QStringLiteral("not-found"), QStringLiteral("Ferramenta não encontrada."));
        const QVariantMap tool = snap.data();
        // What the tool allows now, not what it allowed when the dialog read it.
        const QList<Opcao> oferecidas = opcoes(tool, pedido.obraOrigem, *textos);
        // The test for an empty value matters: the "no balance" entry has an empty action, which a
        // request with no action would otherwise match.
        const bool oferecida = std::any_of(oferecidas.cbegin(), oferecidas.cend(),
                                           [&](const Opcao &o) { return !o.valor.isEmpty() && o.valor == pedido.acao; });
        // The quantity is bounded for batches only, as calcular() does not use it for a unit tool.
        // With 3 units left, 1 to 3 pass while 0 and 4 are refused. The throw comes before both
        // writes, so a refused movement records nothing.
        if (!oferecida
            || (Ferramenta::lote(tool)
                && (pedido.quantidade < 1 || pedido.quantidade > disponivel(tool, pedido.obraOrigem))))
            throw Recusada(textos->moveOptNoBalance());
        const Escrita escrita = calcular(tool, pedido, *textos);
        tx.set(log, escrita.log);
        tx.update(ref, escrita.ferramenta);
    });
    co_await transacao;
}

} // namespace vindral
