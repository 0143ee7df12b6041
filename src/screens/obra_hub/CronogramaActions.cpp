#include "screens/obra_hub/CronogramaActions.h"

#include "core/ModuleFiles.h"
#include "models/Obra.h"
#include "services/DialogHost.h"

#include <QDate>
#include <QJSValue>

#include <cmath>

namespace vindral {

namespace {

std::optional<QDateTime> dataDoCampo(const QVariant &valor)
{
    const QDate dia = QDate::fromString(valor.toString(), Qt::ISODate);
    if (!dia.isValid())
        return std::nullopt;
    return Obra::meiaNoiteLocal(dia);
}

} // namespace

QUrl CronogramaActions::modalEtapaUrl()
{
    return moduleUrl(u"screens/obra_hub/tabs/ModalEtapa.qml");
}

QUrl CronogramaActions::modalExclusaoUrl()
{
    return moduleUrl(u"screens/obra_hub/tabs/ModalExclusaoEtapa.qml");
}

QUrl CronogramaActions::modalDetalhesUrl()
{
    return moduleUrl(u"screens/obra_hub/tabs/ModalDetalhesEtapa.qml");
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
    EtapaEditada e;
    e.nome = m.value(QStringLiteral("nome")).toString().trimmed();
    if (e.nome.isEmpty())
        return std::nullopt;
    e.valorOrcado = m.value(QStringLiteral("valor_orcado")).toDouble();
    for (const QVariant &sub : m.value(QStringLiteral("sub_etapas")).toList()) {
        const QString texto = sub.toString().trimmed();
        if (sub.metaType().id() == QMetaType::QVariantMap)
            e.subEtapas.append(sub);
        else if (!texto.isEmpty())
            e.subEtapas.append(texto);
    }
    e.dataInicio = dataDoCampo(m.value(QStringLiteral("data_inicio")));
    e.dataFim = dataDoCampo(m.value(QStringLiteral("data_fim")));
    e.microgerenciamento = m.value(QStringLiteral("microgerenciamento")).toBool();
    return e;
}

QCoro::Task<std::optional<CronogramaActions::EtapaEditada>> CronogramaActions::mostrarDialogoNovaEtapa(DialogHost *dialogs,
                                                                                                      double saldo)
{
    if (!dialogs)
        co_return std::nullopt;
    auto dialogo = dialogs->open(modalEtapaUrl(), {{QStringLiteral("limite"), saldo}});
    const QVariant resposta = co_await dialogo;
    co_return lerResposta(resposta);
}

QCoro::Task<std::optional<CronogramaActions::EtapaEditada>>
CronogramaActions::mostrarDialogoEditarEtapa(DialogHost *dialogs, QVariantMap etapa, double saldo)
{
    if (!dialogs)
        co_return std::nullopt;
    // The stage's own planned value may stay: it is available to it besides the free balance.
    const double limite = saldo + Obra::numero(etapa, QStringLiteral("valor_orcado"));
    auto dialogo = dialogs->open(modalEtapaUrl(), {{QStringLiteral("limite"), limite}, {QStringLiteral("etapa"), etapa}});
    const QVariant resposta = co_await dialogo;
    co_return lerResposta(resposta);
}

QCoro::Task<bool> CronogramaActions::mostrarDialogoExclusao(DialogHost *dialogs, QString nome)
{
    if (!dialogs)
        co_return false;
    auto dialogo = dialogs->open(modalExclusaoUrl(), {{QStringLiteral("nome"), nome}});
    const QVariant resposta = co_await dialogo;
    co_return resposta.toBool();
}

QCoro::Task<> CronogramaActions::mostrarDialogoDetalhes(DialogHost *dialogs, QVariantMap etapa)
{
    if (!dialogs)
        co_return;
    auto dialogo = dialogs->open(modalDetalhesUrl(), {{QStringLiteral("etapa"), etapa}});
    co_await dialogo;
}

QString CronogramaActions::validar(const QString &nome, qint64 valorCentavos, double limite, const QString &inicio,
                                   const QString &fim)
{
    Q_UNUSED(inicio);
    Q_UNUSED(fim);
    if (nome.trimmed().isEmpty())
        return QStringLiteral("registerFieldRequired");
    // Cents against the limit in cents, so that a value equal to the limit passes.
    if (valorCentavos < 0 || valorCentavos > qint64(std::llround(limite * 100.0)))
        return QStringLiteral("scheduleActionLimitReached");
    return {};
}

QString CronogramaActions::dataParaCampo(const QVariant &valor)
{
    const std::optional<QDateTime> data = Obra::data(valor);
    return data ? data->toLocalTime().date().toString(Qt::ISODate) : QString();
}

QString CronogramaActions::dataParaTexto(const QVariant &valor)
{
    const std::optional<QDateTime> data = Obra::data(valor);
    return data ? data->toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("-");
}

} // namespace vindral

#include "moc_CronogramaActions.cpp"
