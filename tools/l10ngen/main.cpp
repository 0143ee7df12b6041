// l10ngen: turns the text catalogue into C++ and refuses inconsistent data.
//
// Input: one JSON file per area of the application, each an array of entries
//   {"key": "welcome", "pt": "...", "en": "...", "es": "...",
//    "params": [{"name": "name", "type": "String"}, {"name": "count", "type": "int"}],
//    "overrides": {"pt_PT": "...", "en_GB": "...", "en_AU": "...", "en_CA": "...", "es_MX": "..."},
//    "provisional": true, "allowEmpty": true}
// with placeholders written {name} inside the texts. An entry holding only "key" and "overrides"
// adds regional texts to a key defined elsewhere.
//
// Output (into --out DIR):
//   AppLocalizationsKeys.h    one accessor declaration per key, in one class per area
//                             (<Area>Texts), all of them bases of AppLocalizations;
//   l10n_<area>.cpp           the texts of one area and the accessors of its keys;
//   l10n_index.cpp            every key by name with its parameters, for look-ups at run time.
// The declarations are split by area because compilers take time quadratic in the number of
// members of one class; a few hundred per class keep including the header cheap.
// A file is rewritten only when its content changes, so editing a text recompiles one area and
// the declarations change only when a key or its parameters do.
//
// Every problem is reported as "<file>: key "<key>": <problem>" and the exit status is 1.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

const QStringList kLanguages = {QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("es")};
// The regional catalogues that have texts of their own, in the order of the runtime's slots.
const QStringList kRegional = {QStringLiteral("pt_PT"), QStringLiteral("en_GB"), QStringLiteral("en_AU"),
                               QStringLiteral("en_CA"), QStringLiteral("es_MX")};
const QSet<QString> kEntryFields = {QStringLiteral("key"),      QStringLiteral("pt"),
                                    QStringLiteral("en"),       QStringLiteral("es"),
                                    QStringLiteral("params"),   QStringLiteral("overrides"),
                                    QStringLiteral("provisional"), QStringLiteral("allowEmpty")};

// Names a key cannot take: C++ keywords, Qt's keyword macros and the members that
// AppLocalizations has besides its keys.
const QSet<QString> kCppKeywords = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const",
    "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return",
    "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
    "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
    "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires", "return",
    "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
    "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
    "signals", "slots", "emit", "foreach", "forever", "final", "override", "assert"};
const QSet<QString> kMembers = {"localeName", "catalogue", "className", "lookup", "isSupported",
                                "keyCount", "keyIndex", "keyName", "keyParams", "keyText",
                                "compose", "allowsEmpty", "forCatalogue", "AppLocalizations"};

const QRegularExpression kKeyPattern(QStringLiteral("^[a-z][A-Za-z0-9_]*$"));
const QRegularExpression kNamePattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
const QRegularExpression kAreaPattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
const QRegularExpression kPlaceholder(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));

struct Param
{
    QString name;
    bool isInt = false;
};

struct Entry
{
    QString key;
    QString file;
    QString base[3];
    QList<Param> params;
    QMap<int, QString> overrides; // slot of kRegional -> text
    bool allowEmpty = false;
};

struct Patch
{
    QString key;
    QString file;
    QJsonObject overrides;
};

struct Area
{
    QString name;
    QString file;
    QList<int> entries; // indexes into Catalogue::entries
};

struct Catalogue
{
    QList<Entry> entries;
    QList<Area> areas;
    QList<Patch> patches;
    QHash<QString, int> byKey;
    QStringList errors;

    void error(const QString &file, const QString &key, const QString &problem)
    {
        if (key.isEmpty())
            errors.append(QStringLiteral("%1: %2").arg(file, problem));
        else
            errors.append(QStringLiteral("%1: key \"%2\": %3").arg(file, key, problem));
    }
};

