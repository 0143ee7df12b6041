#pragma once
// The country selector's list: fourteen countries with their names in the interface language,
// dialling codes and flags, filtered by name or dialling code as the search text changes.

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class AppLocalizations;

// One entry of the list.
struct Country
{
    QString name; // in the interface language
    QString diallingCode; // "+55"
    QString isoCode; // "br"

    // The flag image, 80 pixels wide: base + "/w80/" + ISO code + ".png" with a flag-image
    // service, else the flag shipped with the application.
    QString flagUrl(const QString &serviceBase) const;
    bool operator==(const Country &) const = default;
};

// The visible rows. Roles: name, diallingCode, isoCode, flagUrl.
class CountryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the country selector's state")

public:
    enum Role { NameRole = Qt::UserRole + 1, DiallingCodeRole, IsoCodeRole, FlagUrlRole };

    explicit CountryListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The rows become `paises`, their flags from `serviceBase`; nothing changes when both are
    // the same.
    void preencher(const QList<Country> &paises, const QString &serviceBase);

private:
    QList<Country> m_paises;
    QString m_serviceBase;
};

class CountrySelectorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The interface locale ("pt_BR", "en"): the names follow it.
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY listaChanged)
    Q_PROPERTY(QString flagServiceUrl READ flagServiceUrl WRITE setFlagServiceUrl NOTIFY listaChanged)
    Q_PROPERTY(QString busca READ busca WRITE filtrar NOTIFY listaChanged)
    // The visible rows.
    Q_PROPERTY(QAbstractItemModel *visiveis READ visiveis CONSTANT)

public:
    explicit CountrySelectorState(QObject *parent = nullptr);

    // The fourteen countries in the order of the list.
    static QList<Country> paises(const AppLocalizations &l);
    // Empty query: all. Otherwise, in list order, each country whose name contains the query
    // ignoring case, or whose dialling code contains the query as typed.
    static QList<Country> filtrar(const QList<Country> &todos, const QString &query);

    QString localeName() const { return m_localeName; }
    void setLocaleName(const QString &name);
    QString flagServiceUrl() const { return m_flagServiceUrl; }
    void setFlagServiceUrl(const QString &url);
    QString busca() const { return m_busca; }
    // Runs on every change of the search text.
    Q_INVOKABLE void filtrar(const QString &query);
    QAbstractItemModel *visiveis() const;
    const QList<Country> &visiveisLista() const { return m_visiveis; }

Q_SIGNALS:
    void listaChanged();

private:
    void construirLista();

    QString m_localeName = QStringLiteral("pt_BR");
    QString m_flagServiceUrl;
    QString m_busca;
    QList<Country> m_todos;
    QList<Country> m_visiveis;
    CountryListModel *m_modelo;
};

} // namespace vindral
