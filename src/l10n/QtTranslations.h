#pragma once
// Qt's own texts in the application's language: the standard buttons of its dialogs ("Open",
// "Cancel") from Qt's translations of its base module, read from the system's Qt translations
// folder, and the labels of its Qt Quick file dialog ("File name", "Filter"), which Qt's
// translations lack, from the catalogue. Installed in the application object for as long as this
// object lives; a change of locale replaces them (QML then re-reads its translated texts).

#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

namespace vindral {

class QtTranslations
{
public:
    // `folder`: where Qt's translation files are (by default Qt's own translations folder).
    explicit QtTranslations(QString folder = {});
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    // Installs the texts of `locale` ("pt_BR", "es_MX", "pt") in place of the previous ones. A
    // locale with no Qt translation of its own takes its language's (pt_PT the Brazilian one, as
    // Qt has no other); English needs none.
    void setLocale(const QString &locale);
    QString locale() const { return m_locale; }
    // The files of Qt's translations in use ("qtbase_pt_BR.qm"), none for English.
    QStringList files() const { return m_files; }

private:
    void remove();
    QString m_folder;
    QString m_locale;
    QStringList m_files;
    std::unique_ptr<QTranslator> m_qt;
    std::unique_ptr<QTranslator> m_catalogue;
};

} // namespace vindral