QString quoted(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Checks that a text names exactly the key's parameters, no more and no fewer.
void checkPlaceholders(Catalogue &cat, const Entry &e, const QString &where, const QString &text)
{
    QSet<QString> declared;
    for (const Param &p : e.params)
        declared.insert(p.name);
    QSet<QString> used;
    auto it = kPlaceholder.globalMatch(text);
    while (it.hasNext())
        used.insert(it.next().captured(1));
    QStringList unknown = QStringList(used.begin(), used.end());
    unknown.removeIf([&](const QString &n) { return declared.contains(n); });
    unknown.sort();
    for (const QString &n : unknown)
        cat.error(e.file, e.key, QStringLiteral("text %1 has placeholder {%2}, which is not a parameter of the key").arg(where, n));
    for (const Param &p : e.params) {
        if (!used.contains(p.name))
            cat.error(e.file, e.key, QStringLiteral("text %1 lacks the placeholder of parameter {%2}").arg(where, p.name));
    }
}

// Reads an "overrides" object into the entry; `file` is where the object was written.
void readOverrides(Catalogue &cat, Entry &e, const QJsonValue &value, const QString &file)
{
    if (!value.isObject()) {
        cat.error(file, e.key, QStringLiteral("\"overrides\" must be an object of locale to text"));
        return;
    }
    const QJsonObject obj = value.toObject();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const int slot = kRegional.indexOf(it.key());
        if (slot < 0) {
            cat.error(file, e.key, QStringLiteral("override for unknown locale %1 (regional texts exist for %2)")
                                       .arg(quoted(it.key()), kRegional.join(QStringLiteral(", "))));
            continue;
        }
        if (!it.value().isString()) {
            cat.error(file, e.key, QStringLiteral("override %1 is not a string").arg(quoted(it.key())));
            continue;
        }
        const QString text = it.value().toString();
        if (text.isEmpty() && !e.allowEmpty) {
            cat.error(file, e.key, QStringLiteral("override %1 is empty (mark the key \"allowEmpty\": true if it is meant to be blank)").arg(quoted(it.key())));
            continue;
        }
        if (e.overrides.contains(slot)) {
            cat.error(file, e.key, QStringLiteral("a second override for %1").arg(quoted(it.key())));
            continue;
        }
        e.overrides.insert(slot, text);
        Entry where = e;
        where.file = file;
        checkPlaceholders(cat, where, quoted(it.key()), text);
    }
}

