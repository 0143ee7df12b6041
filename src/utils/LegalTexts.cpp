/*
 * Picks a regional variant from a locale name and loads the matching legal document from JSON.
 * Both getters follow one path: the locale is split into language and country, variante turns
 * these into a short code, and documento joins kind and code into a file name. Each document is
 * parsed once and then served from a static cache that has no lock, so the calls must not run on
 * several threads at once.
 */
#include "utils/LegalTexts.h"

#include "core/ModuleFiles.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vindral {

namespace {

// The documents ship as resources, one JSON file per kind and variant; one that is missing or
// unreadable reads as an empty document.
DocumentoLegal documento(const QString &tipo, const QString &variante)
{
    // Keyed by kind and variant, such as "termos_br"; entries stay until the process ends.
    static QHash<QString, DocumentoLegal> carregados;
    const QString nome = tipo + u'_' + variante;
    auto it = carregados.constFind(nome);
    if (it != carregados.constEnd())
        return *it;
    QFile file(moduleFilePath(QStringLiteral("assets/legal/%1.json").arg(nome)));
    DocumentoLegal doc;
    if (file.open(QIODevice::ReadOnly)) {
        // Malformed JSON gives a null document, whose object is empty; each lookup then yields an
        // empty text, so no separate error branch is needed.
        const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        doc.title = json.value(QLatin1String("title")).toString();
        doc.header = json.value(QLatin1String("header")).toString();
        doc.intro = json.value(QLatin1String("intro")).toString();
        doc.lastUpdate = json.value(QLatin1String("last_update")).toString();
        for (const QJsonValue &s : json.value(QLatin1String("sections")).toArray()) {
            const QJsonObject secao = s.toObject();
            // The order of the array is the order of the sections. An element that is not an
            // object still adds a section, with both texts empty.
            doc.sections.append({secao.value(QLatin1String("title")).toString(), secao.value(QLatin1String("text")).toString()});
        }
    }
    // Also done when the file did not open: the empty document is remembered and the file is not
    // tried again in this run.
    carregados.insert(nome, doc);
    return doc;
}

QString variantePorLocale(const QString &locale)
{
    // Accepts both spellings: "en-AU" becomes "en_AU", then "en" and "AU". A bare "es" gives an
    // empty country, and pieces after the second are ignored.
    const QString normalised = QString(locale).replace(u'-', u'_');
    return LegalTexts::variante(normalised.section(u'_', 0, 0), normalised.section(u'_', 1, 1));
}

} // namespace

QString LegalTexts::variante(const QString &language, const QString &country)
{
    // Case is folded first, so "PT" and "pt" as a language, or "gb" and "GB" as a country, match
    // alike.
    const QString lang = language.toLower();
    const QString pais = country.toUpper();
    // Here the result "pt" stands for the country, not the language: Portuguese without a country,
    // or with one other than PT, gives "br".
    if (lang == QLatin1String("pt"))
        return pais == QLatin1String("PT") ? QStringLiteral("pt") : QStringLiteral("br");
    if (lang == QLatin1String("en")) {
        if (pais == QLatin1String("GB") || pais == QLatin1String("AU") || pais == QLatin1String("CA"))
            return QStringLiteral("gb");
        // English without a country lands here too.
        return QStringLiteral("us");
    }
    if (lang == QLatin1String("es"))
        return QStringLiteral("es");
    // The fallback also takes an empty locale, so there is always a variant to load.
    return QStringLiteral("br");
}

DocumentoLegal LegalTexts::getTermosUso(const QString &locale)
{
    // The kind is the first half of the file name and must match the resource: "termos" with "gb"
    // loads termos_gb.json.
    return documento(QStringLiteral("termos"), variantePorLocale(locale));
}

DocumentoLegal LegalTexts::getPoliticaPrivacidade(const QString &locale)
{
    return documento(QStringLiteral("privacidade"), variantePorLocale(locale));
}

} // namespace vindral

#include "moc_LegalTexts.cpp"
