/*
 * Turns the picker's answer into a pair of days: the answer becomes a map, each end is converted
 * by itself, and one failed end voids both.
 */
#include "widgets/PeriodoEscolhido.h"

#include <QDateTime>
#include <QJSValue>
#include <QVariantMap>

namespace vindral {

namespace {

std::optional<QDate> diaDe(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() != QMetaType::QDateTime || !v.toDateTime().isValid())
        return std::nullopt;
    // Converted before the day is taken: 01:00 UTC on the 10th is still the 9th at UTC-3.
    return v.toDateTime().toLocalTime().date();
}

} // namespace

std::optional<std::pair<QDate, QDate>> periodoEscolhido(QVariant resposta)
{
    // toVariant() turns a JavaScript object into a map and its Date values into QDateTime, which
    // diaDe accepts.
    if (resposta.metaType() == QMetaType::fromType<QJSValue>())
        resposta = resposta.value<QJSValue>().toVariant();
    const QVariantMap m = resposta.toMap();
    const std::optional<QDate> inicio = diaDe(m.value(QStringLiteral("inicio")));
    const std::optional<QDate> fim = diaDe(m.value(QStringLiteral("fim")));
    if (!inicio || !fim)
        return std::nullopt;
    return std::make_pair(*inicio, *fim);
}

} // namespace vindral
