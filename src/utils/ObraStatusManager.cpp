/*
 * Defines the four status keys of a project and what follows from them: the automatic change with
 * progress, the label key, the colour and the icon. The keys are compared exactly, case included,
 * and each lookup has an answer for a key it does not know. calcularStatusAutomatico revises a
 * known status, while statusDaObra works one out from a stored record.
 */
#include "utils/ObraStatusManager.h"

namespace vindral {

const QString ObraStatusManager::aIniciar = QStringLiteral("a_iniciar");
const QString ObraStatusManager::emAndamento = QStringLiteral("em_andamento");
const QString ObraStatusManager::paralisada = QStringLiteral("paralisada");
const QString ObraStatusManager::concluida = QStringLiteral("concluida");

QStringList ObraStatusManager::valores()
{
    return {aIniciar, emAndamento, paralisada, concluida};
}

QString ObraStatusManager::calcularStatusAutomatico(const QString &statusAtual, double progresso)
{
    // Takes a fraction or a percentage: 0.45 becomes 45, 45 stays 45, and 1 itself counts as the
    // whole, 100.
    const double percentual = progresso <= 1 ? progresso * 100 : progresso;
    // The margin lets a progress that rounding left just short count as done: 0.9995 gives 99.95.
    const bool completa = percentual >= 99.9;
    // Completion wins over any other status, a halted project included.
    if (completa && statusAtual != concluida)
        return concluida;
    // Progress that falls back reopens a finished project: 80 with concluida gives emAndamento.
    if (!completa && statusAtual == concluida)
        return emAndamento;
    // Only a project not yet begun is moved by partial progress; a halted one stays halted until
    // it is complete.
    if (percentual > 0.1 && statusAtual == aIniciar)
        return emAndamento;
    return statusAtual;
}

QString ObraStatusManager::statusDaObra(const QVariantMap &obra, double limiarConcluida)
{
    // Both tests are needed: a missing key gives an invalid value, while a stored null is valid
    // but null. A status that is present is returned as it is, without a check against the four
    // keys.
    const QVariant status = obra.value(QStringLiteral("status"));
    if (status.isValid() && !status.isNull())
        return status.toString();
    // The progress is not rescaled here, so the threshold must be on the scale of the stored
    // value. A missing progress counts as 0.
    return obra.value(QStringLiteral("progresso")).toDouble() >= limiarConcluida ? concluida : emAndamento;
}

QString ObraStatusManager::chaveRotulo(const QString &status)
{
    if (status == aIniciar)
        return QStringLiteral("statusAIniciar");
    if (status == emAndamento)
        return QStringLiteral("statusEmAndamento");
    if (status == paralisada)
        return QStringLiteral("statusParalisada");
    if (status == concluida)
        return QStringLiteral("statusConcluida");
    // An unknown or empty status still gets a label key, so the catalogue is always asked for
    // something.
    return QStringLiteral("statusDesconhecido");
}

QString ObraStatusManager::getLabel(const QString &status, const std::function<QString(const QString &)> &catalogo)
{
    // The catalogue must hold a callable: an empty std::function throws when called.
    return catalogo(chaveRotulo(status));
}

QColor ObraStatusManager::cor(const QString &status, bool temaEscuro)
{
    if (status == emAndamento)
        return QColor::fromRgba(0xFF0056D2);
    if (status == paralisada)
        return QColor::fromRgba(0xFFFFAB00);
    if (status == concluida)
        return QColor::fromRgba(0xFF00C853);
    // Shared by aIniciar and unknown keys, and the only colour that depends on the theme. fromRgba
    // keeps the alpha byte: 0x8A is 138 of 255, about 54 % opaque white.
    return temaEscuro ? QColor::fromRgba(0x8AFFFFFF) : QColor::fromRgba(0xFF9E9E9E);
}

QString ObraStatusManager::icone(const QString &status)
{
    if (status == aIniciar)
        return QStringLiteral("hourglass_empty");
    if (status == emAndamento)
        return QStringLiteral("construction");
    if (status == paralisada)
        return QStringLiteral("pause_circle_outline");
    if (status == concluida)
        return QStringLiteral("check_circle_outline");
    // Empty for an unknown status. The four names above are also keys of the AppIcons table.
    return {};
}

} // namespace vindral
