/*
 * Keeps the number of the console section on show and derives its title and view address from it.
 * Both are worked out at each read, so the signals are what make the interface read them again.
 * selecionar() changes the section, while onStart() turns away users who are not the super
 * administrator through sair().
 */
#include "screens/admin/layout/AdminLayoutState.h"

#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"

namespace vindral {

AdminLayoutState::AdminLayoutState(QObject *parent)
    : ScreenState(parent)
{
    // The title comes from the catalogue, which changes with the language and with the
    // application, so either one announces it again although the section is the same.
    connect(this, &ScreenState::catalogueChanged, this, &AdminLayoutState::tituloChanged);
    connect(this, &ScreenState::appChanged, this, &AdminLayoutState::tituloChanged);
}

QString AdminLayoutState::arquivoDaSecao(int secao)
{
    switch (secao) {
    case Dashboard:
        return QStringLiteral("screens/admin/modules/dashboard/DashboardView.qml");
    case Usuarios:
        return QStringLiteral("screens/admin/modules/users/UsersListView.qml");
    case Financeiro:
        return QStringLiteral("screens/admin/modules/finance/FinanceView.qml");
    case Suporte:
        return QStringLiteral("screens/admin/modules/support/SupportView.qml");
    case Ferramentas:
        return QStringLiteral("screens/admin/modules/tools/ToolsView.qml");
    case Sistema:
        return QStringLiteral("screens/admin/modules/settings/SystemSettingsView.qml");
    default:
        return {};
    }
}

QString AdminLayoutState::tituloDaSecao(int secao, const AppLocalizations &l)
{
    switch (secao) {
    case Dashboard:
        return l.adminTopBarDashboard();
    case Usuarios:
        return l.adminTopBarUsers();
    case Financeiro:
        return l.adminMenuFinance();
    case Suporte:
        return l.adminSupportTitle();
    case Ferramentas:
        return l.adminTopBarTools();
    case Sistema:
        return l.adminTopBarSettings();
    default:
        return {};
    }
}

QString AdminLayoutState::titulo() const
{
    return tituloDaSecao(m_secao, catalogue());
}

QUrl AdminLayoutState::secaoUrl() const
{
    // A section whose view this build does not carry yet shows the frame's stand-in instead.
    const QString arquivo = arquivoDaSecao(m_secao);
    // The empty address is also what makes secaoPronta() false.
    return moduleFileExists(arquivo) ? moduleUrl(arquivo) : QUrl();
}

void AdminLayoutState::selecionar(int secao)
{
    // Quantidade is the count, 6, so 0 to 5 are accepted while -1 and 6 are ignored. Choosing the
    // current section emits nothing.
    if (secao < 0 || secao >= Quantidade || secao == m_secao)
        return;
    // Stored before the signals, because their receivers read the title and address from m_secao.
    m_secao = secao;
    Q_EMIT secaoChanged();
    Q_EMIT tituloChanged();
}

void AdminLayoutState::sair()
{
    if (services() && services()->navigator)
        services()->navigator->pushNamedAndRemoveAll(QStringLiteral("/dashboard"));
}

bool AdminLayoutState::superAdmin() const
{
    const auto s = services();
    return s && s->isSuperAdmin();
}

void AdminLayoutState::onStart()
{
    // Without services superAdmin() is false too, but sair() then has no navigator and does
    // nothing.
    if (!superAdmin())
        sair();
}

} // namespace vindral

#include "moc_AdminLayoutState.cpp"
