#pragma once
// One codec between the stored documents and the records: a record is described once, by its
// declaration, and read and written from there.
//
// A record is a Q_GADGET whose properties are its stored fields. A property's name is the stored
// key, its C++ type the stored type, and the member's initialiser the value an absent key reads
// as:
//
//     struct MesBi
//     {
//         Q_GADGET
//         Q_PROPERTY(QString chave_mes MEMBER chaveMes)
//         Q_PROPERTY(double mrr_bruto MEMBER mrrBruto)
//         Q_PROPERTY(qint64 assinantes_ativos MEMBER assinantesAtivos)
//     public:
//         QString chaveMes;
//         double mrrBruto = 0;
//         qint64 assinantesAtivos = 0;
//     };
//
//     const MesBi m = records::decode<MesBi>(stored);
//     const docdb::Fields f = records::encode(m);
//
// A property with `STORED false` is not in the document (the document's id, a value the record
// derives). A property named `id` that is not stored receives the document's id
// (decode(id, stored)).
//
// Types and their stored forms. Absent and null read alike: the member keeps its initial value
// (an optional member: none); a value of another type reads as noted.
//   QString                 a text; any other value in its text form (Fields::text)
//   double                  a number of either width; anything else: unchanged
//   qint64, int             a whole number (a fraction cut toward zero); anything else: unchanged
//   bool                    a yes or no; any other value by QVariant's reading (Fields::flag)
//   QDateTime               a timestamp, written in UTC (an invalid time: null); anything else:
//                           unchanged
//   QStringList             a list, each element in its text form; anything else: empty
//   QList<int>              a list, each element as a whole number
//   QMap<QString, qint64>   nested fields, each value as a whole number (0 when it is not one);
//                           anything else: unchanged
//   QMap<QString, std::optional<double>>
//                           nested fields, each value a number; none (written as null) where
//                           it is null or not a number; anything else: unchanged
//   an enum (Q_ENUM)        the enumerator's name as text; any other value: unchanged
//   a record (Q_GADGET)     nested fields; anything else: unchanged
//   QList<record>           a list of nested fields, each element read into a record of its
//                           defaults (an element that is not a map: a record of defaults)
//   std::optional<T>        of QString, double, qint64, bool, QDateTime, QStringList: none reads
//                           from an absent or null key and is written as null
//
// What a key needs beyond that is said beside the record, as class information named after the
// key, its rules separated by blanks:
//
//     Q_CLASSINFO("usuario_uid", "fallback=usuario_id")
//
//   fallback=k1,k2   read k1, then k2, where the key is absent or null (older names)
//   also=k1,k2       also written under k1 and k2 (copies other readers take)
//   text-only        a text reads only a stored text; anything else: unchanged (none)
//   trim             a text reads without the white space around it
//   lenient-number   a whole number (or each value of a map of them) also reads from anything
//                    QVariant turns into a number: a text holding one, a yes or no
//   list-only        a list of texts reads only from a stored list; anything else: unchanged
//   bool-only        a yes or no reads only a stored boolean; anything else: unchanged (none)
//   null-false       a yes or no stored as null reads as no (rather than as absent)
//   lenient-time     a timestamp also reads from an ISO 8601 text and from whole milliseconds
//                    since the epoch (records::lenientTime)
//   server-time      a timestamp that holds none (or an invalid time) is written as the
//                    server's time of the write
//   none-as-empty    an optional text or number that holds none is written as an empty text, 0
//   empty-as-null    an empty text is written as null
//   omit-empty       an empty text or list, or a none, is not written
//   read-only        read, never written (a key other writers keep)
//
// A rule the codec does not know, or class information naming a key the record does not have,
// stops the program at the record's first use (a programming error the tests meet).
//
// Logic beyond keys (values derived on reading, older shapes, defaults from the clock) stays
// with the record, beside the codec: it decodes what is declared and then does the rest.
//
// A partial write (a merge or an update of some keys of a stored document) is a Patch of the
// record: only the keys it sets are written, each as encode writes it, and a key it removes is
// deleted from the document:
//
//     records::Patch<PerfilUsuario> p;
//     p.set("nome", nome).setDefault("updated_at").remove("logo_empresa_url");
//     const docdb::Fields f = p.fields();

