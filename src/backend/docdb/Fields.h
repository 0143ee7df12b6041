#pragma once
// The fields of one stored document: field names to values, in key order. Implicitly shared (a
// copy costs a reference count until one side changes).
//
// Values are those the database keeps (Database.h): null, bool, qint64, double, QString,
// QByteArray, a UTC QDateTime, lists and nested fields, and FieldValue sentinels in a write.
// The typed reads answer a field's value as the type the caller expects, with a fallback for an
// absent field, a stored null or a value of another type; the typed writes store each type in
// its stored form (whole numbers as qint64, timestamps in UTC, nested fields as a map).
//
// A nested map inside a value is a QVariantMap, the form Qt's variants and QML carry; fields()
// and setFields() are where it becomes Fields and back. asMap() and the conversions to and from
// QVariantMap serve code that still speaks in maps.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <optional>
#include <utility>

class QDebug;

namespace vindral::docdb {

class Fields
{
public:
    using const_iterator = QVariantMap::const_iterator;
    using iterator = QVariantMap::iterator;

    Fields() = default;
    Fields(std::initializer_list<std::pair<QString, QVariant>> fields)
        : m_map(fields)
    {
    }
    // From Qt's map (implicit, so that code holding maps passes them on unchanged).
    Fields(const QVariantMap &map)
        : m_map(map)
    {
    }
    Fields(QVariantMap &&map)
        : m_map(std::move(map))
    {
    }

    // The value holds nested fields.
    static bool holdsFields(const QVariant &value) { return value.metaType().id() == QMetaType::QVariantMap; }
    // The nested fields a value holds (a hash a caller wrote read as a map); empty when it holds
    // none (absent, null, another type).
    static Fields fromValue(const QVariant &value);
    // The value a nested field holds these fields as.
    QVariant toValue() const { return QVariant(m_map); }

    // Qt's map of the same fields (shared, not copied).
    const QVariantMap &asMap() const { return m_map; }
    operator QVariantMap() const { return m_map; }

    bool isEmpty() const { return m_map.isEmpty(); }
    qsizetype size() const { return m_map.size(); }
    // The field exists, whatever it holds (a null included).
    bool contains(const QString &key) const { return m_map.contains(key); }
    // The field exists and holds something other than null.
    bool has(const QString &key) const;
    // The field holds a stored null.
    bool isNull(const QString &key) const;
    QStringList keys() const { return m_map.keys(); }

    // The value as stored; an invalid QVariant when the field is absent.
    QVariant value(const QString &key) const { return m_map.value(key); }
    QVariant value(const QString &key, const QVariant &fallback) const { return m_map.value(key, fallback); }
    QVariant operator[](const QString &key) const { return m_map.value(key); }
    // The value at a dotted field path ("endereco.cidade"); invalid when the path leads nowhere.
    QVariant at(const QString &fieldPath) const;

    // Typed reads. Absent and null read alike (the fallback).
    // A text; any other value in its text form.
    QString text(const QString &key, const QString &fallback = {}) const;
    // A text only when a text is stored; anything else: the fallback.
    QString textOnly(const QString &key, const QString &fallback = {}) const;
    // A number of either width; anything that is not a number: the fallback.
    double number(const QString &key, double fallback = 0) const;
    // A whole number: a stored whole number, or a fraction cut toward zero; anything that is not
    // a number: the fallback.
    qint64 integer(const QString &key, qint64 fallback = 0) const;
    // A yes or no; any other value by QVariant's reading (a non-zero number, the text "true").
    bool flag(const QString &key, bool fallback = false) const;
    // A timestamp; anything else: none.
    std::optional<QDateTime> timestamp(const QString &key) const;
    // Bytes; anything else: empty.
    QByteArray bytes(const QString &key) const;
    // Nested fields; anything else: empty.
    Fields fields(const QString &key) const { return fromValue(m_map.value(key)); }
    // A list; anything else: empty.
    QVariantList list(const QString &key) const;
    // A list of texts, each element in its text form; anything else: empty.
    QStringList texts(const QString &key) const;

    // Typed writes, each in its stored form.
    Fields &setText(const QString &key, const QString &value);
    Fields &setNumber(const QString &key, double value);
    Fields &setInteger(const QString &key, qint64 value);
    Fields &setFlag(const QString &key, bool value);
    // In UTC; an invalid time is stored as null.
    Fields &setTimestamp(const QString &key, const QDateTime &value);
    Fields &setBytes(const QString &key, const QByteArray &value);
    Fields &setFields(const QString &key, const Fields &value);
    Fields &setList(const QString &key, const QVariantList &value);
    Fields &setTexts(const QString &key, const QStringList &value);
    Fields &setNull(const QString &key);
    // Any value a document holds (a sentinel included), as given.
    Fields &insert(const QString &key, const QVariant &value)
    {
        m_map.insert(key, value);
        return *this;
    }
    // The same, faster for fields given in key order (a decoder's): the place after the last
    // field is tried first. Any order still ends sorted; a name met again replaces its value.
    void append(QString key, QVariant value) { m_map.insert(m_map.cend(), std::move(key), std::move(value)); }
    // Each field of `other`, replacing those of the same name.
    Fields &insert(const Fields &other)
    {
        m_map.insert(other.m_map);
        return *this;
    }
    qsizetype remove(const QString &key) { return m_map.remove(key); }
    QVariant take(const QString &key) { return m_map.take(key); }
    void clear() { m_map.clear(); }
    // The value of a field to change in place (made null first when absent).
    QVariant &operator[](const QString &key) { return m_map[key]; }

    // In key order.
    const_iterator begin() const { return m_map.cbegin(); }
    const_iterator end() const { return m_map.cend(); }
    const_iterator cbegin() const { return m_map.cbegin(); }
    const_iterator cend() const { return m_map.cend(); }
    const_iterator constBegin() const { return m_map.cbegin(); }
    const_iterator constEnd() const { return m_map.cend(); }
    const_iterator find(const QString &key) const { return m_map.constFind(key); }
    const_iterator constFind(const QString &key) const { return m_map.constFind(key); }
    iterator begin() { return m_map.begin(); }
    iterator end() { return m_map.end(); }
    iterator find(const QString &key) { return m_map.find(key); }
    iterator erase(const_iterator it) { return m_map.erase(it); }
    auto asKeyValueRange() const { return m_map.asKeyValueRange(); }
    QVariantMap::key_iterator keyBegin() const { return m_map.keyBegin(); }
    QVariantMap::key_iterator keyEnd() const { return m_map.keyEnd(); }

    friend bool operator==(const Fields &a, const Fields &b) { return a.m_map == b.m_map; }
    friend bool operator==(const Fields &a, const QVariantMap &b) { return a.m_map == b; }
    friend bool operator==(const QVariantMap &a, const Fields &b) { return a == b.m_map; }

private:
    QVariantMap m_map;
};

QDebug operator<<(QDebug debug, const Fields &fields);

} // namespace vindral::docdb
