/*
 * Applies a write to decoded fields in memory. The three entry points at the end walk the incoming
 * map, and a sentinel found on the way ends up in resolveSentinel, which computes the new value.
 * merge and updateAt follow the stored document alongside and hand it the stored value, while
 * resolveValue, which they use for plain values and resolveSet uses throughout, hands it null. The
 * caller's single `now` is passed all the way down, so the timestamps within one write are equal.
 */
#include "backend/docdb/Writes.h"

#include "backend/BackendError.h"
#include "backend/docdb/Encoding.h"
#include "backend/docdb/FieldValue.h"

#include <limits>

namespace vindral::docdb::detail {

namespace {

BackendError invalid(const QString &message)
{
    return BackendError(QStringLiteral("invalid-argument"), message);
}

// A nested map in a written value (a caller may hand a hash; storage writes it as a map).
bool isMap(const QVariant &v)
{
    return Fields::holdsFields(v) || v.metaType().id() == QMetaType::QVariantHash;
}

// Call it only after isMap: a scalar would come out as an empty map rather than as an error.
Fields nestedOf(const QVariant &v)
{
    return Fields::holdsFields(v) ? Fields::fromValue(v) : Fields(v.toMap());
}

bool isWhole(const QVariant &v)
{
    return v.metaType().id() == QMetaType::LongLong;
}

// Compares the exact type and converts nothing, so an int or a numeric string is no number here.
bool isNumber(const QVariant &v)
{
    const int t = v.metaType().id();
    return t == QMetaType::LongLong || t == QMetaType::Double;
}

// Stops at the limit instead of wrapping. A sum overflows only when both operands have the same
// sign, so the sign of `b` tells which limit: the maximum plus 1 stays the maximum.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}

// `existing` is null when there is no stored value to build on; `where` only serves the error
// message. merge and updateAt carry out a Delete themselves, so one that arrives here came through
// resolveValue, has nothing to delete, and throws.
QVariant resolveSentinel(const FieldValue &fv, const QVariant *existing, const QDateTime &now, const QString &where)
{
    switch (fv.kind()) {
    case FieldValue::Kind::ServerTimestamp:
        return now.toUTC();
    case FieldValue::Kind::Increment: {
        const QVariant by = normalized(fv.operand());
        // A missing or non-numeric stored value is replaced by the operand: incrementing "abc" by
        // 5 gives 5.
        if (!existing || !isNumber(*existing))
            return by;
        const QVariant stored = normalized(*existing);
        if (isWhole(stored) && isWhole(by))
            return saturatingAdd(stored.toLongLong(), by.toLongLong());
        // One double is enough to make the result a double: 2 plus 0.5 gives 2.5.
        return stored.toDouble() + by.toDouble();
    }
    case FieldValue::Kind::ArrayUnion: {
        QVariantList out;
        std::vector<std::string> keys;
        // A stored value that is not a list is dropped, and the union starts from an empty one.
        if (existing && existing->metaType().id() == QMetaType::QVariantList) {
            out = existing->toList();
            for (const QVariant &e : std::as_const(out))
                keys.push_back(valueKey(e));
        }
        for (const QVariant &e : fv.operand().toList()) {
            std::string key = valueKey(e);
            if (std::find(keys.begin(), keys.end(), key) != keys.end())
                continue;
            // Recording the key also drops repeats within the operand, while repeats already
            // stored stay: [1, 1] united with [2, 2] gives [1, 1, 2].
            keys.push_back(std::move(key));
            out.append(normalized(e));
        }
        return out;
    }
    case FieldValue::Kind::ArrayRemove: {
        QVariantList out;
        // The field is still written, as an empty list, even when there was none to remove from.
        if (!existing || existing->metaType().id() != QMetaType::QVariantList)
            return out;
        std::vector<std::string> removed;
        for (const QVariant &e : fv.operand().toList())
            removed.push_back(valueKey(e));
        // Drops every occurrence, not just the first: [1, 2, 1] without [1] gives [2].
        for (const QVariant &e : existing->toList())
            if (std::find(removed.begin(), removed.end(), valueKey(e)) == removed.end())
                out.append(e);
        return out;
    }
    case FieldValue::Kind::Delete:
        break;
    }
    throw invalid(QStringLiteral("FieldValue.deleteField() can only be used with update() or set() with merge "
                                 "(\"%1\")")
                      .arg(where));
}

QString join(const QString &where, const QString &key)
{
    return where.isEmpty() ? key : where + QLatin1Char('.') + key;
}

// A value written without a stored counterpart: nested sentinels resolve as on a new document.
QVariant resolveValue(const QVariant &value, const QDateTime &now, const QString &where)
{
    if (const FieldValue *fv = FieldValue::from(value))
        return resolveSentinel(*fv, nullptr, now, where);
    if (isMap(value)) {
        const Fields in = nestedOf(value);
        // Without a sentinel the map goes back as it came, with no rebuilding.
        if (!containsSentinel(in))
            return value;
        Fields out;
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            out.insert(it.key(), resolveValue(it.value(), now, join(where, it.key())));
        return out.toValue();
    }
    return value;
}

// True when the map would write no value at all, as {a: delete, b: {c: delete}}. A nested empty
// map counts as a value to write and makes it false.
bool onlyDeletes(const Fields &data)
{
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const FieldValue *fv = FieldValue::from(it.value());
        if (fv && fv->kind() == FieldValue::Kind::Delete)
            continue;
        if (isMap(it.value()) && !nestedOf(it.value()).isEmpty() && onlyDeletes(nestedOf(it.value())))
            continue;
        return false;
    }
    return true;
}

void merge(Fields &doc, const Fields &data, const QDateTime &now, const QString &where)
{
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const QString &key = it.key();
        const QString path = join(where, key);
        if (key.isEmpty())
            throw invalid(QStringLiteral("Empty field name in \"%1\"").arg(where));
        if (const FieldValue *fv = FieldValue::from(it.value())) {
            // Must come before resolveSentinel, which throws on a Delete.
            if (fv->kind() == FieldValue::Kind::Delete) {
                doc.remove(key);
                continue;
            }
            auto existing = doc.constFind(key);
            doc.insert(key, resolveSentinel(*fv, existing == doc.cend() ? nullptr : &existing.value(), now, path));
            continue;
        }
        // An empty incoming map is not merged but falls through to the insert below: {a: {}} over
        // {a: {b: 1}} leaves a as {}.
        if (isMap(it.value()) && !nestedOf(it.value()).isEmpty()) {
            const Fields part = nestedOf(it.value());
            auto existing = doc.constFind(key);
            const bool existed = existing != doc.cend() && isMap(existing.value());
            // This also spares a stored scalar: with a = 5, {a: {b: delete}} keeps the 5, whereas
            // {a: {b: delete, c: 1}} replaces it with {c: 1}.
            if (!existed && onlyDeletes(part))
                continue; // deleting inside a map that is not there changes nothing
            Fields child = existed ? nestedOf(existing.value()) : Fields();
            merge(child, part, now, path);
            doc.setFields(key, child);
            continue;
        }
        doc.insert(key, resolveValue(it.value(), now, path));
    }
}

