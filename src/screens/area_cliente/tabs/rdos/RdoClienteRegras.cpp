/*
 * Turns a stored report into what the client's list and viewer display, with no state of its own.
 * One classification of the weather text gives the icon, the colours and the label, so these agree
 * with each other. Dates, activities and workforce are reduced to display values with a fallback
 * for missing data. The current time, language and catalogue are passed in, so results depend only
 * on the arguments and the system's time zone.
 */
#include "screens/area_cliente/tabs/rdos/RdoClienteRegras.h"

#include "backend/ClientVisibility.h"

#include "domain/DocumentFields.h"
#include "domain/diarios/RdoArmazenado.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "models/RdoLista.h"

#include <QLocale>

#include <initializer_list>
#include <limits>

namespace vindral {

namespace {

// Matches anywhere in the text, inside longer words too, and respects case.
bool contemAlgum(const QString &texto, std::initializer_list<const char *> palavras)
{
    for (const char *p : palavras) {
        if (texto.contains(QString::fromUtf8(p)))
            return true;
    }
    return false;
}

} // namespace

RdoClienteRegras::ClimaVisual RdoClienteRegras::climaVisual(const QString &clima)
{
    const QString c = clima.trimmed();
    // The order of these tests decides texts that name several conditions: "Sol com Chuva" ends
    // here as sunny. "Ensolarado" needs its own entry because its small "s" does not match "Sol".
    if (contemAlgum(c, {"Ensolarado", "Sol", "Sunny"}))
        return {Clima::Ensolarado, QStringLiteral("wb_sunny"), QColor(0xFFFFD54F), QColor(0xFFFF8F00)};
    // Must stay ahead of the rain test: "Pancadas de Chuva" contains words of both and is meant to
    // count as showers.
    if (contemAlgum(c, {"Pancadas", "Showers"}))
        return {Clima::Pancadas, QStringLiteral("thunderstorm"), QColor(0xFF9575CD), QColor(0xFF5E35B1)};
    if (contemAlgum(c, {"Chuvoso", "Chuva", "Rainy"}))
        return {Clima::Chuvoso, QStringLiteral("water_drop"), QColor(0xFF4FC3F7), QColor(0xFF0277BD)};
    if (contemAlgum(c, {"Nublado", "Cloudy"}))
        return {Clima::Nublado, QStringLiteral("cloud"), QColor(0xFF90A4AE), QColor(0xFF546E7A)};
    if (contemAlgum(c, {"Variável", "Variable"}))
        return {Clima::Variavel, QStringLiteral("cloud_sync"), QColor(0xFF4DB6AC), QColor(0xFF00695C)};
    return {Clima::Outro, QStringLiteral("cloud_queue"), QColor(0xFFB0BEC5), QColor(0xFF78909C)};
}

QString RdoClienteRegras::rotuloClima(const QString &clima, const AppLocalizations &t)
{
    switch (climaVisual(clima).classe) {
    case Clima::Ensolarado:
        return t.clientRdoViewWeatherSunny();
    case Clima::Pancadas:
        return t.clientRdoViewWeatherShowers();
    case Clima::Chuvoso:
        return t.clientRdoViewWeatherRainy();
    case Clima::Nublado:
        return t.clientRdoViewWeatherCloudy();
    case Clima::Variavel:
        return t.clientRdoViewWeatherVariable();
    case Clima::Outro:
        break;
    }
    return clima.isEmpty() ? t.clientRdoViewWeatherNotAvailable() : clima.toUpper();
}

QDateTime RdoClienteRegras::dataDe(const Rdo &rdo, const QDateTime &agora)
{
    // The conversion to local time can move the day: 01:00 UTC on the 10th is shown as the 9th at
    // UTC-3.
    return Obra::data(DocumentReader(rdo.armazenado).value(records::key<Rdo>("data"))).value_or(agora).toLocalTime();
}

CartaoRdo RdoClienteRegras::valoresCartao(const Rdo &rdo, const QDateTime &agora, const QString &idioma)
{
    const QLocale locale(idioma);
    const QDateTime data = dataDe(rdo, agora);
    QString semana = locale.toString(data.date(), QStringLiteral("dddd"));
    // Indexing an empty string is invalid, hence the test. Only the first letter changes:
    // "segunda-feira" becomes "Segunda-feira".
    if (!semana.isEmpty())
        semana[0] = semana[0].toUpper();
    const QString clima = RdoLista::climaDe(rdo);
    // Classified from the text as stored; the capitals put on the card further down would no
    // longer match the case-sensitive words.
    const ClimaVisual visual = climaVisual(clima);
    CartaoRdo c;
    c.dia = data.toString(QStringLiteral("dd"));
    c.mes = locale.toString(data.date(), QStringLiteral("MMM")).toUpper();
    c.diaSemana = semana;
    c.clima = clima.toUpper();
    c.icone = visual.icone;
    c.corInicio = visual.inicio;
    c.corFim = visual.fim;
    c.trabalhadores = RdoLista::trabalhadores(rdo);
    c.fotos = RdoLista::fotos(rdo);
    c.temObservacoes = RdoLista::temObservacoes(rdo);
    return c;
}

QStringList RdoClienteRegras::enderecosFotos(const Rdo &rdo)
{
    return enderecosOriginais(rdo);
}

QString RdoClienteRegras::conteudoAtividades(const Rdo &rdo, const AppLocalizations &t)
{
    const AtividadesArmazenadas atividades = atividadesArmazenadas(rdo);
    switch (atividades.forma) {
    case AtividadesArmazenadas::Forma::Texto:
        return atividades.texto;
    case AtividadesArmazenadas::Forma::Ilegivel:
        return t.clientRdoViewActivitiesUnavailable();
    case AtividadesArmazenadas::Forma::Lista:
        break;
    }
    if (atividades.itens.isEmpty())
        return t.clientRdoViewNoActivities();
    // Items "A" and "B" give "• A", a blank line, then "• B", with nothing after the last item.
    QStringList linhas;
    for (const QString &a : atividades.itens)
        linhas.append(QStringLiteral("• ") + a);
    return linhas.join(QStringLiteral("\n\n"));
}

std::optional<QString> RdoClienteRegras::observacoes(const Rdo &rdo)
{
    const std::optional<QString> o = DocumentReader(rdo.armazenado).presentText(records::key<Rdo>("observacoes"));
    if (!o || o->isEmpty())
        return std::nullopt;
    return o;
}

QList<CargoQuantidade> RdoClienteRegras::efetivo(const Rdo &rdo)
{
    // QHash keeps no order, so this list remembers where each role first appeared.
    QStringList ordem;
    QHash<QString, qint64> contagens;
    const auto somar = [&](const QString &cargo, qint64 n) {
        if (!contagens.contains(cargo))
            ordem.append(cargo);
        // Held at the largest int because the tiles below narrow the count to int.
        contagens[cargo] = std::min<qint64>(contagens.value(cargo) + n, std::numeric_limits<int>::max());
    };
    // Zero and negative counts are dropped before somar, so such a role takes no place in the
    // order either.
    for (const CargoArmazenado &c : maoObraArmazenada(rdo))
        if (c.contagem > 0)
            somar(c.cargo, c.contagem);
    // Adds to the same tally: a count of 3 "Pedreiro" followed by one present "Pedreiro" and one
    // "Servente" gives Pedreiro 4, Servente 1.
    for (const PresencaRdo &p : rdo.equipePresente)
        somar(p.cargo.value_or(QStringLiteral("Colaborador")), 1);
    QList<CargoQuantidade> tiles;
    for (const QString &cargo : std::as_const(ordem))
        tiles.append({cargo, int(contagens.value(cargo))});
    return tiles;
}

// The test for a missing project comes first, as the document can only be taken from a present
// one.
bool RdoClienteRegras::exibirEfetivo(const std::optional<Obra> &obra)
{
    // The same reading as the backend's rule over the stored document.
    return !obra || clientview::seesWorkforce(obra->toDocument());
}

} // namespace vindral

#include "moc_RdoClienteRegras.cpp"