#include "backend/docdb/Fields.h"

#include <QDateTime>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace vindral::records {

// Reads `stored` into the record at `record`, a gadget of type `type`: the declared keys, each
// with its rules; what is absent keeps the record's value.
void decodeInto(const QMetaObject &type, void *record, const docdb::Fields &stored);
// The stored fields of the record at `record`.
docdb::Fields encode(const QMetaObject &type, const void *record);
// Writes the document's id into the record's `id` property, where it has one that is not stored.
void setDocumentId(const QMetaObject &type, void *record, const QString &id);
// The stored key `name` of the type, checked: a name the type does not store stops the program
// (a programming error the tests meet). For queries and partial writes that name a key.
QString key(const QMetaObject &type, const char *name);

// Sets the stored key `name` of the record at `record` to `value`, which holds the property's own
// type; returns the key. A name the type does not store, or a value of another type, stops the
// program (a programming error the tests meet).
QString setKey(const QMetaObject &type, void *record, const char *name, const QVariant &value);
// The fields of a partial write: the keys `keys` of the record at `record`, each as encode writes
// it (a key named here is written even where it is declared omit-empty or read-only), and the
// keys `removed` as deletions.
docdb::Fields encodePatch(const QMetaObject &type, const void *record, const QStringList &keys, const QStringList &removed);

// A moment stored as a timestamp, an ISO 8601 text (with or without milliseconds) or whole
// milliseconds since the epoch; none for anything else and for an invalid time.
std::optional<QDateTime> lenientTime(const QVariant &stored);

template<typename R>
R decode(const docdb::Fields &stored)
{
    R r;
    decodeInto(R::staticMetaObject, &r, stored);
    return r;
}

template<typename R>
R decode(const QString &id, const docdb::Fields &stored)
{
    R r;
    setDocumentId(R::staticMetaObject, &r, id);
    decodeInto(R::staticMetaObject, &r, stored);
    return r;
}

template<typename R>
docdb::Fields encode(const R &record)
{
    return encode(R::staticMetaObject, &record);
}

template<typename R>
QString key(const char *name)
{
    return key(R::staticMetaObject, name);
}

// The keys `names` of the record, each as encode writes it (a key named here is written even
// where it is declared omit-empty or read-only): a partial write of what a record holds.
template<typename R>
docdb::Fields encodeOnly(const R &record, std::initializer_list<const char *> names)
{
    QStringList keys;
    for (const char *name : names)
        keys << key<R>(name);
    return encodePatch(R::staticMetaObject, &record, keys, {});
}

// A partial write of a record's keys: what it sets, as the codec writes it, and what it deletes.
// Setting a key again, or removing it, replaces what the patch held for it.
template<typename R>
class Patch
{
public:
    // The key `name` holding `value` (of the property's own type).
    template<typename T>
    Patch &set(const char *name, const T &value)
    {
        return named(setKey(R::staticMetaObject, &m_record, name, QVariant::fromValue(value)));
    }
    // The key `name` holding the record's initial value (a server-time key: the server's time).
    Patch &setDefault(const char *name) { return named(key(R::staticMetaObject, name)); }
    // The key `name` deleted from the stored document.
    Patch &remove(const char *name)
    {
        const QString k = key(R::staticMetaObject, name);
        m_keys.removeAll(k);
        if (!m_removed.contains(k))
            m_removed << k;
        return *this;
    }
    bool isEmpty() const { return m_keys.isEmpty() && m_removed.isEmpty(); }
    // The stored keys this write sets, with their stored values, and its deletions.
    docdb::Fields fields() const { return encodePatch(R::staticMetaObject, &m_record, m_keys, m_removed); }

private:
    Patch &named(const QString &k)
    {
        m_removed.removeAll(k);
        if (!m_keys.contains(k))
            m_keys << k;
        return *this;
    }

    R m_record;
    QStringList m_keys;
    QStringList m_removed;
};

} // namespace vindral::records
