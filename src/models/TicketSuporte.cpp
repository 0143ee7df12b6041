/*
 * Builds the field map of a new support ticket and turns stored tickets into labels and colours.
 * Tickets stay plain QVariantMaps keyed by the Chave constants, and the functions keep no state
 * between calls. Type and status are compared as exact text, with a fallback for a value that is
 * not recognised.
 */
#include "models/TicketSuporte.h"

#include "backend/docdb/FieldValue.h"
#include "l10n/AppLocalizations.h"
#include "models/TextoDe.h"

namespace vindral {

// The user's id goes under three keys, which must hold the same value for a reader of any of them.
// A missing email is stored as an explicit null, so its key is still in the map.
QVariantMap TicketSuporte::novo(const QString &uid, const QString &nome, const std::optional<QString> &email,
                                const QString &tipo, const QString &assunto, const QString &descricao,
                                const QString &origem)
{
    return {
        {Chave::idUsuario, uid},
        {Chave::uid, uid},
        {Chave::usuarioId, uid},
        {Chave::nome, nome},
        {Chave::email, email ? QVariant(*email) : QVariant::fromValue(nullptr)},
        {Chave::tipo, tipo},
        {Chave::assunto, assunto},
        {Chave::descricao, descricao},
        {Chave::status, Aberto},
        {Chave::dataCriacao, docdb::FieldValue::serverTimestamp()},
        {Chave::createdAt, docdb::FieldValue::serverTimestamp()},
        {Chave::origemAtendimento, origem},
    };
}

QString TicketSuporte::tipoDe(const QVariantMap &ticket)
{
    // A missing or null type counts as Tecnico; any other value is returned as textoDe reads it,
    // even when that is empty.
    const QString tipo = textoDe(ticket.value(Chave::tipo));
    return ticket.contains(Chave::tipo) && !ticket.value(Chave::tipo).isNull() ? tipo : Tecnico;
}

bool TicketSuporte::aberto(const QVariantMap &ticket)
{
    return textoDe(ticket.value(Chave::status)) == Aberto;
}

QString TicketSuporte::rotuloTipo(const QString &tipo, const AppLocalizations &l)
{
    if (tipo == Tecnico)
        return l.helpCenterActionTech();
    if (tipo == Sugestao)
        return l.helpCenterActionSuggest();
    // Any type other than the two above is labelled as finance, the same fallback as in corTipo.
    return l.helpCenterActionFinance();
}

QString TicketSuporte::rotuloStatus(const QString &tipo, const QString &status, const AppLocalizations &l)
{
    const bool aberto = status == Aberto;
    if (tipo == Sugestao)
        return aberto ? l.helpCenterSuggestionStatusUnread() : l.helpCenterSuggestionStatusRead();
    return aberto ? l.helpCenterTicketStatusOpen() : l.helpCenterTicketStatusResolved();
}

QColor TicketSuporte::corTecnico(bool dark)
{
    // The literals are 0xAARRGGBB and fromRgba reads the alpha byte, so the leading FF is what
    // makes the colour opaque.
    return QColor::fromRgba(dark ? 0xFFFF5252 : 0xFFD32F2F);
}

QColor TicketSuporte::corFinanceiro(bool dark)
{
    return QColor::fromRgba(dark ? 0xFF00C853 : 0xFF388E3C);
}

QColor TicketSuporte::corSugestao(bool dark)
{
    return QColor::fromRgba(dark ? 0xFFFFAB00 : 0xFFEF6C00);
}

QColor TicketSuporte::corTipo(const QString &tipo, bool dark)
{
    if (tipo == Tecnico)
        return corTecnico(dark);
    if (tipo == Sugestao)
        return corSugestao(dark);
    return corFinanceiro(dark);
}

QColor TicketSuporte::corStatus(const QString &status, bool dark)
{
    // Status borrows the type palette: open takes the suggestion colour, any other status the
    // finance one.
    return status == Aberto ? corSugestao(dark) : corFinanceiro(dark);
}

} // namespace vindral
