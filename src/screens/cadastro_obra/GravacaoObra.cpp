/*
 * Turns a form request into database writes, one path for a new project and one for an edit. Both
 * go through gravarComLimite, which tells a slow write from a failed one: slow counts as done,
 * failed throws to the caller. The stage rescale is the exception, as it handles its own errors so
 * that the edit continues without it.
 */
#include "screens/cadastro_obra/GravacaoObra.h"

#include "core/Clock.h"
#include "core/Timeout.h"
#include "domain/DataContext.h"
#include "domain/obras/Etapa.h"
#include "domain/obras/ObrasRepository.h"
#include "screens/cadastro_obra/CadastroObraRegras.h"
#include "services/ErrorMessage.h"
#include "shell/AppServices.h"

#include <QLoggingCategory>

#include <cmath>
#include <stdexcept>

namespace vindral::gravacaoobra {

Q_LOGGING_CATEGORY(lcGravacaoObra, "vindral.projects.registration")

namespace {

// Rescales the stored stages of the project to x; a failure is logged and ignored.
QCoro::Task<> reescalarEtapasArmazenadas(std::shared_ptr<const AppServices> s, QString obraId, double x)
{
    try {
        // The read and the write get the project write's time limit, so that an edit offline
        // never waits longer than that for them.
        const ObrasRepository obras(s->data);
        auto leitura = withTimeout(*s->clock, obras.read(obraId), LimiteMs);
        const std::optional<std::optional<Obra>> lido = co_await leitura;
        // The outer optional is empty when the read timed out, which is logged as an error; the
        // inner one is empty when there is no such project, which ends quietly.
        if (!lido)
            throw std::runtime_error("leitura sem resposta");
        if (!*lido)
            co_return;
        const std::optional<QVariantList> novas = cadastroregras::reescalarEtapas(Etapa::documentoDe((**lido).etapas()), x);
        if (!novas)
            co_return;
        auto escrita = gravarComLimite(*s->clock, obras.update(obraId, ObraPatch::reescalaEtapas(*novas)), LimiteMs,
                                       QStringLiteral("stage rescale"));
        co_await escrita;
    } catch (const std::exception &e) {
        qCWarning(lcGravacaoObra).noquote() << QStringLiteral("Erro ao recalcular etapas: ") + errorMessage(e);
    }
}

} // namespace

QCoro::Task<> gravarComLimite(Clock &clock, QCoro::Task<> escrita, qint64 limiteMs, QString oQue)
{
    auto limitada = withTimeout(clock, std::move(escrita), limiteMs);
    // False means the limit passed, which is only logged. An exception thrown by the write within
    // the limit passes through to the caller.
    if (!co_await limitada)
        qCInfo(lcGravacaoObra).noquote() << oQue << "still pending after" << limiteMs << "ms: counted as done";
}

QCoro::Task<Resultado> gravar(std::shared_ptr<const AppServices> s, Pedido pedido)
{
    if (!s || !s->data || !s->data->available())
        throw std::runtime_error("backend indisponível");
    const ObrasRepository obras(s->data);
    const bool nova = pedido.obraId.isEmpty();
    // The id of a new project is taken before the write, so the result can carry it even if the
    // write is still pending.
    const QString id = nova ? obras.newId() : pedido.obraId;
    const double valor = pedido.dados.valorContrato;
    const QVariantList etapas = pedido.etapasPadrao ? cadastroregras::etapasPadrao(valor) : QVariantList();
    const QString tipoOrcamento = pedido.etapasPadrao ? Obra::OrcamentoPadrao : Obra::OrcamentoLivre;
    docdb::Fields escrito;
    if (nova) {
        const Obra obra = Obra::nova(id, pedido.uid, pedido.dados, etapas, tipoOrcamento);
        escrito = obra.toDocument();
        auto escrita = gravarComLimite(*s->clock, obras.create(obra), LimiteMs, QStringLiteral("project create"));
        co_await escrita;
    } else {
        // An edit writes the basic data only: the stages, the owner keys and what the creation
        // wrote stay as they are.
        const ObraPatch atualizacao = ObraPatch::dadosBasicos(pedido.dados);
        escrito = ObraPatch(atualizacao).donos(pedido.uid).tipoOrcamento(tipoOrcamento).toDocument();
        // Differences up to about a cent count as unchanged: 1000.00 to 1000.004 skips the
        // rescale, 1000.00 to 1200.00 runs it.
        if (std::abs(valor - pedido.valorInicial) > 0.01) {
            auto reescala = reescalarEtapasArmazenadas(s, id, valor);
            // Awaited before the basic data is written; since it catches its own failures, the
            // edit below is written either way.
            co_await reescala;
        }
        auto escrita = gravarComLimite(*s->clock, obras.update(id, atualizacao), LimiteMs, QStringLiteral("project edit"));
        co_await escrita;
    }
    co_return Resultado{id, escrito};
}

} // namespace vindral::gravacaoobra
