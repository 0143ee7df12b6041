#pragma once
// Write sentinels: values that the database resolves when it applies a write (server time,
// numeric increment, array union and removal, field deletion). Each is a QVariant holding a
// FieldValue, usable anywhere a document value is written except inside arrays.

#include <QMetaType>
#include <QVariant>

namespace vindral::docdb {

class FieldValue
{
public:
    enum class Kind { ServerTimestamp, Increment, ArrayUnion, ArrayRemove, Delete };

    FieldValue() = default;

    // The commit time of the write, as a UTC timestamp.
    static QVariant serverTimestamp();
    // Adds to the stored number; a missing or non-numeric field becomes the operand. A whole
    // number plus a whole number stays whole (saturating at the int64 limits); otherwise double.
    static QVariant increment(qint64 by);
    static QVariant increment(int by) { return increment(qint64(by)); }
    static QVariant increment(double by);
    // Appends each element not yet present (a missing or non-array field becomes the elements).
    static QVariant arrayUnion(const QVariantList &elements);
    // Removes every element equal to one of these (a missing or non-array field becomes []).
    static QVariant arrayRemove(const QVariantList &elements);
    // Removes the field (update and set-with-merge only).
    static QVariant deleteField();

    // The sentinel held by a value, or nullptr when the value is an ordinary one.
    static const FieldValue *from(const QVariant &value);

    Kind kind() const { return m_kind; }
    const QVariant &operand() const { return m_operand; }

    bool operator==(const FieldValue &other) const
    {
        return m_kind == other.m_kind && m_operand == other.m_operand;
    }

private:
    FieldValue(Kind kind, QVariant operand)
        : m_kind(kind)
        , m_operand(std::move(operand))
    {
    }
    Kind m_kind = Kind::Delete;
    QVariant m_operand;
};

} // namespace vindral::docdb

Q_DECLARE_METATYPE(vindral::docdb::FieldValue)
