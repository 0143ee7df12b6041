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
    if (resposta.metaType() == QMetaType::fromType<QJSValue>())
        return resposta.value<QJSValue>().toVariant();
    return resposta;
}

std::optional<CronogramaActions::EtapaEditada> CronogramaActions::lerResposta(const QVariant &dado)
{
    const QVariant resposta = respostaNormal(dado);
    if (resposta.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap m = resposta.toMap();
    if (!m.contains(Etapa::Chave::nome))
        return std::nullopt;
    EtapaEditada e;
    e.nome = m.value(Etapa::Chave::nome).toString().trimmed();
    e.valorOrcado = Etapa::numero(m, Etapa::Chave::valorOrcado);
    e.subEtapas = Etapa::subEtapas(m);
    e.dataInicio = Etapa::lerData(m.value(Etapa::Chave::dataInicio));
    e.dataFim = Etapa::lerData(m.value(Etapa::Chave::dataFim));
    e.microgerenciamento = Etapa::micro(m);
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
CronogramaActions::mostrarDialogoEditarEtapa(DialogHost *dialogs, QVariantMap etapa, double saldo)
{
    if (!dialogs)
        co_return std::nullopt;
    auto dialogo = dialogs->open(modalEtapaUrl(), {{QStringLiteral("saldo"), saldo}, {QStringLiteral("etapa"), etapa}},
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
    co_return resposta.metaType().id() == QMetaType::Bool && resposta.toBool();
}

QCoro::Task<> CronogramaActions::mostrarDialogoDetalhes(DialogHost *dialogs, QVariantMap etapa)
{
    if (!dialogs)
        co_return;
    auto dialogo = dialogs->open(modalDetalhesUrl(), {{QStringLiteral("etapa"), etapa}});
    co_await dialogo;
}

QVariantMap CronogramaActions::detalhes(const QVariantMap &etapa, const QString &localeName)
{
    const auto dia = [](const QVariant &v) {
        const std::optional<QDateTime> d = Etapa::lerData(v);
        return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    const QVariant nome = etapa.value(Etapa::Chave::nome);
    const bool micro = Etapa::micro(etapa);
    QVariantList subs;
    for (const QVariant &sub : Etapa::subEtapas(etapa)) {
        if (micro && Etapa::ehMapa(sub)) {
            const QVariantMap s = sub.toMap();
            const QString a = dia(s.value(Etapa::Chave::dataInicio));
            const QString b = dia(s.value(Etapa::Chave::dataFim));
            const QVariant nomeSub = s.value(Etapa::Chave::nome);
            subs.append(QVariantMap{
                {QStringLiteral("ponderada"), true},
                {QStringLiteral("texto"), nomeSub.isNull() ? QString() : nomeSub.toString()},
                {QStringLiteral("peso"), Etapa::numeroCurto(Etapa::numero(s, Etapa::Chave::peso)) + QLatin1Char('%')},
                {QStringLiteral("datas"), a.isEmpty() || b.isEmpty() ? QString() : a + QStringLiteral(" até ") + b},
            });
        } else {
            subs.append(QVariantMap{{QStringLiteral("ponderada"), false},
                                    {QStringLiteral("texto"), Etapa::ehMapa(sub) ? QString() : sub.toString()}});
        }
    }
    return {
        {QStringLiteral("titulo"), (nome.isNull() ? QString() : nome.toString()).toUpper()},
        {QStringLiteral("investimento"),
         CurrencyHelper::formatterDeLocale(localeName).format(Etapa::numero(etapa, Etapa::Chave::valorOrcado))},
        {QStringLiteral("peso"), QString::number(Etapa::numero(etapa, Etapa::Chave::peso), 'f', 2) + QLatin1Char('%')},
        {QStringLiteral("inicio"), dia(etapa.value(Etapa::Chave::dataInicio))},
        {QStringLiteral("fim"), dia(etapa.value(Etapa::Chave::dataFim))},
        {QStringLiteral("subEtapas"), subs},
    };
}

QString CronogramaActions::dataParaTexto(const QVariant &valor)
{
    const std::optional<QDateTime> d = Etapa::lerData(valor);
    return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("-");
}

} // namespace vindral

#include "moc_CronogramaActions.cpp"