void readEntry(Catalogue &cat, Area &area, const QJsonValue &value, int position)
{
    const QString &file = area.file;
    if (!value.isObject()) {
        cat.error(file, {}, QStringLiteral("entry %1 is not an object").arg(position + 1));
        return;
    }
    const QJsonObject obj = value.toObject();
    const QString key = obj.value(QStringLiteral("key")).toString();
    if (key.isEmpty()) {
        cat.error(file, {}, QStringLiteral("entry %1 has no \"key\"").arg(position + 1));
        return;
    }
    bool ok = true;
    if (!kKeyPattern.match(key).hasMatch()) {
        cat.error(file, key, QStringLiteral("a key is a lower camel case name of letters and digits"));
        ok = false;
    } else if (kCppKeywords.contains(key) || kMembers.contains(key)) {
        cat.error(file, key, QStringLiteral("the name is reserved in the generated C++; choose another key"));
        ok = false;
    }
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (!kEntryFields.contains(it.key())) {
            cat.error(file, key, QStringLiteral("unknown field %1").arg(quoted(it.key())));
            ok = false;
        }
    }

    const bool hasBase = obj.contains(QStringLiteral("pt")) || obj.contains(QStringLiteral("en"))
        || obj.contains(QStringLiteral("es")) || obj.contains(QStringLiteral("params"));
    if (!hasBase && obj.contains(QStringLiteral("overrides"))) {
        // Regional texts of a key defined elsewhere; resolved once every file is read.
        if (ok)
            cat.patches.append({key, file, obj.value(QStringLiteral("overrides")).toObject()});
        if (!obj.value(QStringLiteral("overrides")).isObject())
            cat.error(file, key, QStringLiteral("\"overrides\" must be an object of locale to text"));
        return;
    }

    Entry e;
    e.key = key;
    e.file = file;
    for (const char *flag : {"provisional", "allowEmpty"}) {
        const QJsonValue v = obj.value(QLatin1String(flag));
        if (!v.isUndefined() && !v.isBool()) {
            cat.error(file, key, QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(flag)));
            ok = false;
        }
    }
    e.allowEmpty = obj.value(QStringLiteral("allowEmpty")).toBool();

    const QJsonValue params = obj.value(QStringLiteral("params"));
    if (!params.isUndefined() && !params.isArray()) {
        cat.error(file, key, QStringLiteral("\"params\" must be an array of {\"name\", \"type\"}"));
        ok = false;
    }
    QSet<QString> names;
    for (const QJsonValue &pv : params.toArray()) {
        const QJsonObject po = pv.toObject();
        Param p;
        p.name = po.value(QStringLiteral("name")).toString();
        const QString type = po.value(QStringLiteral("type")).toString();
        if (!kNamePattern.match(p.name).hasMatch()) {
            cat.error(file, key, QStringLiteral("parameter %1 has no valid name").arg(quoted(p.name)));
            ok = false;
            continue;
        }
        if (names.contains(p.name)) {
            cat.error(file, key, QStringLiteral("parameter {%1} is declared twice").arg(p.name));
            ok = false;
            continue;
        }
        names.insert(p.name);
        if (type == QLatin1String("int")) {
            p.isInt = true;
        } else if (type != QLatin1String("String")) {
            cat.error(file, key, QStringLiteral("parameter {%1} has type %2; the types are \"String\" (text formatted "
                                                "by the caller) and \"int\" (a whole number)").arg(p.name, quoted(type)));
            ok = false;
        }
        e.params.append(p);
    }

    for (int lang = 0; lang < 3; ++lang) {
        const QJsonValue v = obj.value(kLanguages[lang]);
        if (v.isUndefined() || v.isNull()) {
            cat.error(file, key, QStringLiteral("missing text %1").arg(quoted(kLanguages[lang])));
            ok = false;
        } else if (!v.isString()) {
            cat.error(file, key, QStringLiteral("text %1 is not a string").arg(quoted(kLanguages[lang])));
            ok = false;
        } else if (v.toString().isEmpty() && !e.allowEmpty) {
            cat.error(file, key, QStringLiteral("text %1 is empty (mark the key \"allowEmpty\": true if it is meant to be blank)")
                                     .arg(quoted(kLanguages[lang])));
            ok = false;
        } else {
            e.base[lang] = v.toString();
            checkPlaceholders(cat, e, quoted(kLanguages[lang]), e.base[lang]);
        }
    }
    if (obj.contains(QStringLiteral("overrides")))
        readOverrides(cat, e, obj.value(QStringLiteral("overrides")), file);

    if (cat.byKey.contains(key)) {
        const Entry &first = cat.entries[cat.byKey.value(key)];
        cat.error(file, key, QStringLiteral("duplicate key, already defined in %1").arg(first.file));
        return;
    }
    if (!ok)
        return;
    cat.byKey.insert(key, int(cat.entries.size()));
    area.entries.append(int(cat.entries.size()));
    cat.entries.append(e);
}

void readFile(Catalogue &cat, const QString &path)
{
    const QFileInfo info(path);
    Area area;
    area.file = info.fileName();
    area.name = info.baseName();
    if (!kAreaPattern.match(area.name).hasMatch()) {
        cat.error(area.file, {}, QStringLiteral("a catalogue file is named by its area: a letter, then letters, digits and underscores"));
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        cat.error(area.file, {}, QStringLiteral("cannot be read: %1").arg(f.errorString()));
        return;
    }
    const QByteArray bytes = f.readAll();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        const QByteArray before = bytes.left(parseError.offset);
        const qsizetype line = before.count('\n') + 1;
        const qsizetype column = parseError.offset - before.lastIndexOf('\n');
        cat.errors.append(QStringLiteral("%1:%2:%3: invalid JSON: %4")
                              .arg(area.file).arg(line).arg(column).arg(parseError.errorString()));
        return;
    }
    if (!doc.isArray()) {
        cat.error(area.file, {}, QStringLiteral("a catalogue file holds one JSON array of entries"));
        return;
    }
    const QJsonArray entries = doc.array();
    for (int i = 0; i < entries.size(); ++i)
        readEntry(cat, area, entries.at(i), i);
    cat.areas.append(area);
}

