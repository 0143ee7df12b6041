#include "l10n/QtTranslations.h"

#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace vindral {

namespace {

// The texts of Qt Quick's file dialog that Qt's translations do not have (its QML asks for them
// with qsTr in the context of its file's name).
class DialogTexts final : public QTranslator
{
public:
    explicit DialogTexts(const AppLocalizations &texts)
        : m_texts(texts)
    {
    }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "FileDialog") != 0 || !sourceText)
            return {};
        if (qstrcmp(sourceText, "File name") == 0)
            return m_texts.fileDialogFileName();
        if (qstrcmp(sourceText, "Filter") == 0)
            return m_texts.fileDialogFilter();
        return {};
    }

    bool isEmpty() const override { return false; }

private:
    const AppLocalizations &m_texts;
};

// Qt's translation file of a module for the locale: the locale's own, its language's, or the
// first of another country in the same language.
QString qtFile(const QDir &folder, const QString &module, const QString &locale)
{
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    for (const QString &name : {module + u'_' + locale + QStringLiteral(".qm"), module + u'_' + language + QStringLiteral(".qm")})
        if (folder.exists(name))
            return name;
    const QStringList regional = folder.entryList({module + u'_' + language + QStringLiteral("_*.qm")}, QDir::Files, QDir::Name);
    return regional.isEmpty() ? QString() : regional.first();
}

} // namespace

QtTranslations::QtTranslations(QString folder)
    : m_folder(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : std::move(folder))
{
}

QtTranslations::~QtTranslations()
{
    remove();
}

void QtTranslations::remove()
{
    if (m_qt)
        QCoreApplication::removeTranslator(m_qt.get());
    if (m_catalogue)
        QCoreApplication::removeTranslator(m_catalogue.get());
    m_qt.reset();
    m_catalogue.reset();
    m_files.clear();
}

void QtTranslations::setLocale(const QString &locale)
{
    if (locale == m_locale && m_catalogue)
        return;
    remove();
    m_locale = locale;
    m_catalogue = std::make_unique<DialogTexts>(SupportedLocales::catalogueFor(locale));
    QCoreApplication::installTranslator(m_catalogue.get());
    // Qt's texts are English to begin with.
    if (locale.startsWith(QLatin1String("en")))
        return;
    const QDir folder(m_folder);
    const QString file = qtFile(folder, QStringLiteral("qtbase"), locale);
    auto qt = std::make_unique<QTranslator>();
    if (!file.isEmpty() && qt->load(folder.filePath(file))) {
        QCoreApplication::installTranslator(qt.get());
        m_qt = std::move(qt);
        m_files << file;
    }
}

} // namespace vindral
