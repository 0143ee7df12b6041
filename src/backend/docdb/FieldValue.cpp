/*
 * Builds and recognises the values that stand for a change to be resolved at write time. Each
 * factory wraps a kind and its operand in a QVariant, and from() finds them again by the variant's
 * type.
 */
#include "backend/docdb/FieldValue.h"

namespace vindral::docdb {

QVariant FieldValue::serverTimestamp()
{
    return QVariant::fromValue(FieldValue(Kind::ServerTimestamp, {}));
}

QVariant FieldValue::increment(qint64 by)
{
    return QVariant::fromValue(FieldValue(Kind::Increment, QVariant(by)));
}

QVariant FieldValue::increment(double by)
{
    return QVariant::fromValue(FieldValue(Kind::Increment, QVariant(by)));
}

QVariant FieldValue::arrayUnion(const QVariantList &elements)
{
    return QVariant::fromValue(FieldValue(Kind::ArrayUnion, elements));
}

QVariant FieldValue::arrayRemove(const QVariantList &elements)
{
    return QVariant::fromValue(FieldValue(Kind::ArrayRemove, elements));
}

QVariant FieldValue::deleteField()
{
    return QVariant::fromValue(FieldValue(Kind::Delete, {}));
}

const FieldValue *FieldValue::from(const QVariant &value)
{
    // Only the exact type counts, with no conversion tried; the pointer returned borrows the
    // variant's own storage.
    if (value.metaType() != QMetaType::fromType<FieldValue>())
        return nullptr;
    return static_cast<const FieldValue *>(value.constData());
}

} // namespace vindral::docdb