void applyPatches(Catalogue &cat)
{
    for (const Patch &p : std::as_const(cat.patches)) {
        const auto found = cat.byKey.constFind(p.key);
        if (found == cat.byKey.constEnd()) {
            cat.error(p.file, p.key, QStringLiteral("override of an unknown key"));
            continue;
        }
        readOverrides(cat, cat.entries[*found], p.overrides, p.file);
    }
}

// A C++ string literal of UTF-16 text; non-ASCII characters stay readable as UTF-8.
QString literal(const QString &text)
{
    QString out = QStringLiteral("u\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '"': out += QStringLiteral("\\\""); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QStringLiteral("\\%1").arg(c.unicode(), 3, 8, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString cppParamName(const QString &name)
{
    return kCppKeywords.contains(name) ? name + QLatin1Char('_') : name;
}

QString signature(const Entry &e, const QString &qualifier)
{
    QStringList args;
    for (const Param &p : e.params)
        args.append((p.isInt ? QStringLiteral("qint64 ") : QStringLiteral("const QString &")) + cppParamName(p.name));
    return QStringLiteral("QString %1%2(%3) const").arg(qualifier, e.key, args.join(QStringLiteral(", ")));
}

const char *kBanner = "// Generated by l10ngen from the catalogue files in src/l10n; do not edit.\n";

// "app_core" -> "AppCoreTexts".
QString areaClass(const Area &area)
{
    QString name;
    for (const QString &part : area.name.split(QLatin1Char('_'), Qt::SkipEmptyParts))
        name += part.left(1).toUpper() + part.mid(1);
    return name + QStringLiteral("Texts");
}

QByteArray declarations(const Catalogue &cat)
{
    QString out = QString::fromLatin1(kBanner);
    out += QStringLiteral("// The accessors of AppLocalizations, one per key, grouped by catalogue file.\n\n"
                          "#pragma once\n\n#include <QString>\n\nnamespace vindral::l10n {\n");
    QStringList bases;
    for (const Area &area : cat.areas) {
        const QString cls = areaClass(area);
        bases.append(QStringLiteral("public ") + cls);
        out += QStringLiteral("\n// %1\nclass %2\n{\npublic:\n").arg(area.file, cls);
        for (int i : area.entries)
            out += QStringLiteral("    ") + signature(cat.entries[i], {}) + QStringLiteral(";\n");
        out += QStringLiteral("\nprotected:\n    %1() = default;\n};\n").arg(cls);
    }
    out += QStringLiteral("\nclass AllTexts%1\n{\nprotected:\n    AllTexts() = default;\n};\n\n} // namespace vindral::l10n\n")
               .arg(bases.isEmpty() ? QString() : QStringLiteral(" : ") + bases.join(QStringLiteral(", ")));
    return out.toUtf8();
}

QByteArray areaSource(const Catalogue &cat, const Area &area)
{
    QString out = QString::fromLatin1(kBanner);
    out += QStringLiteral("// Texts of %1.\n\n#include \"l10n/AppLocalizations.h\"\n#include \"l10n/CatalogueData.h\"\n\n")
               .arg(area.file);
    out += QStringLiteral("namespace vindral::l10n {\n\nnamespace {\n");
    const qsizetype count = area.entries.size();
    for (int lang = 0; lang < 3; ++lang) {
        if (count == 0)
            break;
        // A language's texts are one array, in key order, each text a run of it: the texts a
        // screen reads lie together, instead of being spread (as separate literals merged with
        // the program's others) over every page of its constants.
        QString chars;
        QString texts;
        qsizetype offset = 0;
        for (int i : area.entries) {
            const QString &text = cat.entries[i].base[lang];
            chars += QStringLiteral("    %1\n").arg(literal(text));
            texts += QStringLiteral("    {k_%1_chars + %2, %3},\n").arg(kLanguages[lang]).arg(offset).arg(text.size());
            offset += text.size();
        }
        out += QStringLiteral("\nconstexpr char16_t k_%1_chars[] =\n%2    u\"\";\n").arg(kLanguages[lang], chars);
        out += QStringLiteral("\nconstexpr Text k_%1[] = {\n%2};\n").arg(kLanguages[lang], texts);
    }
    for (int slot = 0; slot < kRegional.size(); ++slot) {
        QString items;
        for (int local = 0; local < count; ++local) {
            const Entry &e = cat.entries[area.entries[local]];
            if (e.overrides.contains(slot))
                items += QStringLiteral("    {%1, T(%2)},\n").arg(local).arg(literal(e.overrides.value(slot)));
        }
        if (!items.isEmpty())
            out += QStringLiteral("\nconstexpr Override k_%1[] = {\n%2};\n").arg(kRegional[slot], items);
    }
    if (count > 0) {
        out += QStringLiteral("\n// The catalogue of the object whose accessor runs.\n"
                              "AppLocalizations::Catalogue catalogueOf(const %1 *texts)\n{\n"
                              "    return static_cast<const AppLocalizations *>(texts)->catalogue();\n}\n")
                   .arg(areaClass(area));
    }
    out += QStringLiteral("\n} // namespace\n\nextern const Area area_%1;\nconst Area area_%1 = {\n    %2,\n    {")
               .arg(area.name)
               .arg(count);
    for (int lang = 0; lang < 3; ++lang)
        out += (lang ? QStringLiteral(", ") : QString()) + (count ? QStringLiteral("k_") + kLanguages[lang] : QStringLiteral("nullptr"));
    out += QStringLiteral("},\n    {");
    for (int slot = 0; slot < kRegional.size(); ++slot) {
        bool any = false;
        for (int i : area.entries)
            any = any || cat.entries[i].overrides.contains(slot);
        out += slot ? QStringLiteral(", ") : QString();
        out += any ? QStringLiteral("{k_%1, int(std::size(k_%1))}").arg(kRegional[slot]) : QStringLiteral("{nullptr, 0}");
    }
    out += QStringLiteral("},\n};\n");
    for (int local = 0; local < count; ++local) {
        const Entry &e = cat.entries[area.entries[local]];
        out += QLatin1Char('\n') + signature(e, areaClass(area) + QStringLiteral("::")) + QLatin1Char('\n');
        const QString text = QStringLiteral("text(area_%1, %2, catalogueOf(this))").arg(area.name).arg(local);
        if (e.params.isEmpty()) {
            out += QStringLiteral("{\n    return %1;\n}\n").arg(text);
            continue;
        }
        QStringList args;
        for (const Param &p : e.params) {
            const QString value = p.isInt ? QStringLiteral("QString::number(%1)").arg(cppParamName(p.name)) : cppParamName(p.name);
            args.append(QStringLiteral("{u\"%1\", %2}").arg(p.name, value));
        }
        out += QStringLiteral("{\n    return fill(%1, {%2});\n}\n").arg(text, args.join(QStringLiteral(", ")));
    }
    out += QStringLiteral("\n} // namespace vindral::l10n\n");
    return out.toUtf8();
}

QByteArray indexSource(const Catalogue &cat)
{
    QString out = QString::fromLatin1(kBanner);
    out += QStringLiteral("// Every key by name, with its area and parameters.\n\n#include \"l10n/CatalogueData.h\"\n\n"
                          "namespace vindral::l10n {\n\n");
    for (const Area &area : cat.areas)
        out += QStringLiteral("extern const Area area_%1;\n").arg(area.name);
    out += QStringLiteral("\nnamespace {\n\nconst Area *const kAreaList[] = {\n");
    for (const Area &area : cat.areas)
        out += QStringLiteral("    &area_%1,\n").arg(area.name);
    if (cat.areas.isEmpty())
        out += QStringLiteral("    nullptr,\n");
    out += QStringLiteral("};\n\nconstexpr Param kParamList[] = {\n");
    QString keys;
    // The names, one array: a look-up reads them through kKeysByName, the keys in name order.
    QString names;
    QStringList keyNames;
    qsizetype nameOffset = 0;
    int paramCount = 0;
    int keyCount = 0;
    for (int a = 0; a < cat.areas.size(); ++a) {
        const Area &area = cat.areas[a];
        for (int local = 0; local < area.entries.size(); ++local) {
            const Entry &e = cat.entries[area.entries[local]];
            names += QStringLiteral("    %1\n").arg(literal(e.key));
            keyNames.append(e.key);
            keys += QStringLiteral("    {{kKeyNames + %1, %2}, %3, %4, %5, %6, %7},\n")
                        .arg(nameOffset)
                        .arg(e.key.size())
                        .arg(a)
                        .arg(local)
                        .arg(paramCount)
                        .arg(e.params.size())
                        .arg(e.allowEmpty ? QStringLiteral("true") : QStringLiteral("false"));
            for (const Param &p : e.params)
                out += QStringLiteral("    {T(u\"%1\"), %2},\n").arg(p.name, p.isInt ? QStringLiteral("true") : QStringLiteral("false"));
            paramCount += int(e.params.size());
            nameOffset += e.key.size();
            ++keyCount;
        }
    }
    QList<int> byName(keyCount);
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(), [&keyNames](int a, int b) { return keyNames[a].compare(keyNames[b]) < 0; });
    QString order;
    for (int k : byName)
        order += QStringLiteral("    %1,\n").arg(k);
    if (keyCount == 0)
        order += QStringLiteral("    0,\n");
    if (paramCount == 0)
        out += QStringLiteral("    {T(u\"\"), false},\n");
    if (keyCount == 0)
        keys += QStringLiteral("    {T(u\"\"), 0, 0, 0, 0, false},\n");
    out += QStringLiteral("};\n\nconstexpr char16_t kKeyNames[] =\n%1    u\"\";\n").arg(names);
    out += QStringLiteral("\nconstexpr KeyInfo kKeyList[] = {\n%1};\n").arg(keys);
    out += QStringLiteral("\nconstexpr quint16 kKeysByName[] = {\n%1};\n\n} // namespace\n\n").arg(order);
    out += QStringLiteral("const Index catalogueIndex = {kAreaList, kKeyList, %1, kParamList, kKeysByName};\n\n"
                          "} // namespace vindral::l10n\n")
               .arg(keyCount);
    return out.toUtf8();
}

bool writeIfChanged(const QString &path, const QByteArray &content, QStringList &errors)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return true;
    existing.close();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size()) {
        errors.append(QStringLiteral("%1: cannot be written: %2").arg(path, f.errorString()));
        return false;
    }
    return true;
}

