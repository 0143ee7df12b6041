#include "utils/LegalTexts.h"

#include "core/ModuleFiles.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>

namespace vindral {

namespace {

// The documents ship as resources, one JSON file per kind and variant.
QVariantMap documento(const QString &tipo, const QString &variante)
{
    static QHash<QString, QVariantMap> carregados;
    const QString nome = tipo + u'_' + variante;
    auto it = carregados.constFind(nome);
    if (it != carregados.constEnd())
        return *it;
    QFile file(moduleFilePath(QStringLiteral("assets/legal/%1.json").arg(nome)));
    QVariantMap doc;
    if (file.open(QIODevice::ReadOnly))
        doc = QJsonDocument::fromJson(file.readAll()).toVariant().toMap();
    carregados.insert(nome, doc);
    return doc;
}

QString variantePorLocale(const QString &locale)
{
    const QString normalised = QString(locale).replace(u'-', u'_');
    return LegalTexts::variante(normalised.section(u'_', 0, 0), normalised.section(u'_', 1, 1));
}

} // namespace

QString LegalTexts::variante(const QString &language, const QString &country)
{
    const QString lang = language.toLower();
    const QString pais = country.toUpper();
    if (lang == QLatin1String("pt"))
        return pais == QLatin1String("PT") ? QStringLiteral("pt") : QStringLiteral("br");
    if (lang == QLatin1String("en")) {
        if (pais == QLatin1String("GB") || pais == QLatin1String("AU") || pais == QLatin1String("CA"))
            return QStringLiteral("gb");
        return QStringLiteral("us");
    }
    if (lang == QLatin1String("es"))
        return QStringLiteral("es");
    return QStringLiteral("br");
}

QVariantMap LegalTexts::getTermosUso(const QString &locale)
{
    return documento(QStringLiteral("termos"), variantePorLocale(locale));
}

QVariantMap LegalTexts::getPoliticaPrivacidade(const QString &locale)
{
    return documento(QStringLiteral("privacidade"), variantePorLocale(locale));
}

} // namespace vindral

#include "moc_LegalTexts.cpp"
