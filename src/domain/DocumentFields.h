#pragma once
// Reading the fields of a stored document into a typed record. A record declares each field with
// its default once (the member's initialiser); its reader takes the stored value when there is
// one and leaves the default otherwise:
//
//     NotaModel n;                                  // every field at its default
//     const DocumentReader d(dados);
//     n.titulo = d.text(Chave::titulo);
//     n.cor = d.text(Chave::cor, n.cor);            // absent or null: the default stays
//
// Absent and null read alike; numbers are told apart from texts that look like them.

#include "backend/StoredValues.h"
#include "backend/docdb/Fields.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <optional>

namespace vindral {

// A stored text; null and absent values read as empty text.
inline QString textoDe(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString();
}

// The value is absent or a stored null.
inline bool isAbsent(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// The typed reads of one document's fields, for a record's decoder: the document's own reads
// (docdb::Fields), and the lenient list reads records have always made.
class DocumentReader
{
public:
    explicit DocumentReader(docdb::Fields data)
        : m_data(std::move(data))
    {
    }

    bool has(const QString &key) const { return m_data.has(key); }
    QVariant value(const QString &key) const { return m_data.value(key); }

    // A text; absent or null: `fallback`. Any other value in its text form.
    QString text(const QString &key, const QString &fallback = {}) const { return m_data.text(key, fallback); }
    // A text only when the stored value is one; anything else (absent, null, a number): `fallback`.
    QString textOnly(const QString &key, const QString &fallback = {}) const { return m_data.textOnly(key, fallback); }
    // A present value (neither absent nor null) in its text form; none otherwise.
    std::optional<QString> presentText(const QString &key) const
    {
        return m_data.has(key) ? std::optional<QString>(m_data.value(key).toString()) : std::nullopt;
    }
    // The first of the keys present (neither absent nor null), in its text form; empty when none is.
    QString firstText(std::initializer_list<QString> keys) const
    {
        for (const QString &key : keys) {
            if (const std::optional<QString> t = presentText(key))
                return *t;
        }
        return {};
    }
    // A number of any width; absent, null or not a number: `fallback`.
    double number(const QString &key, double fallback = 0) const { return m_data.number(key, fallback); }
    // A yes or no; absent or null: `fallback`. Any other value by QVariant's reading (a number
    // other than 0 and the text "true" are yes).
    bool flag(const QString &key, bool fallback = false) const { return m_data.flag(key, fallback); }
    // A timestamp; anything else (absent, null, a text, a number): none.
    std::optional<QDateTime> timestamp(const QString &key) const { return m_data.timestamp(key); }
    // A list of texts, each element in its text form; absent or not a list: empty. A list of any
    // kind counts (a map built in memory may hold a QStringList).
    QStringList texts(const QString &key) const
    {
        QStringList out;
        for (const QVariant &e : m_data.value(key).toList())
            out << e.toString();
        return out;
    }
    // A list of whole numbers; absent or not a list: empty.
    QList<int> integers(const QString &key) const
    {
        QList<int> out;
        for (const QVariant &e : m_data.value(key).toList())
            out << int(e.toLongLong());
        return out;
    }

private:
    docdb::Fields m_data;
};

// The stored forms of what a record writes: a timestamp in UTC, an absent one as a present null,
// lists as lists of values.
inline QVariant storedTimestamp(const std::optional<QDateTime> &when)
{
    return when ? QVariant(when->toUTC()) : QVariant::fromValue(nullptr);
}

inline QVariantList storedList(const QStringList &texts)
{
    QVariantList out;
    out.reserve(texts.size());
    for (const QString &t : texts)
        out << t;
    return out;
}

inline QVariantList storedList(const QList<int> &numbers)
{
    QVariantList out;
    out.reserve(numbers.size());
    for (int n : numbers)
        out << qint64(n);
    return out;
}

} // namespace vindral
