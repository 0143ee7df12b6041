/*
 * Converts between gadget records and stored documents by walking Qt's property metadata, so no
 * record needs conversion code of its own. On a type's first use its properties and class
 * information become a plan of fields, which is cached and shared between threads. Reading runs
 * from decodeInto through decodeRecord, which picks the stored value, to readField, which converts
 * it by kind. Writing runs from encode or encodePatch through encodeField to storedValue, and
 * nested records recurse through plans of their own. Throughout, an invalid QVariant means no key,
 * while a valid null one is a stored null. A wrong declaration ends the process; stored data of an
 * unexpected type does not.
 */
#include "domain/RecordCodec.h"

#include "backend/StoredValues.h"
#include "backend/docdb/FieldValue.h"

#include <QHash>
#include <QMetaProperty>
#include <QMetaSequence>
#include <QMutex>
#include <QSequentialIterable>

#include <cmath>
#include <optional>

namespace vindral::records {

namespace {

// Selects the branch in readField and storedValue. Integer and Int are both stored as 64-bit
// numbers but stay apart because the property must be written with its own C++ type. Being
// optional is a flag on Field, not a kind.
enum class Kind { Text, Number, Integer, Int, Flag, Timestamp, Texts, Integers, IntegerMap, NumberMap, Enum, Record, RecordList };

struct Plan;

// One stored key of a record type: its property, its stored type and its rules.
struct Field
{
    QMetaProperty property;
    QString key;
    // Tried in the declared order; the first that holds a non-null value is used.
    QStringList fallbacks;
    QStringList copies;
    Kind kind = Kind::Text;
    bool optional = false;
    bool textOnly = false;
    bool trim = false;
    bool listOnly = false;
    bool lenientNumber = false;
    bool boolOnly = false;
    bool nullFalse = false;
    bool lenientTime = false;
    bool serverTime = false;
    bool noneAsEmpty = false;
    bool emptyAsNull = false;
    bool omitEmpty = false;
    bool readOnly = false;
    // Set for the Enum kind; translates between enumerator names and values.
    QMetaEnum enumerator;
    // A nested record, or the element of a list of records.
    const Plan *nested = nullptr;
    // Set for RecordList: the element's type, and the operations that append to, measure and index
    // a list whose C++ type is unknown here.
    QMetaType element;
    QMetaSequence sequence;
};

// The digest of one record type, not changed once planOf has published it. Nested plans are
// referred to through Field::nested and belong to planOf's map, not to the plan that uses them.
struct Plan
{
    const QMetaObject *type = nullptr;
    QList<Field> fields;
    // The property that takes the document's id; -1 when none.
    int idProperty = -1;
};

// qFatal ends the process, and callers rely on it: they go on without a check, dereferencing a
// search result or leaving out a return value.
[[noreturn]] void declarationError(const QMetaObject &type, const QString &what)
{
    qFatal("%s: %s", type.className(), qPrintable(what));
}

// True both for a missing key and for a stored null. An empty text is neither, so it counts as
// present and stops the search through the fallbacks.
bool absent(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

struct KindOf
{
    Kind kind;
    bool optional;
};

// Maps a C++ type to its kind and whether it is a std::optional. Nullopt is not yet an error:
// buildPlan goes on to try a nested record and then a list of records.
std::optional<KindOf> kindOf(const QMetaType &t)
{
    switch (t.id()) {
    case QMetaType::QString:
        return KindOf{Kind::Text, false};
    case QMetaType::Double:
        return KindOf{Kind::Number, false};
    case QMetaType::LongLong:
        return KindOf{Kind::Integer, false};
    case QMetaType::Int:
        return KindOf{Kind::Int, false};
    case QMetaType::Bool:
        return KindOf{Kind::Flag, false};
    case QMetaType::QDateTime:
        return KindOf{Kind::Timestamp, false};
    case QMetaType::QStringList:
        return KindOf{Kind::Texts, false};
    default:
        break;
    }
    // These types have no built-in id to switch on, so the whole type is compared. An optional not
    // listed here, such as std::optional<int>, ends as nullopt, and buildPlan then rejects the
    // declaration.
    if (t == QMetaType::fromType<QList<int>>())
        return KindOf{Kind::Integers, false};
    if (t == QMetaType::fromType<QMap<QString, qint64>>())
        return KindOf{Kind::IntegerMap, false};
    if (t == QMetaType::fromType<QMap<QString, std::optional<double>>>())
        return KindOf{Kind::NumberMap, false};
    if (t == QMetaType::fromType<std::optional<QString>>())
        return KindOf{Kind::Text, true};
    if (t == QMetaType::fromType<std::optional<double>>())
        return KindOf{Kind::Number, true};
    if (t == QMetaType::fromType<std::optional<qint64>>())
        return KindOf{Kind::Integer, true};
    if (t == QMetaType::fromType<std::optional<bool>>())
        return KindOf{Kind::Flag, true};
    if (t == QMetaType::fromType<std::optional<QDateTime>>())
        return KindOf{Kind::Timestamp, true};
    if (t == QMetaType::fromType<std::optional<QStringList>>())
        return KindOf{Kind::Texts, true};
    return std::nullopt;
}

// Declared ahead because buildPlan and planOf call each other when a record contains other
// records.
const Plan &planOf(const QMetaObject &type);

// Sets the flags named in a blank-separated rule text. Most branches also test the field's kind,
// so a known rule on the wrong type, such as trim on a double, falls through to the same fatal
// error as an unknown rule.
void applyRules(const QMetaObject &type, Field &f, const QString &rules)
{
    for (const QString &rule : rules.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 9 and the 5 below are the lengths of the prefixes: "fallback=a,b" leaves "a,b",
        // which splits into a and b.
        if (rule.startsWith(QLatin1String("fallback=")))
            f.fallbacks = rule.mid(9).split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (rule.startsWith(QLatin1String("also=")))
            f.copies = rule.mid(5).split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (rule == QLatin1String("text-only") && f.kind == Kind::Text)
            f.textOnly = true;
        else if (rule == QLatin1String("trim") && f.kind == Kind::Text)
            f.trim = true;
        else if (rule == QLatin1String("list-only") && f.kind == Kind::Texts)
            f.listOnly = true;
        else if (rule == QLatin1String("lenient-number")
                 && (f.kind == Kind::Integer || f.kind == Kind::Int || f.kind == Kind::IntegerMap))
            f.lenientNumber = true;
        else if (rule == QLatin1String("bool-only") && f.kind == Kind::Flag)
            f.boolOnly = true;
        else if (rule == QLatin1String("null-false") && f.kind == Kind::Flag && !f.optional)
            f.nullFalse = true;
        else if (rule == QLatin1String("lenient-time") && f.kind == Kind::Timestamp)
            f.lenientTime = true;
        else if (rule == QLatin1String("server-time") && f.kind == Kind::Timestamp)
            f.serverTime = true;
        else if (rule == QLatin1String("none-as-empty") && f.optional
                 && (f.kind == Kind::Text || f.kind == Kind::Number || f.kind == Kind::Integer))
            f.noneAsEmpty = true;
        else if (rule == QLatin1String("empty-as-null") && f.kind == Kind::Text && !f.optional)
            f.emptyAsNull = true;
        else if (rule == QLatin1String("omit-empty"))
            f.omitEmpty = true;
        else if (rule == QLatin1String("read-only"))
            f.readOnly = true;
        else
            declarationError(type, QStringLiteral("the rule \"%1\" of \"%2\" does not apply").arg(rule, f.key));
    }
}

// Builds a plan without touching the cache itself; the caller owns the result until it is put in
// the map. Must run without planOf's lock, since nested types lead back into planOf.
Plan *buildPlan(const QMetaObject &type)
{
    auto *plan = new Plan;
    plan->type = &type;
    // Starting at the offset takes the properties declared by this type itself and leaves out
    // those of a base gadget. The class information further down is limited in the same way.
    for (int i = type.propertyOffset(); i < type.propertyCount(); ++i) {
        const QMetaProperty p = type.property(i);
        if (!p.isStored()) {
            // The index counts from the start of the whole meta-object, so setDocumentId can pass
            // it to type.property() as it is.
            if (qstrcmp(p.name(), "id") == 0 && p.metaType().id() == QMetaType::QString)
                plan->idProperty = i;
            continue;
        }
        Field f;
        f.property = p;
        f.key = QString::fromLatin1(p.name());
        // The container's registration (its sequence view) comes with its id.
        const QMetaType t = p.metaType();
        (void)t.id();
        if (p.isEnumType()) {
            f.kind = Kind::Enum;
            f.enumerator = p.enumerator();
        } else if (const std::optional<KindOf> k = kindOf(t)) {
            f.kind = k->kind;
            f.optional = k->optional;
        } else if (t.flags().testFlag(QMetaType::IsGadget) && t.metaObject()) {
            f.kind = Kind::Record;
            f.nested = &planOf(*t.metaObject());
        } else {
            // What remains must be a list of records. An empty list is created just to obtain its
            // sequence view, which yields the element type and the generic list operations.
            QSequentialIterable view;
            QVariant empty(t);
            if (QMetaType::view(t, empty.data(), QMetaType::fromType<QSequentialIterable>(), &view)) {
                f.sequence = view.metaContainer();
                f.element = f.sequence.valueMetaType();
            }
            // Checked once here so that readField and storedValue can append, measure and index
            // without testing. A list whose elements are not gadgets, such as QList<double>, stops
            // here.
            if (!f.element.isValid() || !f.element.flags().testFlag(QMetaType::IsGadget) || !f.element.metaObject()
                || !f.sequence.canAddValueAtEnd() || !f.sequence.canGetValueAtIndex() || !f.sequence.hasSize()
                || !f.sequence.canClear())
                declarationError(type, QStringLiteral("\"%1\" is of a type that is not stored: %2").arg(f.key, QString::fromLatin1(t.name())));
            f.kind = Kind::RecordList;
            f.nested = &planOf(*f.element.metaObject());
        }
        plan->fields.append(f);
    }
    // The rules, as class information named after their key.
    for (int i = type.classInfoOffset(); i < type.classInfoCount(); ++i) {
        const QMetaClassInfo info = type.classInfo(i);
        const QString key = QString::fromLatin1(info.name());
        if (key.contains(QLatin1Char('.')))
            continue; // another reader's (QML.Element, ...)
        // The rules come after the loop over the properties because applyRules tests the kind and
        // the optional flag, which must be settled by then.
        auto f = std::find_if(plan->fields.begin(), plan->fields.end(), [&](const Field &c) { return c.key == key; });
        if (f == plan->fields.end())
            declarationError(type, QStringLiteral("rules for \"%1\", which is not a stored key").arg(key));
        applyRules(type, *f, QString::fromUtf8(info.value()));
    }
    return plan;
}

const Plan &planOf(const QMetaObject &type)
{
    // Plans are made once per type and kept for the life of the process; records are decoded on
    // several threads (the backend's jobs).
    static QMutex mutex;
    // Holds pointers to heap plans that are not removed, so references handed out earlier and
    // Field::nested stay valid when the table grows.
    static QHash<const QMetaObject *, const Plan *> plans;
    QMutexLocker lock(&mutex);
    if (const Plan *p = plans.value(&type))
        return *p;
    // Released while building because buildPlan calls planOf for nested types, and this mutex is
    // not recursive: holding it would deadlock on the first record inside a record.
    lock.unlock();
    const Plan *built = buildPlan(type);
    lock.relock();
    // Another thread may have built the same plan while the lock was open. The first one inserted
    // stays, since references to it may already be in use. Deleting the spare leaves the nested
    // plans alone, as they belong to the map.
    auto it = plans.constFind(&type);
    if (it != plans.cend()) {
        delete built;
        return **it;
    }
    plans.insert(&type, built);
    return *built;
}

// ---- reading ----

QString textOf(const QVariant &v)
{
    return v.toString();
}

// A value that does not convert to a list gives an empty result, not a failure.
QStringList textsOf(const QVariant &v)
{
    QStringList out;
    for (const QVariant &e : v.toList())
        out << e.toString();
    return out;
}

// Takes stored numbers alone. Integers are read directly, without passing through a double, so
// large ones keep all their digits.
std::optional<qint64> wholeOf(const QVariant &v)
{
    if (!isNumber(v))
        return std::nullopt;
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
        const double d = v.toDouble();
        // The bounds are 2^63 and -2^63, beyond which the cast would be undefined. The upper test
        // is >= because 2^63 itself does not fit in a qint64, while -2^63 does. Within them 2.9
        // gives 2 and -2.9 gives -2.
        if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
            return std::nullopt;
        return qint64(d);
    }
    return v.toLongLong();
}

// A whole number as a lenient reader takes it: anything QVariant turns into a finite number, cut
// toward zero.
std::optional<qint64> lenientWholeOf(const QVariant &v)
{
    bool ok = false;
    // Passing through double lets texts and booleans in: "12.7" gives 12 and true gives 1, while
    // "abc" clears ok and gives none.
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return std::nullopt;
    return qint64(d);
}

// Fills a variant of the property's exact enum type with the raw integer, then writes that variant
// to the record.
void writeEnum(const Field &f, void *record, qint64 value)
{
    QVariant v(f.property.metaType());
    // An enum occupies its underlying type's size, so the store must have the same width: four
    // bytes written into a one-byte enum would overrun the value.
    switch (f.property.metaType().sizeOf()) {
    case 1:
        *static_cast<qint8 *>(v.data()) = qint8(value);
        break;
    case 2:
        *static_cast<qint16 *>(v.data()) = qint16(value);
        break;
    case 8:
        *static_cast<qint64 *>(v.data()) = value;
        break;
    default:
        *static_cast<qint32 *>(v.data()) = qint32(value);
        break;
    }
    f.property.writeOnGadget(record, std::move(v));
}

// The counterpart of writeEnum: loads with the width of the underlying type and widens to 64 bits.
qint64 readEnum(const Field &f, const void *record)
{
    const QVariant v = f.property.readOnGadget(record);
    switch (v.metaType().sizeOf()) {
    case 1:
        return *static_cast<const qint8 *>(v.constData());
    case 2:
        return *static_cast<const qint16 *>(v.constData());
    case 8:
        return *static_cast<const qint64 *>(v.constData());
    default:
        return *static_cast<const qint32 *>(v.constData());
    }
}

// An optional property needs a variant holding the std::optional itself, a plain one a variant
// holding T. Without a value, a plain property keeps what it had. Callers name T because it cannot
// be deduced from a bare value.
template<typename T>
void put(const Field &f, void *record, const std::optional<T> &value)
{
    if (f.optional)
        f.property.writeOnGadget(record, QVariant::fromValue(value));
    else if (value)
        f.property.writeOnGadget(record, QVariant::fromValue(*value));
}

void decodeRecord(const Plan &plan, void *record, const docdb::Fields &stored);

// Converts one present, non-null value and stores it; decodeRecord has dealt with absent ones.
// Returning early is how a value of the wrong type leaves the record's current value in place.
void readField(const Field &f, void *record, const QVariant &v)
{
    switch (f.kind) {
    case Kind::Text:
        if (f.textOnly && v.metaType().id() != QMetaType::QString)
            return;
        put<QString>(f, record, f.trim ? textOf(v).trimmed() : textOf(v));
        return;
    case Kind::Number:
        if (isNumber(v))
            put<double>(f, record, v.toDouble());
        return;
    case Kind::Integer:
        if (const std::optional<qint64> n = f.lenientNumber ? lenientWholeOf(v) : wholeOf(v))
            put<qint64>(f, record, *n);
        return;
    case Kind::Int:
        if (const std::optional<qint64> n = f.lenientNumber ? lenientWholeOf(v) : wholeOf(v))
            put<int>(f, record, int(*n));
        return;
    case Kind::IntegerMap: {
        if (!docdb::Fields::holdsFields(v))
            return;
        QMap<QString, qint64> out;
        const docdb::Fields entries = docdb::Fields::fromValue(v);
        // An entry that does not convert stays in the map as 0. With lenient-number, {"a": "7",
        // "b": "x"} reads as a = 7 and b = 0.
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            out.insert(it.key(), (f.lenientNumber ? lenientWholeOf(it.value()) : wholeOf(it.value())).value_or(0));
        f.property.writeOnGadget(record, QVariant::fromValue(out));
        return;
    }
    case Kind::NumberMap: {
        if (!docdb::Fields::holdsFields(v))
            return;
        QMap<QString, std::optional<double>> out;
        const docdb::Fields entries = docdb::Fields::fromValue(v);
        // Unlike the integer map, an entry that is not a number stays as a none, so it can be told
        // from a real 0.
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            out.insert(it.key(), isNumber(it.value()) ? std::optional<double>(it.value().toDouble()) : std::nullopt);
        f.property.writeOnGadget(record, QVariant::fromValue(out));
        return;
    }
    case Kind::Flag:
        if (f.boolOnly && v.metaType().id() != QMetaType::Bool)
            return;
        put<bool>(f, record, v.toBool());
        return;
    case Kind::Timestamp:
        if (f.lenientTime) {
            if (const std::optional<QDateTime> t = records::lenientTime(v))
                put<QDateTime>(f, record, *t);
        } else if (v.metaType().id() == QMetaType::QDateTime && v.toDateTime().isValid()) {
            put<QDateTime>(f, record, v.toDateTime());
        }
        return;
    case Kind::Texts:
        if (f.listOnly && v.metaType().id() != QMetaType::QVariantList)
            return;
        // Without list-only, a value that is no list still replaces the initial value, with an
        // empty list.
        put<QStringList>(f, record, textsOf(v));
        return;
    case Kind::Integers: {
        QList<int> out;
        // An element without a numeric reading becomes 0 instead of being dropped, so the
        // positions in the list are kept.
        for (const QVariant &e : v.toList())
            out << int(e.toLongLong());
        f.property.writeOnGadget(record, QVariant::fromValue(out));
        return;
    }
    case Kind::Enum: {
        if (v.metaType().id() != QMetaType::QString)
            return;
        bool ok = false;
        // A name the enum does not have clears ok, and the record keeps its current enumerator.
        const int value = f.enumerator.keyToValue(v.toString().toLatin1().constData(), &ok);
        if (ok)
            writeEnum(f, record, value);
        return;
    }
    case Kind::Record: {
        if (!docdb::Fields::holdsFields(v))
            return;
        // Starts from the nested record the parent already holds, so keys missing in the stored
        // map keep the parent's initial values. This is a copy, hence the write back after
        // decoding.
        QVariant nested = f.property.readOnGadget(record);
        decodeRecord(*f.nested, nested.data(), docdb::Fields::fromValue(v));
        f.property.writeOnGadget(record, std::move(nested));
        return;
    }
    case Kind::RecordList: {
        if (v.metaType().id() != QMetaType::QVariantList)
            return;
        // Collected in a new list that replaces the property's whole value; entries the record
        // held before are not merged.
        QVariant list(f.property.metaType());
        const QVariantList elements = v.toList();
        for (const QVariant &e : elements) {
            // A fresh element each time round, so nothing read for one entry carries over into the
            // next.
            QVariant element(f.element);
            decodeRecord(*f.nested, element.data(), docdb::Fields::fromValue(e));
            f.sequence.addValueAtEnd(list.data(), element.constData());
        }
        f.property.writeOnGadget(record, std::move(list));
        return;
    }
    }
}

// Fills the record in the order its properties are declared. Fields without a usable stored value
// are not touched, which is how the member initialisers act as defaults.
void decodeRecord(const Plan &plan, void *record, const docdb::Fields &stored)
{
    for (const Field &f : plan.fields) {
        QVariant v = stored.value(f.key);
        // Absence alone moves on to the next key. A value of the wrong type under the first key
        // ends the search, and readField then ignores or converts it.
        for (qsizetype i = 0; absent(v) && i < f.fallbacks.size(); ++i)
            v = stored.value(f.fallbacks.at(i));
        // In the second branch a valid variant that counts as absent is a stored null, which
        // null-false turns into false; an invalid one means there was no key, and the initial
        // value stays.
        if (!absent(v))
            readField(f, record, v);
        else if (f.nullFalse && v.isValid())
            f.property.writeOnGadget(record, false);
    }
}

// ---- writing ----

QVariant null()
{
    // A valid variant holding a null pointer: encodeField writes it because it is valid, and
    // absent() recognises it on reading because it is null.
    return QVariant::fromValue(nullptr);
}

// Stored as a QVariantList and not as a QStringList, since list-only compares against exactly that
// type on reading.
QVariantList storedTexts(const QStringList &texts)
{
    QVariantList out;
    out.reserve(texts.size());
    for (const QString &t : texts)
        out << t;
    return out;
}

docdb::Fields encodeRecord(const Plan &plan, const void *record);

// The stored value of a field; an invalid QVariant: not written. A key a partial write names is
// written even where it is empty and declared omit-empty (as null where it holds none).
QVariant storedValue(const Field &f, const void *record, bool named = false)
{
    // A partial write names its keys on purpose, so leaving one out would lose the change; naming
    // switches omit-empty off for this field.
    const bool omitEmpty = f.omitEmpty && !named;
    const QVariant v = f.property.readOnGadget(record);
    switch (f.kind) {
    case Kind::Text: {
        // An optional property's variant holds the std::optional as a whole, so that exact type
        // must be asked for before looking inside.
        std::optional<QString> t = f.optional ? v.value<std::optional<QString>>() : std::optional<QString>(v.toString());
        if (omitEmpty && (!t || t->isEmpty()))
            return {};
        if (!t)
            return f.noneAsEmpty ? QVariant(QString()) : null();
        // Reached with a text that is present. Omit-empty was tested first, so with both rules an
        // empty text is left out of a full write and becomes null in a partial one.
        if (f.emptyAsNull && t->isEmpty())
            return null();
        return *t;
    }
    case Kind::Number: {
        const std::optional<double> n = f.optional ? v.value<std::optional<double>>() : std::optional<double>(v.toDouble());
        // Tested ahead of omit-empty, so a none is written as 0 even where both rules are set. A
        // real 0 is a value and is written regardless of omit-empty.
        if (!n && f.noneAsEmpty)
            return 0.0;
        return n ? QVariant(*n) : (omitEmpty ? QVariant() : null());
    }
    case Kind::Integer: {
        const std::optional<qint64> n = f.optional ? v.value<std::optional<qint64>>() : std::optional<qint64>(v.toLongLong());
        if (!n && f.noneAsEmpty)
            return qint64(0);
        return n ? QVariant(*n) : (omitEmpty ? QVariant() : null());
    }
    case Kind::Int:
        // Widened so that int and qint64 properties have the same stored type.
        return qint64(v.toInt());
    case Kind::Flag: {
        const std::optional<bool> b = f.optional ? v.value<std::optional<bool>>() : std::optional<bool>(v.toBool());
        return b ? QVariant(*b) : (omitEmpty ? QVariant() : null());
    }
    case Kind::Timestamp: {
        std::optional<QDateTime> t = f.optional ? v.value<std::optional<QDateTime>>() : std::optional<QDateTime>(v.toDateTime());
        // An invalid time is turned into a none first, so that the server-time, omit-empty and
        // null cases below treat both alike.
        if (t && !t->isValid())
            t.reset();
        if (t)
            return t->toUTC();
        // Comes before the omit-empty test, so a server-time key without a time is still written
        // in a full write.
        if (f.serverTime)
            return docdb::FieldValue::serverTimestamp();
        return omitEmpty ? QVariant() : null();
    }
    case Kind::Texts: {
        const std::optional<QStringList> l = f.optional ? v.value<std::optional<QStringList>>() : std::optional<QStringList>(v.toStringList());
        if (omitEmpty && (!l || l->isEmpty()))
            return {};
        return l ? QVariant(storedTexts(*l)) : null();
    }
    case Kind::Integers: {
        const QList<int> l = v.value<QList<int>>();
        if (omitEmpty && l.isEmpty())
            return {};
        QVariantList out;
        out.reserve(l.size());
        for (int n : l)
            out << qint64(n);
        return out;
    }
    case Kind::IntegerMap: {
        const QMap<QString, qint64> m = v.value<QMap<QString, qint64>>();
        if (omitEmpty && m.isEmpty())
            return {};
        docdb::Fields out;
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            out.insert(it.key(), it.value());
        return out.toValue();
    }
    case Kind::NumberMap: {
        const QMap<QString, std::optional<double>> m = v.value<QMap<QString, std::optional<double>>>();
        if (omitEmpty && m.isEmpty())
            return {};
        docdb::Fields out;
        // A none keeps its key and is stored as null, so the map does not lose entries when
        // written.
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            out.insert(it.key(), *it ? QVariant(**it) : null());
        return out.toValue();
    }
    case Kind::Enum:
        return QString::fromLatin1(f.enumerator.valueToKey(int(readEnum(f, record))));
    case Kind::Record:
        // The nested record follows the rules of a full write even when its key was named in a
        // partial one: its own omit-empty and read-only keys are left out.
        return encodeRecord(*f.nested, v.constData()).toValue();
    case Kind::RecordList: {
        const qsizetype n = f.sequence.size(v.constData());
        if (omitEmpty && n == 0)
            return {};
        QVariantList out;
        out.reserve(n);
        // One element serves the whole loop, since valueAtIndex overwrites it each time before it
        // is encoded.
        QVariant element(f.element);
        for (qsizetype i = 0; i < n; ++i) {
            f.sequence.valueAtIndex(v.constData(), i, element.data());
            out << encodeRecord(*f.nested, element.constData()).toValue();
        }
        return out;
    }
    }
    return {};
}

// Writes one field and its copies into `out`. It does not look at read-only: encodeRecord filters
// those fields, while encodePatch lets a named one through.
void encodeField(const Field &f, const void *record, bool named, docdb::Fields &out)
{
    const QVariant v = storedValue(f, record, named);
    // Only an invalid variant means "leave out"; a null is valid and goes on to be written.
    if (!v.isValid())
        return;
    out.insert(f.key, v);
    for (const QString &copy : f.copies)
        out.insert(copy, v);
}

docdb::Fields encodeRecord(const Plan &plan, const void *record)
{
    docdb::Fields out;
    for (const Field &f : plan.fields) {
        if (!f.readOnly)
            encodeField(f, record, false, out);
    }
    return out;
}

// A linear search through the plan. The reference stays usable after the return because plans live
// as long as the process.
const Field &fieldOf(const QMetaObject &type, const QString &key)
{
    const Plan &plan = planOf(type);
    for (const Field &f : plan.fields)
        if (f.key == key)
            return f;
    declarationError(type, QStringLiteral("\"%1\" is not a stored key").arg(key));
}

} // namespace

std::optional<QDateTime> lenientTime(const QVariant &stored)
{
    switch (stored.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime d = stored.toDateTime();
        return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
    }
    case QMetaType::QString: {
        // The form with milliseconds is tried first, then the one without. A text that carries no
        // zone or offset is taken as local time, as Qt does for ISO dates.
        QDateTime d = QDateTime::fromString(stored.toString(), Qt::ISODateWithMs);
        if (!d.isValid())
            d = QDateTime::fromString(stored.toString(), Qt::ISODate);
        return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
        // 1500 reads as one and a half seconds after the epoch, in UTC. Floating-point values fall
        // to the default and give none.
        return QDateTime::fromMSecsSinceEpoch(stored.toLongLong(), Qt::UTC);
    default:
        return std::nullopt;
    }
}

// `record` must point to an object of exactly the gadget `type` describes, as properties are
// written through the untyped pointer. The same holds for the other functions here that take a
// record pointer.
void decodeInto(const QMetaObject &type, void *record, const docdb::Fields &stored)
{
    decodeRecord(planOf(type), record, stored);
}

docdb::Fields encode(const QMetaObject &type, const void *record)
{
    return encodeRecord(planOf(type), record);
}

void setDocumentId(const QMetaObject &type, void *record, const QString &id)
{
    const Plan &plan = planOf(type);
    // Does nothing for a type without such a property. As the id is not among the plan's fields,
    // decoding afterwards does not overwrite it.
    if (plan.idProperty >= 0)
        type.property(plan.idProperty).writeOnGadget(record, id);
}

QString key(const QMetaObject &type, const char *name)
{
    return fieldOf(type, QString::fromLatin1(name)).key;
}

QString setKey(const QMetaObject &type, void *record, const char *name, const QVariant &value)
{
    const Field &f = fieldOf(type, QString::fromLatin1(name));
    // The types must be equal because writing a property would otherwise convert silently. For a
    // qint64 property the literal 5 is an int and stops the program; qint64(5) passes, and an
    // optional property needs the std::optional itself.
    if (value.metaType() != f.property.metaType() || !f.property.writeOnGadget(record, value))
        declarationError(type, QStringLiteral("\"%1\" is of type %2, not %3")
                                   .arg(f.key, QString::fromLatin1(f.property.metaType().name()), QString::fromLatin1(value.metaType().name())));
    return f.key;
}

docdb::Fields encodePatch(const QMetaObject &type, const void *record, const QStringList &keys, const QStringList &removed)
{
    docdb::Fields out;
    // fieldOf stops the program on a key the type does not store. Passing true for `named` gives
    // these keys their partial-write treatment in storedValue.
    for (const QString &k : keys)
        encodeField(fieldOf(type, k), record, true, out);
    // Deletions go in last, so a key in both lists ends as deleted; Patch keeps its two lists
    // disjoint. These keys are not checked here, but Patch::remove has already looked them up.
    for (const QString &k : removed)
        out.insert(k, docdb::FieldValue::deleteField());
    return out;
}

} // namespace vindral::records
