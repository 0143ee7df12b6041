/*
 * Takes the monthly business figures over HTTPS, checks them and stores them under the server's
 * current month. The method and the caller's rights are tested before the body is read, and all
 * the figures are checked before the history is touched, so a refused request writes nothing.
 * Refusals are thrown as BackendError. The history is reached with the backend's own rights, which
 * makes the caller check here the gate to it.
 */
#include "functions/AdminBiFunctions.h"

#include "backend/AccessRules.h"
#include "backend/Backend.h"
#include "backend/BackendError.h"
#include "core/Clock.h"
#include "domain/DataContext.h"
#include "domain/RecordCodec.h"
#include "domain/bi/BiHistoricoRepository.h"

#include <QJsonObject>
#include <QLoggingCategory>

#include <cmath>

namespace vindral {

Q_LOGGING_CATEGORY(lcAdminBiFunctions, "vindral.admin.bi.backend")

namespace {

BackendError pedidoInvalido(const QString &texto)
{
    return BackendError(QStringLiteral("invalid-argument"), texto);
}

double figura(const QVariantMap &dados, const QString &chave)
{
    const QVariant v = dados.value(chave);
    const int tipo = v.metaType().id();
    if (tipo != QMetaType::Double && tipo != QMetaType::LongLong && tipo != QMetaType::Int)
        throw pedidoInvalido(QStringLiteral("O valor de %1 não é um número.").arg(chave));
    const double numero = v.toDouble();
    if (!std::isfinite(numero))
        throw pedidoInvalido(QStringLiteral("O valor de %1 não é um número.").arg(chave));
    return numero;
}

QCoro::Task<HttpResponse> atualizarHistorico(Backend *backend, Clock *clock, Identity caller, HttpsFunctionRequest request)
{
    if (request.method != "POST")
        throw pedidoInvalido(QStringLiteral("Use POST."));
    if (!access::isSuperAdmin(caller, backend->accessPolicy())) {
        qCWarning(lcAdminBiFunctions).noquote() << "🛡️ Histórico de BI recusado:" << caller.uid;
        throw BackendError(QStringLiteral("permission-denied"), QStringLiteral("Somente o administrador grava o histórico."));
    }
    // A body or "data" that is not an object becomes an empty map, so such a request fails at the
    // first figure, mrr_bruto.
    const QVariantMap dados = request.body.toMap().value(QStringLiteral("data")).toMap();
    const auto C = [](const char *chave) { return records::key<MesBi>(chave); };
    MesBi mes;
    mes.mrrBruto = figura(dados, C("mrr_bruto"));
    mes.mrrLiquido = figura(dados, C("mrr_liquido"));
    mes.custosOperacionais = figura(dados, C("custos_operacionais"));
    mes.lucroLiquido = figura(dados, C("lucro_liquido"));
    const double assinantes = figura(dados, C("assinantes_ativos"));
    // 12.0 passes and 12.5 does not. The upper bound keeps the cast to qint64 in range and stays
    // below 2^53, up to which a double holds every whole number exactly.
    if (assinantes < 0 || assinantes != std::floor(assinantes) || assinantes > 1e15)
        throw pedidoInvalido(QStringLiteral("O número de assinantes não é válido."));
    mes.assinantesAtivos = qint64(assinantes);
    // An absent "override" means true, so a plain request replaces the month; a value that is not
    // a boolean is refused rather than converted.
    const QVariant sobrescrever = dados.value(QStringLiteral("override"), true);
    if (sobrescrever.metaType().id() != QMetaType::Bool)
        throw pedidoInvalido(QStringLiteral("O valor de override não é válido."));

    // The operator's month: the server's local calendar.
    const QDate hoje = clock->now().toLocalTime().date();
    // Key and label come from the same date, so they cannot name different months. On a server at
    // UTC-3, 2024-03-01 01:00 UTC still counts as "2024-02".
    mes.chaveMes = MesBi::chaveDoMes(hoje);
    mes.mesAno = MesBi::rotuloDoMes(hoje);

    const BiHistoricoRepository historico(DataContext::withBackendRights(*backend));
    QString status = QStringLiteral("gravado");
    bool gravar = sobrescrever.toBool();
    // The stored month is looked up only when override is false. If it exists, nothing is written
    // and the status becomes "mantido"; otherwise the write goes ahead as "gravado".
    if (!gravar) {
        auto leitura = historico.mes(mes.chaveMes);
        gravar = !(co_await leitura).has_value();
        if (!gravar)
            status = QStringLiteral("mantido");
    }
    if (gravar) {
        auto escrita = historico.gravar(mes);
        co_await escrita;
        qCInfo(lcAdminBiFunctions).noquote() << "Histórico de BI gravado:" << mes.chaveMes;
    }
    co_return HttpResponse::json(QJsonObject{{QStringLiteral("result"), QJsonObject{{QStringLiteral("status"), status},
                                                                                    {C("chave_mes"), mes.chaveMes},
                                                                                    {C("mes_ano"), mes.mesAno}}}});
}

} // namespace

void AdminBiFunctions::registerOn(Backend &backend)
{
    FunctionRegistry &registry = backend.functions();
    // A second call leaves the first registration in place.
    if (registry.hasHttps(AtualizarHistorico))
        return;
    // The handler keeps plain pointers to the backend and its clock, so both must outlive every
    // call made through the registry.
    Backend *b = &backend;
    Clock *clock = &backend.clock();
    registry.addHttps(AtualizarHistorico, [b, clock](Identity caller, HttpsFunctionRequest request) {
        return atualizarHistorico(b, clock, std::move(caller), std::move(request));
    });
}

} // namespace vindral
