/*
 * Converts a note between its stored map and NotaModel, and supplies the palette and the numeric
 * reminder id that go with it. Reading replaces missing values with defaults, while writing puts
 * out every key, with times in UTC. The document id comes in as a separate argument and is not
 * written back to the map.
 */
#include "models/NotaModel.h"

#include "models/TextoDe.h"

namespace vindral {

namespace {

// Accepts only a valid QDateTime, so a date stored as text counts as absent. The caller chooses
// the fallback: the current time for the creation date, no value for the reminder.
std::optional<QDateTime> momento(const QVariant &valor)
{
    if (valor.metaType().id() == QMetaType::QDateTime && valor.toDateTime().isValid())
        return valor.toDateTime();
    return std::nullopt;
}

} // namespace

NotaModel NotaModel::fromFirestore(const QString &id, const QVariantMap &d, const QDateTime &agora)
{
    NotaModel n;
    n.id = id;
    n.obraId = textoDe(d.value(Chave::obraId));
    n.titulo = textoDe(d.value(Chave::titulo));
    n.descricao = textoDe(d.value(Chave::descricao));
    n.dataCriacao = momento(d.value(Chave::dataCriacao)).value_or(agora);
    n.dataLembrete = momento(d.value(Chave::dataLembrete));
    const QVariant cor = d.value(Chave::cor);
    // Only a missing or null colour gets the default; an empty text is kept.
    n.cor = cor.isValid() && !cor.isNull() ? cor.toString() : CorPadrao;
    n.resolvido = d.value(Chave::resolvido).toBool();
    n.repetirDiariamente = d.value(Chave::repetirDiariamente).toBool();
    for (const QVariant &dia : d.value(Chave::diasSemana).toList())
        n.diasSemana << int(dia.toLongLong());
    for (const QVariant &e : d.value(Chave::emailsPermitidos).toList())
        n.emailsPermitidos << e.toString();
    return n;
}

QVariantMap NotaModel::toMap() const
{
    QVariantList dias;
    for (int d : diasSemana)
        dias << qint64(d);
    QVariantList emails;
    for (const QString &e : emailsPermitidos)
        emails << e;
    return {
        {Chave::obraId, obraId},
        {Chave::titulo, titulo},
        {Chave::descricao, descricao},
        {Chave::dataCriacao, dataCriacao.toUTC()},
        {Chave::dataLembrete, dataLembrete ? QVariant(dataLembrete->toUTC()) : QVariant::fromValue(nullptr)},
        {Chave::cor, cor},
        {Chave::resolvido, resolvido},
        {Chave::repetirDiariamente, repetirDiariamente},
        {Chave::diasSemana, dias},
        {Chave::emailsPermitidos, emails},
    };
}

QStringList NotaModel::chavesCores()
{
    return {QStringLiteral("blue"), QStringLiteral("orange"), QStringLiteral("green"), QStringLiteral("pink"),
            QStringLiteral("grey")};
}

QColor NotaModel::corDe(const QString &chave)
{
    if (chave == QLatin1String("orange"))
        return QColor::fromRgba(0xFFFF8A65);
    if (chave == QLatin1String("green"))
        return QColor::fromRgba(0xFF00E676);
    if (chave == QLatin1String("pink"))
        return QColor::fromRgba(0xFFFF4081);
    if (chave == QLatin1String("grey"))
        return QColor::fromRgba(0xFF9E9E9E);
    // "blue" has no branch of its own: it shares this colour with every unknown key.
    return QColor::fromRgba(0xFF8C9EFF);
}

// FNV-1a hash over the UTF-16 units of the id, so the same note gets the same number on each run
// without storing it. Changing the steps changes the number of every note, and two ids can still
// collide.
int NotaModel::idLembrete(const QString &id)
{
    quint32 h = 2166136261u;
    for (const QChar c : id) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    // Clearing the top bit keeps the result non-negative as an int.
    return int(h & 0x7FFFFFFF);
}

} // namespace vindral
