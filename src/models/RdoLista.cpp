/*
 * Turns stored daily reports into list cards and decides which of them pass the local filters. The
 * card builder gathers the weather, counts and observations from the small readers, which work on
 * the report's stored document, and then derives label, icon and gradient from the weather text.
 * Filtering reads the same document separately. The date range, paging and export rules stand
 * alone, and nothing is cached between calls.
 */
#include "models/RdoLista.h"

#include "domain/DiasLocais.h"
#include "domain/diarios/RdoArmazenado.h"
#include "backend/ArchiveAccess.h"

#include "l10n/AppLocalizations.h"
#include "domain/DocumentFields.h"
#include "models/Obra.h"

#include <algorithm>
#include <limits>

namespace vindral {

namespace {

const QString kClimaManha = QStringLiteral("clima_manha");
const QString kStatusDia = QStringLiteral("status_dia");

bool contemAlgum(const QString &texto, std::initializer_list<const char *> palavras)
{
    for (const char *p : palavras) {
        // Decoded as UTF-8 because one of the words has an accented letter.
        if (texto.contains(QString::fromUtf8(p)))
            return true;
    }
    return false;
}

} // namespace

QStringList RdoLista::opcoesStatus()
{
    QStringList opcoes{Todos, Sistema};
    opcoes += Rdo::valoresClima();
    return opcoes;
}

RdoLista::ClimaVisual RdoLista::climaVisual(const QString &clima)
{
    const QString c = clima.trimmed();
    if (c.contains(QStringLiteral("Sistema")))
        return {QStringLiteral("settings_system_daydream"), QColor(0xFF607D8B), QColor(0xFF455A64)};
    if (contemAlgum(c, {"Ensolarado", "Sol", "Sunny"}))
        return {QStringLiteral("wb_sunny"), QColor(0xFFFFD54F), QColor(0xFFFF8F00)};
    // Must come before the rain rule: "Pancadas de Chuva" also contains "Chuva" and would
    // otherwise get the rain icon.
    if (contemAlgum(c, {"Pancadas", "Showers"}))
        return {QStringLiteral("thunderstorm"), QColor(0xFF9575CD), QColor(0xFF5E35B1)};
    if (contemAlgum(c, {"Chuvoso", "Chuva", "Rainy"}))
        return {QStringLiteral("water_drop"), QColor(0xFF4FC3F7), QColor(0xFF0277BD)};
    if (contemAlgum(c, {"Nublado", "Cloudy"}))
        return {QStringLiteral("cloud"), QColor(0xFF90A4AE), QColor(0xFF546E7A)};
    if (contemAlgum(c, {"Variável", "Variable"}))
        return {QStringLiteral("cloud_sync"), QColor(0xFF4DB6AC), QColor(0xFF00695C)};
    return {QStringLiteral("cloud_queue"), QColor(0xFFB0BEC5), QColor(0xFF78909C)};
}

QString RdoLista::traduzirStatus(const QString &valor, const AppLocalizations &l)
{
    if (valor == Todos)
        return l.rdoFilterWeatherAll();
    if (valor == Sistema)
        return l.themeSelectorSystem();
    if (valor == QStringLiteral("Ensolarado"))
        return l.weatherSunny();
    if (valor == QStringLiteral("Nublado"))
        return l.weatherCloudy();
    // The short forms "Chuva" and, below, "Pancadas" share the label of the full value.
    if (valor == QStringLiteral("Chuvoso") || valor == QStringLiteral("Chuva"))
        return l.weatherRainy();
    if (valor == QStringLiteral("Pancadas de Chuva") || valor == QStringLiteral("Pancadas"))
        return l.weatherShowers();
    if (valor == QStringLiteral("Variável"))
        return l.weatherVariable();
    return valor;
}

QString RdoLista::climaDe(const Rdo &rdo)
{
    const DocumentReader d(rdo.armazenado);
    for (const QString &chave : {records::key<Rdo>("clima"), kClimaManha}) {
        // The first key that yields a text wins, so the older key is read only when the current
        // one yields none.
        if (const std::optional<QString> clima = d.presentText(chave))
            return *clima;
    }
    return Rdo::ClimaPadrao;
}

// Adds two sources: a team list of 3 entries and head counts of 2 and 4 give 9. The sum runs in 64
// bits and is cut to the largest int before narrowing.
int RdoLista::trabalhadores(const Rdo &rdo)
{
    const DocumentReader d(rdo.armazenado);
    qint64 total = 0;
    const QVariant equipe = d.value(records::key<Rdo>("equipe_presente"));
    if (equipe.metaType().id() == QMetaType::QVariantList)
        total += equipe.toList().size();
    // Only whole numbers count; the application never writes anything else here.
    for (const CargoArmazenado &c : maoObraArmazenada(rdo))
        total += c.contagem;
    return int(std::min<qint64>(total, std::numeric_limits<int>::max()));
}

int RdoLista::fotos(const Rdo &rdo)
{
    const QVariant f = DocumentReader(rdo.armazenado).value(Rdo::Chave::fotos);
    return f.metaType().id() == QMetaType::QVariantList ? int(f.toList().size()) : 0;
}

bool RdoLista::temObservacoes(const Rdo &rdo)
{
    const std::optional<QString> o = DocumentReader(rdo.armazenado).presentText(records::key<Rdo>("observacoes"));
    return o && !o->trimmed().isEmpty();
}

CartaoRdo RdoLista::valoresCartao(const Rdo &rdo, const QDateTime &agora, const QLocale &locale, const AppLocalizations &l)
{
    // Converted to local time before any part is taken, so day, month and weekday all describe the
    // same local date.
    const QDateTime data = Obra::data(DocumentReader(rdo.armazenado).value(records::key<Rdo>("data"))).value_or(agora).toLocalTime();
    QString semana = locale.toString(data.date(), QStringLiteral("dddd"));
    // Indexing an empty string is out of range, hence the check. Only the first letter is raised,
    // while the month is put wholly in capitals.
    if (!semana.isEmpty())
        semana[0] = semana[0].toUpper();
    CartaoRdo c;
    c.dia = data.toString(QStringLiteral("dd"));
    c.mes = locale.toString(data.date(), QStringLiteral("MMM")).toUpper();
    c.diaSemana = semana;
    c.clima = climaDe(rdo);
    // Label and visual both start from the stored weather text, so the label's translation and
    // capitals do not affect the choice of icon.
    c.climaRotulo = traduzirStatus(c.clima, l).toUpper();
    const ClimaVisual visual = climaVisual(c.clima);
    c.icone = visual.icone;
    c.corInicio = visual.inicio;
    c.corFim = visual.fim;
    c.trabalhadores = trabalhadores(rdo);
    c.fotos = fotos(rdo);
    c.temObservacoes = temObservacoes(rdo);
    return c;
}

// A report must pass both the search and the chip, and each may match either field. The search
// lowers the stored texts but not the term, whereas the chip compares with case. The older weather
// key and the default shown by climaDe play no part here.
bool RdoLista::passaFiltros(const Rdo &rdo, const QString &termo, const QString &filtro)
{
    const DocumentReader d(rdo.armazenado);
    const QString clima = d.textOnly(records::key<Rdo>("clima"));
    const QString status = d.textOnly(kStatusDia);
    const bool busca = termo.isEmpty() || clima.toLower().contains(termo) || status.toLower().contains(termo);
    const bool chip = filtro == Todos || clima.contains(filtro) || status.contains(filtro);
    return busca && chip;
}

std::pair<QDateTime, QDateTime> RdoLista::limitesPeriodo(const QDate &inicio, const QDate &fim)
{
    // The end is exclusive: 1 to 3 March runs up to the start of 4 March, and equal days cover
    // that one day.
    return {dias::inicio(inicio), dias::depois(fim)};
}

bool RdoLista::pertoDoFim(double posicao, double maximo)
{
    // With a maximum of 1000 this holds from 800 on. When the maximum is 200 or less, position 0
    // already qualifies.
    return posicao >= maximo - MargemPaginacao;
}

bool RdoLista::acessoRestrito(const std::optional<Obra> &obra, const QString &uid, const QString &email)
{
    // The same reading as the backend's rule over the stored document.
    return obra && !access::runsReportExport(obra->toDocument(), uid, email);
}

} // namespace vindral
