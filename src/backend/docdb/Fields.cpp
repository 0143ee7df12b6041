/*
 * Reads and writes a document's fields by type over one QVariantMap. A read looks the value up and
 * checks its type before using it, so a missing key and an unsuitable value both end in the
 * fallback or an empty result. Reads of text and flags convert other types, while most others
 * refuse them. The setters replace what the key held and return the object, so calls can be
 * chained.
 */
#include "backend/docdb/Fields.h"

#include "backend/StoredValues.h"

#include <QDebug>

#include <cmath>

namespace vindral::docdb {

namespace {

// A missing key comes out of the map as an invalid QVariant, a stored null as a valid one that is
// null; an empty text is neither.
bool absent(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

Fields Fields::fromValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
        return Fields(*static_cast<const QVariantMap *>(value.constData()));
    case QMetaType::QVariantHash:
        return Fields(value.toMap());
    default:
        return {};
    }
}

bool Fields::has(const QString &key) const
{
    return !absent(m_map.value(key));
}

// Looks at the entry itself, since a missing key must answer false here; so does an entry whose
// QVariant is invalid.
bool Fields::isNull(const QString &key) const
{
    const auto it = m_map.constFind(key);
    return it != m_map.cend() && it->isValid() && it->isNull();
}

// For "endereco.cidade" the dot is at 8: the first pass looks up "endereco" and moves start to 9,
// the second finds no dot and returns "cidade" from the nested map. A field whose own name
// contains a dot can't be reached this way.
QVariant Fields::at(const QString &fieldPath) const
{
    const QVariantMap *current = &m_map;
    qsizetype start = 0;
    for (;;) {
        const qsizetype dot = fieldPath.indexOf(QLatin1Char('.'), start);
        const QString segment = fieldPath.mid(start, dot < 0 ? -1 : dot - start);
        auto it = current->constFind(segment);
        if (it == current->cend())
            return {};
        if (dot < 0)
            return it.value();
        if (it.value().metaType().id() != QMetaType::QVariantMap)
            return {};
        // Points into the map held by the variant, so descending copies nothing.
        current = static_cast<const QVariantMap *>(it.value().constData());
        start = dot + 1;
    }
}

QString Fields::text(const QString &key, const QString &fallback) const
{
    const QVariant v = m_map.value(key);
    return absent(v) ? fallback : v.toString();
}

QString Fields::textOnly(const QString &key, const QString &fallback) const
{
    const QVariant v = m_map.value(key);
    return v.metaType().id() == QMetaType::QString ? v.toString() : fallback;
}

double Fields::number(const QString &key, double fallback) const
{
    const QVariant v = m_map.value(key);
    return isNumber(v) ? v.toDouble() : fallback;
}

qint64 Fields::integer(const QString &key, qint64 fallback) const
{
    const QVariant v = m_map.value(key);
    if (!isNumber(v))
        return fallback;
    // The cast below cuts 2.9 to 2 and -2.9 to -2, but is undefined outside qint64's range. The
    // upper bound is 2^63, the first value too large, hence >=; -2^63 itself still fits, hence <.
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
        const double d = v.toDouble();
        // A fraction beyond the whole numbers' range (or NaN) has no whole value.
        if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
            return fallback;
        return qint64(d);
    }
    return v.toLongLong();
}

bool Fields::flag(const QString &key, bool fallback) const
{
    const QVariant v = m_map.value(key);
    return absent(v) ? fallback : v.toBool();
}

std::optional<QDateTime> Fields::timestamp(const QString &key) const
{
    const QVariant v = m_map.value(key);
    if (v.metaType().id() == QMetaType::QDateTime) {
        const QDateTime t = v.toDateTime();
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

QByteArray Fields::bytes(const QString &key) const
{
    const QVariant v = m_map.value(key);
    return v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

QVariantList Fields::list(const QString &key) const
{
    const QVariant v = m_map.value(key);
    return v.metaType().id() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

// An element with no text form stays as an empty text, so positions match the stored list.
QStringList Fields::texts(const QString &key) const
{
    QStringList out;
    const QVariantList elements = list(key);
    out.reserve(elements.size());
    for (const QVariant &e : elements)
        out << e.toString();
    return out;
}

Fields &Fields::setText(const QString &key, const QString &value)
{
    m_map.insert(key, value);
    return *this;
}

Fields &Fields::setNumber(const QString &key, double value)
{
    m_map.insert(key, value);
    return *this;
}

Fields &Fields::setInteger(const QString &key, qint64 value)
{
    m_map.insert(key, value);
    return *this;
}

Fields &Fields::setFlag(const QString &key, bool value)
{
    m_map.insert(key, value);
    return *this;
}

Fields &Fields::setTimestamp(const QString &key, const QDateTime &value)
{
    m_map.insert(key, value.isValid() ? QVariant(value.toUTC()) : QVariant::fromValue(nullptr));
    return *this;
}

Fields &Fields::setBytes(const QString &key, const QByteArray &value)
{
    m_map.insert(key, value);
    return *this;
}

// Stored as a plain map, the only nested form at() descends into.
Fields &Fields::setFields(const QString &key, const Fields &value)
{
    m_map.insert(key, value.toValue());
    return *this;
}

Fields &Fields::setList(const QString &key, const QVariantList &value)
{
    m_map.insert(key, value);
    return *this;
}

// Rebuilt as a QVariantList because list() and texts() accept no other type: a stored QStringList
// would read back empty.
Fields &Fields::setTexts(const QString &key, const QStringList &value)
{
    QVariantList out;
    out.reserve(value.size());
    for (const QString &t : value)
        out << t;
    m_map.insert(key, out);
    return *this;
}

// The key stays, so contains() is true while has() is false; remove() drops the key too.
Fields &Fields::setNull(const QString &key)
{
    m_map.insert(key, QVariant::fromValue(nullptr));
    return *this;
}

QDebug operator<<(QDebug debug, const Fields &fields)
{
    return debug << fields.asMap();
}

} // namespace vindral::docdb
