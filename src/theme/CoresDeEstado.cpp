/*
 * Picks a colour from a record's state and the theme. Purchase statuses are compared in capitals,
 * the other strings exactly as given. Each choice ends in a default, so an unexpected value still
 * gets a valid colour. The type and the status of a support request both reuse the three ticket
 * colours, so a change to one of those shows in both places.
 */
#include "theme/CoresDeEstado.h"

#include "domain/conta/TicketSuporte.h"
#include "domain/obras/ObraStatusManager.h"

#include <QStringList>

namespace vindral::cores {

QColor statusCompra(const QString &status, bool dark)
{
    const QString s = status.toUpper();
    static const QStringList verdes{QStringLiteral("PAGO"), QStringLiteral("ATIVA"), QStringLiteral("CONCLUIDO"), QStringLiteral("SUCCESS")};
    static const QStringList laranjas{QStringLiteral("CANCELAMENTO_PROGRAMADO"), QStringLiteral("REEMBOLSO_RECUSADO"),
                                      QStringLiteral("REEMBOLSADO")};
    if (verdes.contains(s))
        return QColor::fromRgba(dark ? 0xFF00C853 : 0xFF388E3C);
    if (laranjas.contains(s))
        return QColor::fromRgba(dark ? 0xFFFF9800 : 0xFFEF6C00);
    if (s == QLatin1String("INATIVA"))
        return QColor::fromRgba(0xFF9E9E9E);
    // An empty or new status ends here too, so one that should not look like a failure needs its
    // own entry above.
    return QColor::fromRgba(dark ? 0xFFFF5252 : 0xFFD32F2F);
}

QColor canalCompra(RegistroCompra::Canal canal, bool dark)
{
    switch (canal) {
    case RegistroCompra::Canal::Stripe:
        return QColor::fromRgba(0xFF6772E5);
    case RegistroCompra::Canal::LojasApp:
        return QColor::fromRgba(dark ? 0xFF00C853 : 0xFF388E3C);
    case RegistroCompra::Canal::Desconhecido:
        break;
    }
    return QColor::fromRgba(0xFF9E9E9E);
}

QColor ticketTecnico(bool dark)
{
    return QColor::fromRgba(dark ? 0xFFFF5252 : 0xFFD32F2F);
}

QColor ticketFinanceiro(bool dark)
{
    return QColor::fromRgba(dark ? 0xFF00C853 : 0xFF388E3C);
}

QColor ticketSugestao(bool dark)
{
    return QColor::fromRgba(dark ? 0xFFFFAB00 : 0xFFEF6C00);
}

QColor tipoTicket(const QString &tipo, bool dark)
{
    if (tipo == TicketSuporte::Tecnico)
        return ticketTecnico(dark);
    if (tipo == TicketSuporte::Sugestao)
        return ticketSugestao(dark);
    return ticketFinanceiro(dark);
}

QColor statusTicket(const QString &status, bool dark)
{
    return status == TicketSuporte::Aberto ? ticketSugestao(dark) : ticketFinanceiro(dark);
}

QColor nota(const QString &chave)
{
    if (chave == QLatin1String("orange"))
        return QColor::fromRgba(0xFFFF8A65);
    if (chave == QLatin1String("green"))
        return QColor::fromRgba(0xFF00E676);
    if (chave == QLatin1String("pink"))
        return QColor::fromRgba(0xFFFF4081);
    if (chave == QLatin1String("grey"))
        return QColor::fromRgba(0xFF9E9E9E);
    return QColor::fromRgba(0xFF8C9EFF);
}

QColor statusObra(const QString &status, bool dark)
{
    const qsizetype i = ObraStatusManager::valores().indexOf(status);
    // Indexed by the status's position in ObraStatusManager::valores(), so a value added or moved
    // there needs the same change here. The 0 in front marks the colour that depends on the theme.
    static constexpr QRgb cores[] = {0, 0xFF0056D2, 0xFFFFAB00, 0xFF00C853};
    if (i < 0)
        return QColor::fromRgba(0xFF9E9E9E);
    if (cores[i] != 0)
        return QColor::fromRgba(cores[i]);
    // fromRgba keeps the alpha byte: 0x8A is 138 of 255, the 54 % white.
    return QColor::fromRgba(dark ? 0x8AFFFFFF : 0xFF9E9E9E);
}

} // namespace vindral::cores