// Writes the value of one dotted path from its segment `i` on: the maps on the way are made when
// missing (or replace what is not a map), but a deletion leaves a path that leads nowhere alone.
void updateAt(Fields &doc, const QStringList &segments, qsizetype i, const QVariant &value, const QDateTime &now,
              const QString &path)
{
    const QString &segment = segments.at(i);
    const FieldValue *fv = FieldValue::from(value);
    const bool deleting = fv && fv->kind() == FieldValue::Kind::Delete;
    if (i + 1 == segments.size()) {
        if (deleting) {
            doc.remove(segment);
        } else if (fv) {
            auto existing = doc.constFind(segment);
            doc.insert(segment, resolveSentinel(*fv, existing == doc.cend() ? nullptr : &existing.value(), now, path));
        } else {
            // The stored value is not consulted, so a map replaces the whole stored map: a = {b:
            // 1} over {a: {c: 2}} gives {a: {b: 1}}.
            doc.insert(segment, resolveValue(value, now, path));
        }
        return;
    }
    const auto slot = doc.constFind(segment);
    const bool nested = slot != doc.cend() && Fields::holdsFields(slot.value());
    if (!nested && deleting)
        return;
    // Taken out, so that the nested map has one owner and changes in place.
    Fields child = nested ? Fields::fromValue(doc.take(segment)) : Fields();
    updateAt(child, segments, i + 1, value, now, path);
    // Puts back what take removed. For the path "a.b.c" with value 1, {a: {x: 2}} becomes {a: {x:
    // 2, b: {c: 1}}}.
    doc.setFields(segment, child);
}

} // namespace

// Keys are taken literally here and in applyMerge; only applyUpdate splits them at dots.
Fields resolveSet(const Fields &data, const QDateTime &now)
{
    Fields out;
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        out.insert(it.key(), resolveValue(it.value(), now, it.key()));
    return out;
}

void applyMerge(Fields &doc, const Fields &data, const QDateTime &now)
{
    merge(doc, data, now, QString());
}

// Paths are applied one after another to the same `doc`, so a later one sees what an earlier one
// wrote, and an exception leaves the earlier ones applied. An empty segment, as in "a..b" or an
// empty key, throws before its own path changes anything.
void applyUpdate(Fields &doc, const Fields &fields, const QDateTime &now)
{
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const QString &path = it.key();
        const QStringList segments = path.split(QLatin1Char('.'));
        for (const QString &s : segments)
            if (s.isEmpty())
                throw invalid(QStringLiteral("Invalid field path \"%1\"").arg(path));
        updateAt(doc, segments, 0, it.value(), now, path);
    }
}

} // namespace vindral::docdb::detail
