/*
 * Opens the stage dialogs through the dialog host and turns their answers into plain C++ values.
 * Each dialog coroutine hands a module file its starting properties and waits until it closes; the
 * new and edit dialogs share one file and one reader, lerResposta. Without a dialog host they end
 * at once, with the same result as a dialog left without an answer. The class holds no state, and
 * detalhes only formats a stage as text for the read-only dialog.
 */
#include "screens/obra_hub/CronogramaActions.h"

#include "core/ModuleFiles.h"
#include "domain/obras/Etapa.h"
#include "shell/DialogHost.h"
#include "utils/CurrencyHelper.h"

#include <QJSValue>

namespace vindral {

QUrl CronogramaActions::modalEtapaUrl()
{
    return moduleUrl(u"screens/cronograma/ModalEtapa.qml");
}

QUrl CronogramaActions::modalExclusaoUrl()
{
    return moduleUrl(u"screens/cronograma/ModalExclusaoEtapa.qml");
}

QUrl CronogramaActions::modalDetalhesUrl()
{
    return moduleUrl(u"screens/cronograma/ModalDetalhesEtapa.qml");
}

QVariant CronogramaActions::respostaNormal(const QVariant &resposta)
{
    // Only a wrapped QJSValue needs converting; the exact type tests made on an answer would not
    // see through the wrapper. Other values pass through unchanged.
    if (resposta.metaType() == QMetaType::fromType<QJSValue>())
        return resposta.value<QJSValue>().toVariant();
    return resposta;
}

std::optional<CronogramaActions::EtapaEditada> CronogramaActions::lerResposta(const QVariant &dado)
{
    const QVariant resposta = respostaNormal(dado);
    // A dialog closed without an answer gives an empty variant, whose type also differs from
    // Etapa, so it ends here like a wrong type.
    if (resposta.metaType() != QMetaType::fromType<Etapa>())
        return std::nullopt;
    const Etapa etapa = resposta.value<Etapa>();
    // Only these fields are taken over. The completion, the weight and the last measurement date
    // in the answered stage are dropped, so a dialog cannot change them.
    EtapaEditada e;
    e.nome = etapa.nomeOuVazio().trimmed();
    e.valorOrcado = etapa.valorOrcado;
    e.subEtapas = etapa.subEtapas;
    e.dataInicio = etapa.dataInicio.valor;
    e.dataFim = etapa.dataFim.valor;
    e.microgerenciamento = etapa.microgerenciamento;
    return e;
}

QCoro::Task<std::optional<CronogramaActions::EtapaEditada>> CronogramaActions::mostrarDialogoNovaEtapa(DialogHost *dialogs,
                                                                                                      double saldo)
{
    if (!dialogs)
        co_return std::nullopt;
    // Neither a click outside nor Escape closes it: leaving goes through its own exit check.
    auto dialogo = dialogs->open(modalEtapaUrl(), {{QStringLiteral("saldo"), saldo}}, DialogHost::Modal, false);
    const QVariant resposta = co_await dialogo;
    co_return lerResposta(resposta);
}

QCoro::Task<std::optional<CronogramaActions::EtapaEditada>>
CronogramaActions::mostrarDialogoEditarEtapa(DialogHost *dialogs, Etapa etapa, double saldo)
{
    if (!dialogs)
        co_return std::nullopt;
    auto dialogo = dialogs->open(modalEtapaUrl(),
                                 {{QStringLiteral("saldo"), saldo}, {QStringLiteral("etapa"), QVariant::fromValue(etapa)}},
                                 DialogHost::Modal, false);
    const QVariant resposta = co_await dialogo;
    co_return lerResposta(resposta);
}

QCoro::Task<bool> CronogramaActions::mostrarDialogoExclusao(DialogHost *dialogs, QString nome)
{
    if (!dialogs)
        co_return false;
    auto dialogo = dialogs->open(modalExclusaoUrl(), {{QStringLiteral("nome"), nome}});
    const QVariant resposta = co_await dialogo;
    // The type is tested as well as the value: toBool() alone would also accept a number 1 or the
    // text "true" as a confirmation.
    co_return resposta.metaType().id() == QMetaType::Bool && resposta.toBool();
}

QCoro::Task<> CronogramaActions::mostrarDialogoDetalhes(DialogHost *dialogs, Etapa etapa)
{
    if (!dialogs)
        co_return;
    auto dialogo = dialogs->open(modalDetalhesUrl(), {{QStringLiteral("etapa"), QVariant::fromValue(etapa)}});
    co_await dialogo;
}

DetalhesEtapa CronogramaActions::detalhes(const QVariant &etapa, const QString &localeName)
{
    return detalhes(etapa.metaType() == QMetaType::fromType<Etapa>() ? etapa.value<Etapa>() : Etapa(), localeName);
}

DetalhesEtapa CronogramaActions::detalhes(const Etapa &etapa, const QString &localeName)
{
    // Capital MM is the month in Qt's formats; mm would print the minutes.
    const auto dia = [](const DataEtapa &d) {
        return d.valor ? d.valor->toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    DetalhesEtapa d;
    d.titulo = etapa.nomeOuVazio().toUpper();
    d.investimento = CurrencyHelper::formatterDeLocale(localeName).format(etapa.valorOrcado);
    d.peso = CurrencyHelper::numero(localeName, etapa.peso, 2) + QLatin1Char('%');
    d.inicio = dia(etapa.dataInicio);
    d.fim = dia(etapa.dataFim);
    // Both branches append one element to each list, plain rows with empty texts, so the same
    // index means the same sub-stage in all of them.
    for (const SubEtapa &sub : etapa.subEtapas) {
        const bool ponderada = etapa.microgerenciamento && sub.ehMapa;
        d.subPonderadas.append(ponderada);
        if (ponderada) {
            const QString a = dia(sub.dataInicio);
            const QString b = dia(sub.dataFim);
            d.subTextos.append(sub.nomeOuVazio());
            d.subPesos.append(Etapa::numeroCurto(sub.peso) + QLatin1Char('%'));
            d.subDatas.append(a.isEmpty() || b.isEmpty() ? QString() : a + QStringLiteral(" até ") + b);
        } else {
            // A weighted sub-stage left in a stage that is not micromanaged comes here too; it has
            // no plain line to show, so its row stays empty.
            d.subTextos.append(sub.ehMapa ? QString() : sub.texto);
            d.subPesos.append(QString());
            d.subDatas.append(QString());
        }
    }
    return d;
}

} // namespace vindral

#include "moc_CronogramaActions.cpp"
