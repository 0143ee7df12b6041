#include "screens/area_cliente/TimelineNeonTileState.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "domain/obras/Etapa.h"
#include "domain/obras/ProgressoCronograma.h"
#include "shell/AppContext.h"
#include "widgets/ShowDialog.h"
#include "shell/DialogHost.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace vindral {

namespace {

bool nulo(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

QString nomeDaEtapa(const QVariantMap &etapa, const AppLocalizations &t)
{
    const QVariant n = etapa.value(Etapa::Chave::nome);
    const QString nome = nulo(n) ? QString() : n.toString();
    return nome.isEmpty() ? t.timelinePhaseUnnamed() : nome;
}

} // namespace

TimelineNeonTileState::TimelineNeonTileState(QObject *parent)
    : QObject(parent)
{
}

AppContext *TimelineNeonTileState::app() const
{
    return m_app;
}

void TimelineNeonTileState::setApp(AppContext *app)
{
    if (m_app == app)
        return;
    m_app = app;
    Q_EMIT atualizado();
}

void TimelineNeonTileState::setEtapa(const QVariantMap &etapa)
{
    if (m_etapa == etapa)
        return;
    m_etapa = etapa;
    Q_EMIT atualizado();
}

void TimelineNeonTileState::setLocaleName(const QString &nome)
{
    if (nome.isEmpty() || nome == m_localeName)
        return;
    m_localeName = nome;
    Q_EMIT atualizado();
}

QString TimelineNeonTileState::nome() const
{
    return nomeDaEtapa(m_etapa, SupportedLocales::catalogueFor(m_localeName));
}

double TimelineNeonTileState::concluido() const
{
    return Etapa::numero(m_etapa, Etapa::Chave::concluido);
}

bool TimelineNeonTileState::temSubEtapas() const
{
    return !Etapa::subEtapas(m_etapa).isEmpty();
}

QDate TimelineNeonTileState::hoje() const
{
    return (m_app ? m_app->clock().now() : QDateTime::currentDateTime()).toLocalTime().date();
}

QString TimelineNeonTileState::dataTexto(const QVariantMap &etapa, const QString &localeName)
{
    const std::optional<QDateTime> fim = progresso::instante(etapa.value(Etapa::Chave::dataFim));
    if (!fim)
        return QStringLiteral("--/--");
    const bool ingles = localeName.startsWith(QLatin1String("en"));
    return QLocale(localeName).toString(fim->date(), ingles ? QStringLiteral("MMM dd") : QStringLiteral("dd/MMM"));
}

QString TimelineNeonTileState::percentualTexto(double c)
{
    const bool inteiro = c == std::trunc(c);
    return (inteiro ? QString::number(qint64(c)) : QString::number(c, 'f', 1)) + QLatin1Char('%');
}

bool TimelineNeonTileState::subEtapaAtrasada(const QVariantMap &sub, const QDate &hoje)
{
    return Etapa::atrasada(progresso::instante(sub.value(Etapa::Chave::dataFim)), Etapa::numero(sub, Etapa::Chave::concluido),
                           hoje);
}

QVariantMap TimelineNeonTileState::detalhes(const QVariantMap &etapa, const QDate &hoje, const AppLocalizations &t)
{
    const QVariant bruto = etapa.value(Etapa::Chave::subEtapas);
    const QVariantList subs = nulo(bruto) ? QVariantList() : bruto.toList();
    QVariantList itens;
    for (const QVariant &s : subs) {
        if (!Etapa::ehMapa(s)) {
            itens.append(QVariantMap{{QStringLiteral("texto"), s.toString()}, {QStringLiteral("atrasada"), false}});
            continue;
        }
        const QVariantMap sub = s.toMap();
        const QVariant n = sub.value(Etapa::Chave::nome);
        const QString nome = nulo(n) ? QString() : n.toString();
        const QString rotulo = nome.trimmed().isEmpty() ? t.timelinePhaseUnnamedSub() : nome;
        itens.append(QVariantMap{
            {QStringLiteral("texto"), rotulo + QStringLiteral(" - ")
                                          + QString::number(qRound64(Etapa::numero(sub, Etapa::Chave::concluido)))
                                          + QLatin1Char('%')},
            {QStringLiteral("atrasada"), subEtapaAtrasada(sub, hoje)}});
    }
    return {
        {QStringLiteral("titulo"), nomeDaEtapa(etapa, t)},
        {QStringLiteral("progresso"),
         t.timelinePhaseProgress(QString::number(Etapa::numero(etapa, Etapa::Chave::concluido), 'f', 1))},
        {QStringLiteral("vazio"), itens.isEmpty()},
        {QStringLiteral("itens"), itens},
    };
}

QVariantMap TimelineNeonTileState::detalhes() const
{
    return detalhes(m_etapa, hoje(), SupportedLocales::catalogueFor(m_localeName));
}

void TimelineNeonTileState::mostrarDetalhesEtapa()
{
    showDialog(m_app, modalDetalhesUrl(), detalhes());
}

QUrl TimelineNeonTileState::modalDetalhesUrl()
{
    return moduleUrl(u"screens/area_cliente/ModalDetalhesFase.qml");
}

} // namespace vindral

#include "moc_TimelineNeonTileState.cpp"
