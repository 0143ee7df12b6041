/*
 * Derives a project's status from its stored text and its progress, and maps a status to its label
 * key and icon. One path computes the status to move to when progress changes; the other only
 * reads, falling back to progress when no status is stored. Display goes through one table matched
 * by position to the list of valid statuses, so the two must change together.
 */
#include "domain/obras/ObraStatusManager.h"

#include "domain/FigureCompare.h"
#include "domain/obras/Obra.h"

namespace vindral {

const QString ObraStatusManager::aIniciar = QStringLiteral("a_iniciar");
const QString ObraStatusManager::emAndamento = QStringLiteral("em_andamento");
const QString ObraStatusManager::paralisada = QStringLiteral("paralisada");
const QString ObraStatusManager::concluida = QStringLiteral("concluida");

QStringList ObraStatusManager::valores()
{
    return {aIniciar, emAndamento, paralisada, concluida};
}

namespace {

// How a status is shown.
struct Exibicao
{
    QLatin1String chave;
    QLatin1String icone;
};

// The statuses in the order of valores(), then any other value.
constexpr Exibicao exibicoes[] = {
    {QLatin1String("statusAIniciar"), QLatin1String("hourglass_empty")},
    {QLatin1String("statusEmAndamento"), QLatin1String("construction")},
    {QLatin1String("statusParalisada"), QLatin1String("pause_circle_outline")},
    {QLatin1String("statusConcluida"), QLatin1String("check_circle_outline")},
    {QLatin1String("statusDesconhecido"), QLatin1String()},
};

const Exibicao &exibicao(const QString &status)
{
    const qsizetype i = ObraStatusManager::valores().indexOf(status);
    // A status not in valores() gives -1 and takes the last entry, index 4; a fifth status would
    // need that number moved.
    return exibicoes[i < 0 ? 4 : i];
}

} // namespace

QString ObraStatusManager::calcularStatusAutomatico(const QString &statusAtual, double progresso)
{
    // Accepts a fraction or a percentage: 0.45 becomes 45 and 45 stays 45, while exactly 1 counts
    // as 100.
    const double percentual = progresso <= 1 ? progresso * 100 : progresso;
    const bool completa = !figures::below(percentual, 99.9);
    if (completa && statusAtual != concluida)
        return concluida;
    // A finished project whose progress drops reopens as in progress, even from 0, and never
    // returns to `a_iniciar`.
    if (!completa && statusAtual == concluida)
        return emAndamento;
    if (figures::above(percentual, 0.1) && statusAtual == aIniciar)
        return emAndamento;
    // A paused project below completion stays paused whatever its progress, and an unknown status
    // is kept too.
    return statusAtual;
}

QString ObraStatusManager::statusDaObra(const Obra &obra, double limiarConcluida)
{
    const QVariant status = obra.valor(Obra::Chave::status);
    // Only an absent or null status falls through to progress; a stored empty text is returned as
    // it is, unlike in the overload below.
    if (status.isValid() && !status.isNull())
        return status.toString();
    return obra.valor(Obra::Chave::progresso).toDouble() >= limiarConcluida ? concluida : emAndamento;
}

QString ObraStatusManager::statusDaObra(const QString &statusArmazenado, double progresso, double limiarConcluida)
{
    if (!statusArmazenado.isEmpty())
        return statusArmazenado;
    return progresso >= limiarConcluida ? concluida : emAndamento;
}

QString ObraStatusManager::chaveRotulo(const QString &status)
{
    return exibicao(status).chave;
}

QString ObraStatusManager::getLabel(const QString &status, const std::function<QString(const QString &)> &catalogue)
{
    return catalogue(chaveRotulo(status));
}

QString ObraStatusManager::icone(const QString &status)
{
    return exibicao(status).icone;
}

} // namespace vindral