int usage()
{
    std::fputs("usage: l10ngen --out DIR FILE.json...\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QString outDir;
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--out")) {
            if (++i >= argc)
                return usage();
            outDir = QString::fromLocal8Bit(argv[i]);
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return usage();
        } else {
            inputs.append(arg);
        }
    }
    if (outDir.isEmpty())
        return usage();
    // Files in name order, so keys and areas keep the same order whatever the caller's order.
    std::sort(inputs.begin(), inputs.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).fileName() < QFileInfo(b).fileName();
    });

    Catalogue cat;
    QHash<QString, QString> classes; // area class -> file
    for (const QString &path : std::as_const(inputs)) {
        const QString file = QFileInfo(path).fileName();
        const QString cls = areaClass(Area{QFileInfo(path).baseName(), file, {}});
        if (classes.contains(cls)) {
            cat.error(file, {}, QStringLiteral("names the same area as %1").arg(classes.value(cls)));
            continue;
        }
        classes.insert(cls, file);
        readFile(cat, path);
    }
    applyPatches(cat);

    if (cat.errors.isEmpty()) {
        QDir().mkpath(outDir);
        const QDir dir(outDir);
        writeIfChanged(dir.filePath(QStringLiteral("AppLocalizationsKeys.h")), declarations(cat), cat.errors);
        writeIfChanged(dir.filePath(QStringLiteral("l10n_index.cpp")), indexSource(cat), cat.errors);
        for (const Area &area : std::as_const(cat.areas))
            writeIfChanged(dir.filePath(QStringLiteral("l10n_%1.cpp").arg(area.name)), areaSource(cat, area), cat.errors);
    }
    if (!cat.errors.isEmpty()) {
        QTextStream err(stderr);
        for (const QString &e : std::as_const(cat.errors))
            err << "l10ngen: error: " << e << '\n';
        err << "l10ngen: " << cat.errors.size() << " error(s) in the text catalogue\n";
        return 1;
    }
    return 0;
}
