/*
 * Turns one schedule stage into the texts a tile shows and into the content of its details dialog.
 * The setters store the stage, the locale and the application, and announce a change through one
 * shared signal, while the getters compute their values on demand from what is stored. The static
 * functions take the locale, date or catalogue as arguments and so depend on no tile. The
 * application must be set before the details are asked for, because today's date comes from its
 * clock.
 */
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
#include "utils/CurrencyHelper.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

#include <stdexcept>

namespace vindral {

namespace {

QString nomeDaEtapa(const Etapa &etapa, const AppLocalizations &t)
{
    const QString nome = etapa.nomeOuVazio();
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

void TimelineNeonTileState::setEtapa(const Etapa &etapa)
{
    if (m_etapa == etapa)
        return;
    m_etapa = etapa;
    Q_EMIT atualizado();
}

// An empty name is ignored, so the tile keeps its last locale, or pt_BR if none was set.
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
    return m_etapa.concluido;
}

bool TimelineNeonTileState::temSubEtapas() const
{
    return !m_etapa.subEtapas.isEmpty();
}

// The pointer is a QPointer, so this also throws once the application object has been destroyed,
// not only before it was set.
QDate TimelineNeonTileState::hoje() const
{
    if (!m_app)
        throw std::logic_error("the timeline tile was asked the date before it had its application");
    return m_app->clock().now().toLocalTime().date();
}

QString TimelineNeonTileState::dataTexto(const Etapa &etapa, const QString &localeName)
{
    const std::optional<QDateTime> fim = etapa.dataFim.instante();
    if (!fim)
        return QStringLiteral("--/--");
    const bool ingles = localeName.startsWith(QLatin1String("en"));
    return QLocale(localeName).toString(fim->date(), ingles ? QStringLiteral("MMM dd") : QStringLiteral("dd/MMM"));
}

QString TimelineNeonTileState::percentualTexto(double c, const QString &localeName)
{
    // A whole value is printed as an integer to avoid a trailing decimal: 45.0 gives "45%", while
    // 45.5 goes through the locale's formatting with one decimal.
    const bool inteiro = c == std::trunc(c);
    return (inteiro ? QString::number(qint64(c)) : CurrencyHelper::numero(localeName, c, 1)) + QLatin1Char('%');
}

bool TimelineNeonTileState::subEtapaAtrasada(const SubEtapa &sub, const QDate &hoje)
{
    return Etapa::atrasada(sub.dataFim.instante(), sub.concluido, hoje);
}

DetalhesFase TimelineNeonTileState::detalhes(const Etapa &etapa, const QDate &hoje, const AppLocalizations &t)
{
    DetalhesFase d;
    for (const SubEtapa &sub : etapa.subEtapas) {
        // Both branches append to both lists, which must stay the same length because entry i of
        // one describes entry i of the other. A plain-text entry is marked as not late.
        if (!sub.ehMapa) {
            d.textos.append(sub.texto);
            d.atrasadas.append(false);
            continue;
        }
        const QString nome = sub.nomeOuVazio();
        const QString rotulo = nome.trimmed().isEmpty() ? t.timelinePhaseUnnamedSub() : nome;
        // Sub-stage percentages are rounded to whole numbers, so 45.5 reads "46%" here although
        // the stage's own progress keeps one decimal.
        d.textos.append(rotulo + QStringLiteral(" - ") + QString::number(qRound64(sub.concluido)) + QLatin1Char('%'));
        d.atrasadas.append(subEtapaAtrasada(sub, hoje));
    }
    d.titulo = nomeDaEtapa(etapa, t);
    d.progresso = t.timelinePhaseProgress(CurrencyHelper::numero(t.localeName(), etapa.concluido, 1));
    d.vazio = d.textos.isEmpty();
    return d;
}

DetalhesFase TimelineNeonTileState::detalhes() const
{
    return detalhes(m_etapa, hoje(), SupportedLocales::catalogueFor(m_localeName));
}

void TimelineNeonTileState::mostrarDetalhesEtapa()
{
    const DetalhesFase d = detalhes();
    // The list of flags needs an explicit QVariant::fromValue, since QVariant has no direct
    // constructor for QList<bool> as it has for QStringList.
    showDialog(m_app, modalDetalhesUrl(),
               {{QStringLiteral("titulo"), d.titulo},
                {QStringLiteral("progresso"), d.progresso},
                {QStringLiteral("vazio"), d.vazio},
                {QStringLiteral("textos"), d.textos},
                {QStringLiteral("atrasadas"), QVariant::fromValue(d.atrasadas)}});
}

QUrl TimelineNeonTileState::modalDetalhesUrl()
{
    return moduleUrl(u"screens/area_cliente/ModalDetalhesFase.qml");
}

} // namespace vindral

#include "moc_TimelineNeonTileState.cpp"
