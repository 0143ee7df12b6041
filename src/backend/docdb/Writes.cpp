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

bool isMap(const QVariant &v)
{
    const int t = v.metaType().id();
    return t == QMetaType::QVariantMap || t == QMetaType::QVariantHash;
}

QVariantMap toMap(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QVariantMap)
        return *static_cast<const QVariantMap *>(v.constData());
    return v.toMap();
}

bool isWhole(const QVariant &v)
{
    return v.metaType().id() == QMetaType::LongLong;
}

bool isNumber(const QVariant &v)
{
    const int t = v.metaType().id();
    return t == QMetaType::LongLong || t == QMetaType::Double;
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}

QVariant resolveSentinel(const FieldValue &fv, const QVariant *existing, const QDateTime &now, const QString &where)
{
    switch (fv.kind()) {
    case FieldValue::Kind::ServerTimestamp:
        return now.toUTC();
    case FieldValue::Kind::Increment: {
        const QVariant by = normalized(fv.operand());
        if (!existing || !isNumber(*existing))
            return by;
        const QVariant stored = normalized(*existing);
        if (isWhole(stored) && isWhole(by))
            return saturatingAdd(stored.toLongLong(), by.toLongLong());
        return stored.toDouble() + by.toDouble();
    }
    case FieldValue::Kind::ArrayUnion: {
        QVariantList out;
        std::vector<std::string> keys;
        if (existing && existing->metaType().id() == QMetaType::QVariantList) {
            out = existing->toList();
            for (const QVariant &e : std::as_const(out))
                keys.push_back(valueKey(e));
        }
        for (const QVariant &e : fv.operand().toList()) {
            std::string key = valueKey(e);
            if (std::find(keys.begin(), keys.end(), key) != keys.end())
                continue;
            keys.push_back(std::move(key));
            out.append(normalized(e));
        }
        return out;
    }
    case FieldValue::Kind::ArrayRemove: {
        QVariantList out;
        if (!existing || existing->metaType().id() != QMetaType::QVariantList)
            return out;
        std::vector<std::string> removed;
        for (const QVariant &e : fv.operand().toList())
            removed.push_back(valueKey(e));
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
        const QVariantMap in = toMap(value);
        if (!containsSentinel(in))
            return value;
        QVariantMap out;
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            out.insert(it.key(), resolveValue(it.value(), now, join(where, it.key())));
        return out;
    }
    return value;
}

bool onlyDeletes(const QVariantMap &data)
{
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const FieldValue *fv = FieldValue::from(it.value());
        if (fv && fv->kind() == FieldValue::Kind::Delete)
            continue;
        if (isMap(it.value()) && !toMap(it.value()).isEmpty() && onlyDeletes(toMap(it.value())))
            continue;
        return false;
    }
    return true;
}

void merge(QVariantMap &doc, const QVariantMap &data, const QDateTime &now, const QString &where)
{
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const QString &key = it.key();
        const QString path = join(where, key);
        if (key.isEmpty())
            throw invalid(QStringLiteral("Empty field name in \"%1\"").arg(where));
        if (const FieldValue *fv = FieldValue::from(it.value())) {
            if (fv->kind() == FieldValue::Kind::Delete) {
                doc.remove(key);
                continue;
            }
            auto existing = doc.constFind(key);
            doc.insert(key, resolveSentinel(*fv, existing == doc.cend() ? nullptr : &existing.value(), now, path));
            continue;
        }
        if (isMap(it.value()) && !toMap(it.value()).isEmpty()) {
            const QVariantMap part = toMap(it.value());
            auto existing = doc.constFind(key);
            const bool existed = existing != doc.cend() && isMap(existing.value());
            if (!existed && onlyDeletes(part))
                continue; // deleting inside a map that is not there changes nothing
            QVariantMap child = existed ? toMap(existing.value()) : QVariantMap();
            merge(child, part, now, path);
            doc.insert(key, child);
            continue;
        }
        doc.insert(key, resolveValue(it.value(), now, path));
    }
}

} // namespace

QVariantMap resolveSet(const QVariantMap &data, const QDateTime &now)
{
    QVariantMap out;
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        out.insert(it.key(), resolveValue(it.value(), now, it.key()));
    return out;
}

void applyMerge(QVariantMap &doc, const QVariantMap &data, const QDateTime &now)
{
    merge(doc, data, now, QString());
}

void applyUpdate(QVariantMap &doc, const QVariantMap &fields, const QDateTime &now)
{
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const QString &path = it.key();
        const QStringList segments = path.split(QLatin1Char('.'));
        for (const QString &s : segments)
            if (s.isEmpty())
                throw invalid(QStringLiteral("Invalid field path \"%1\"").arg(path));
        const FieldValue *fv = FieldValue::from(it.value());
        const bool deleting = fv && fv->kind() == FieldValue::Kind::Delete;

        QVariantMap *current = &doc;
        bool reachable = true;
        for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
            auto slot = current->find(segments.at(i));
            if (slot == current->end() || slot.value().metaType().id() != QMetaType::QVariantMap) {
                if (deleting) {
                    reachable = false;
                    break;
                }
                slot = current->insert(segments.at(i), QVariantMap());
            }
            current = static_cast<QVariantMap *>(slot.value().data());
        }
        if (!reachable)
            continue;
        const QString &leaf = segments.last();
        if (deleting) {
            current->remove(leaf);
        } else if (fv) {
            auto existing = current->constFind(leaf);
            current->insert(leaf, resolveSentinel(*fv, existing == current->cend() ? nullptr : &existing.value(), now, path));
        } else {
            current->insert(leaf, resolveValue(it.value(), now, path));
        }
    }
}

} // namespace vindral::docdb::detail
