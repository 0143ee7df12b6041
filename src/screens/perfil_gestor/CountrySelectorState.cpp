/*
 * Builds the country list in the interface language and narrows it by the search text. The state
 * holds the full list, the filtered list and the search; a change of language rebuilds both lists,
 * a new search only the filtered one, and a new flag service neither. Each of these ends in
 * listaChanged, whose handler copies the filtered list and the flag service into the model that
 * the view reads.
 */
#include "screens/perfil_gestor/CountrySelectorState.h"

#include "l10n/AppLocalizations.h"
#include "utils/CountryFormats.h"

namespace vindral {

namespace {

// Splits the locale at the underscore: "pt_BR" gives "pt" and "BR", while "en" gives "en" and an
// empty region. An unsupported language falls back to Brazilian Portuguese.
const AppLocalizations &catalogoDe(const QString &localeName)
{
    const QString lingua = localeName.section(u'_', 0, 0);
    if (!AppLocalizations::isSupported(lingua))
        return AppLocalizations::lookup(u"pt", u"BR");
    return AppLocalizations::lookup(lingua, localeName.section(u'_', 1, 1));
}

} // namespace

QString Country::flagUrl(const QString &serviceBase) const
{
    return CountryFormats::flagUrl(serviceBase, isoCode, 80);
}

CountryListModel::CountryListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CountryListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which is a row, has no children.
    return parent.isValid() ? 0 : int(m_paises.size());
}

QVariant CountryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Country &c = m_paises.at(index.row());
    switch (role) {
    case NameRole:
        return c.name;
    case DiallingCodeRole:
        return c.diallingCode;
    case IsoCodeRole:
        return c.isoCode;
    case FlagUrlRole:
        return c.flagUrl(m_serviceBase);
    default:
        return {};
    }
}

QHash<int, QByteArray> CountryListModel::roleNames() const
{
    return {{NameRole, "name"}, {DiallingCodeRole, "diallingCode"}, {IsoCodeRole, "isoCode"}, {FlagUrlRole, "flagUrl"}};
}

void CountryListModel::preencher(const QList<Country> &paises, const QString &serviceBase)
{
    // A reset makes attached views rebuild their rows, so it is skipped when neither the countries
    // nor the flag source differ.
    if (paises == m_paises && serviceBase == m_serviceBase)
        return;
    beginResetModel();
    m_paises = paises;
    m_serviceBase = serviceBase;
    endResetModel();
}

CountrySelectorState::CountrySelectorState(QObject *parent)
    : QObject(parent)
    , m_modelo(new CountryListModel(this))
{
    // The rows follow the filter, the language and the flag service.
    connect(this, &CountrySelectorState::listaChanged, this, [this] { m_modelo->preencher(m_visiveis, m_flagServiceUrl); });
    // Must come after the connection above: the signal sent from here is what first fills the
    // model.
    construirLista();
}

QList<Country> CountrySelectorState::paises(const AppLocalizations &l)
{
    return {
        {l.countryBrazil(), QStringLiteral("+55"), QStringLiteral("br")},
        {l.countryParaguay(), QStringLiteral("+595"), QStringLiteral("py")},
        {l.countryArgentina(), QStringLiteral("+54"), QStringLiteral("ar")},
        {l.countryUruguay(), QStringLiteral("+598"), QStringLiteral("uy")},
        {l.countryUSA(), QStringLiteral("+1"), QStringLiteral("us")},
        {l.countryPortugal(), QStringLiteral("+351"), QStringLiteral("pt")},
        {l.countrySpain(), QStringLiteral("+34"), QStringLiteral("es")},
        {l.countryChile(), QStringLiteral("+56"), QStringLiteral("cl")},
        {l.countryBolivia(), QStringLiteral("+591"), QStringLiteral("bo")},
        {l.countryUK(), QStringLiteral("+44"), QStringLiteral("gb")},
        {l.countryFrance(), QStringLiteral("+33"), QStringLiteral("fr")},
        {l.countryItaly(), QStringLiteral("+39"), QStringLiteral("it")},
        {l.countryGermany(), QStringLiteral("+49"), QStringLiteral("de")},
        {l.countryCanada(), QStringLiteral("+1"), QStringLiteral("ca")},
    };
}

QList<Country> CountrySelectorState::filtrar(const QList<Country> &todos, const QString &query)
{
    if (query.isEmpty())
        return todos;
    const QString q = query.toLower();
    QList<Country> out;
    for (const Country &c : todos) {
        // The name is compared in lower case, the code with the text as typed. The query "+1"
        // matches the code of both the United States and Canada, and "35" finds Portugal through
        // "+351".
        if (c.name.toLower().contains(q) || c.diallingCode.contains(query))
            out.append(c);
    }
    return out;
}

void CountrySelectorState::setLocaleName(const QString &name)
{
    if (name == m_localeName)
        return;
    m_localeName = name;
    construirLista();
}

void CountrySelectorState::setFlagServiceUrl(const QString &url)
{
    if (url == m_flagServiceUrl)
        return;
    // Names and filter do not depend on the flag service, so the signal alone is enough to refresh
    // the rows.
    m_flagServiceUrl = url;
    Q_EMIT listaChanged();
}

void CountrySelectorState::filtrar(const QString &query)
{
    // The search is kept so that construirLista can apply it again after a change of language.
    m_busca = query;
    m_visiveis = filtrar(m_todos, query);
    Q_EMIT listaChanged();
}

QAbstractItemModel *CountrySelectorState::visiveis() const
{
    // The same model object serves for the whole life of the state; only its rows are replaced.
    return m_modelo;
}

// The names follow the language; a search in progress keeps its filter over the new names.
void CountrySelectorState::construirLista()
{
    m_todos = paises(catalogoDe(m_localeName));
    m_visiveis = filtrar(m_todos, m_busca);
    Q_EMIT listaChanged();
}

} // namespace vindral

#include "moc_CountrySelectorState.cpp"
