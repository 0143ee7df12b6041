/*
 * Turns stored incident values into what the screens show, without keeping any state: each result
 * depends on the arguments, the text catalogue and, for dates, the device's time zone. Status,
 * category and priority are compared with the exact stored words, not with their translations, and
 * each choice ends in a default, so an unknown value still gets a colour or a label. Only the
 * badge's colour is looked up by parts of words.
 */
#include "screens/ocorrencias/OcorrenciaLogic.h"

#include "l10n/AppLocalizations.h"

#include <QDateTime>
#include <QRegularExpression>

namespace vindral {

namespace {

const AppLocalizations &catalogo(const QString &locale)
{
    // "en_US" gives "en" and "US"; "en" gives "en" and an empty country, because value(1) past the
    // end returns an empty string. An empty locale counts as "pt_BR".
    const QStringList partes = (locale.isEmpty() ? QStringLiteral("pt_BR") : locale).split(QLatin1Char('_'));
    return AppLocalizations::lookup(partes.value(0), partes.value(1));
}

} // namespace

DescricaoOcorrencia OcorrenciaLogic::parseDescricao(const QString &descricao)
{
    // Single-line: the dot stops at a line break and "$" is the end of the text.
    static const QRegularExpression padrao(QStringLiteral("^\\[(.*?)\\]\\s*(.*)$"),
                                           QRegularExpression::NoPatternOption);
    // The badge group is lazy and ends at the first "]" that lets the rest match: "[Alta] Fio [2]
    // solto" gives "Alta" and "Fio [2] solto". Line breaks right after the bracket are taken by
    // "\s*"; one further on makes the whole description come back without a badge.
    const QRegularExpressionMatch m = padrao.match(descricao, 0, QRegularExpression::NormalMatch,
                                                   QRegularExpression::AnchorAtOffsetMatchOption);
    // "$" matches before a final line break too; only the whole text counts.
    if (m.hasMatch() && m.capturedEnd(0) == descricao.size() && !m.captured(2).contains(QLatin1Char('\n')))
        return {m.captured(1), m.captured(2)};
    return {QString(), descricao};
}

QColor OcorrenciaLogic::corStatus(const QString &status, bool escuro)
{
    if (status == QLatin1String("Aberta"))
        return QColor::fromRgba(0xFFFF5252);
    // QStringLiteral keeps the accent; QLatin1String would read the UTF-8 bytes of "á" as two
    // characters and never match.
    if (status == QStringLiteral("Em Análise"))
        return QColor::fromRgba(0xFFFFAB40);
    if (status == QLatin1String("Resolvida") || status == QLatin1String("Fechada"))
        return QColor::fromRgba(escuro ? 0xFF66BB6A : 0xFF388E3C);
    return QColor::fromRgba(0xFF448AFF);
}

QColor OcorrenciaLogic::corBadge(const QString &badge)
{
    // The tests run from high to low and the first hit wins, so "Média/Alta" is red.
    const QString b = badge.toLower();
    if (b.contains(QLatin1String("alta")) || b.contains(QLatin1String("high")))
        return QColor::fromRgba(0xFFF44336);
    if (b.contains(QStringLiteral("média")) || b.contains(QLatin1String("media")) || b.contains(QLatin1String("medium")))
        return QColor::fromRgba(0xFFFF9800);
    if (b.contains(QLatin1String("baixa")) || b.contains(QLatin1String("low")))
        return QColor::fromRgba(0xFF4CAF50);
    return QColor::fromRgba(0xFF9E9E9E);
}

QString OcorrenciaLogic::rotuloCategoria(const QString &categoria, const QString &locale)
{
    const AppLocalizations &l = catalogo(locale);
    if (categoria == QLatin1String("Acidente"))
        return l.occCategoryAccident();
    if (categoria == QLatin1String("Clima"))
        return l.occCategoryWeather();
    if (categoria == QLatin1String("Material"))
        return l.occCategoryMaterial();
    if (categoria == QLatin1String("Atraso"))
        return l.occCategoryDelay();
    return l.occCategoryOthers();
}

QString OcorrenciaLogic::rotuloPrioridade(const AppLocalizations &l, const QString &prioridade)
{
    if (prioridade == QLatin1String("Baixa"))
        return l.occSeverityLow();
    if (prioridade == QLatin1String("Alta"))
        return l.occSeverityHigh();
    // "Média" has no test of its own: it shares this default with empty and unknown values, as in
    // corPrioridade().
    return l.occSeverityMedium();
}

QString OcorrenciaLogic::rotuloPrioridade(const QString &prioridade, const QString &locale)
{
    return rotuloPrioridade(catalogo(locale), prioridade);
}

QColor OcorrenciaLogic::corPrioridade(const QString &prioridade)
{
    if (prioridade == QLatin1String("Baixa"))
        return QColor::fromRgba(0xFF4CAF50);
    if (prioridade == QLatin1String("Alta"))
        return QColor::fromRgba(0xFFF44336);
    return QColor::fromRgba(0xFFFF9800);
}

VisaoGaleria OcorrenciaLogic::visaoGaleria(int indice, int total, qreal largura)
{
    // `indice` counts from zero. At width 800, photo 0 of 3 gives "1 / 3" with only the next
    // arrow, and photo 2 gives "3 / 3" with only the previous one. At exactly 600 the counter
    // stays but both arrows go.
    const bool setas = largura > LarguraSetas && total > 1;
    return {total > 1 ? QStringLiteral("%1 / %2").arg(indice + 1).arg(total) : QString(), setas && indice > 0,
            setas && indice < total - 1};
}

QString OcorrenciaLogic::dataHora(const QDateTime &quando)
{
    // 01:30 UTC on 2 March reads as 22:30 on 1 March in a zone three hours behind. An invalid date
    // gives an empty string.
    return quando.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString OcorrenciaLogic::descricaoArmazenada(const AppLocalizations &l, const QString &prioridade, const QString &texto)
{
    // The words are fixed in the catalogue's language at writing time and do not follow a later
    // reader's. Joining with "+" rather than arg() leaves a "%1" typed by the user as it is.
    return l.occFormSeverity() + QStringLiteral(": ") + rotuloPrioridade(l, prioridade) + QStringLiteral("\n\n") + texto.trimmed();
}

} // namespace vindral

#include "moc_OcorrenciaLogic.cpp"
