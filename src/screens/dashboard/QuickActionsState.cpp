/*
 * Builds the home's shortcut rows from the user's country, the administrator flag and the
 * language, and opens what a tapped key stands for. The flag's setter, an answer about the user
 * document and a catalogue change all emit atalhosChanged, whose slot here rebuilds the model.
 * adoptApp starts the live read of that document, and aplicarUsuario takes its answers. The keys
 * from chaves link the methods: atualizarAtalhos gives each its text and icon, acionar its action,
 * so a new key needs a branch in both.
 */
#include "screens/dashboard/QuickActionsState.h"

#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/conta/UsuariosRepository.h"
#include "l10n/AppLocalizations.h"
#include "domain/conta/PerfilUsuario.h"
#include "models/TextoDe.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "models/RecordListModel.h"

namespace vindral {

namespace {
// Serves both as the country assumed when none is known and as the one that brings the cost
// estimate.
const QString kPadrao = QStringLiteral("Brasil");
} // namespace

QUrl QuickActionsState::estimativaUrl()
{
    return moduleUrl(u"screens/calculadoras/EstimativaCustosTela.qml");
}

QUrl QuickActionsState::ocorrenciasUrl()
{
    return moduleUrl(u"screens/ocorrencias/OcorrenciasMasterScreen.qml");
}

QUrl QuickActionsState::lembretesUrl()
{
    return moduleUrl(u"screens/lembretes/LembretesMasterScreen.qml");
}

QuickActionsState::QuickActionsState(QObject *parent)
    : ScreenState(parent)
    , m_atalhos(RecordListModel::of<Atalho>(this))
{
    connect(this, &ScreenState::catalogueChanged, this, &QuickActionsState::atalhosChanged);
    // Connected in the constructor, this slot runs before handlers attached later, so those find
    // the rows already rebuilt.
    connect(this, &QuickActionsState::atalhosChanged, this, &QuickActionsState::atualizarAtalhos);
    atualizarAtalhos();
}

QuickActionsState::~QuickActionsState()
{
    m_listener.remove();
}

void QuickActionsState::setIsAdmin(bool v)
{
    if (v == m_isAdmin)
        return;
    m_isAdmin = v;
    Q_EMIT atalhosChanged();
}

void QuickActionsState::adoptApp()
{
    m_listener.remove();
    m_paisOrigem = kPadrao;
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    // A user can only come from non-null services, so they need no test of their own here.
    if (!user || !services()->data || !services()->data->available())
        return;
    // The live read ends with this object (its context): its callback never outlives it.
    m_listener = UsuariosRepository(services()->data).listen(user->uid, this, [this](const std::optional<PerfilUsuario> &perfil) {
        aplicarUsuario(perfil);
    });
}

void QuickActionsState::aplicarUsuario(const std::optional<PerfilUsuario> &perfil)
{
    // Without a country of origin, the sign-up country's (an account from abroad is not Brazilian).
    m_paisOrigem = perfil ? perfil->paisOrigem() : kPadrao;
    Q_EMIT atalhosChanged();
}

QStringList QuickActionsState::chaves(const QString &paisOrigem, bool isAdmin)
{
    QStringList c;
    // For "Portugal" without the flag the list starts at materiais and has four keys; with the
    // flag, or for "Brasil", calc comes first and there are five. The comparison is exact, so
    // "brasil" would not match.
    if (paisOrigem == kPadrao || isAdmin)
        c << QStringLiteral("calc");
    c << QStringLiteral("materiais") << QStringLiteral("ocorrencias") << QStringLiteral("lembretes")
      << QStringLiteral("checklists");
    return c;
}

QAbstractItemModel *QuickActionsState::atalhos() const
{
    return m_atalhos;
}

void QuickActionsState::atualizarAtalhos()
{
    const AppLocalizations &l = catalogue();
    QList<Atalho> lista;
    for (const QString &chave : chaves(m_paisOrigem, m_isAdmin)) {
        QString rotulo;
        QString icone;
        if (chave == QLatin1String("calc")) {
            rotulo = l.dashboardQuickActionCalc();
            icone = QStringLiteral("calculate");
        } else if (chave == QLatin1String("materiais")) {
            rotulo = l.dashboardQuickActionMaterials();
            icone = QStringLiteral("construction");
        } else if (chave == QLatin1String("ocorrencias")) {
            rotulo = l.dashboardQuickActionOccurrences();
            icone = QStringLiteral("warning");
        } else if (chave == QLatin1String("lembretes")) {
            rotulo = l.notesTitle();
            icone = QStringLiteral("push_pin");
        } else {
            // Reached by checklists, the one key of chaves without a test above.
            rotulo = l.dashboardQuickActionChecklists();
            icone = QStringLiteral("checklist");
        }
        lista << Atalho{chave, rotulo, icone};
    }
    m_atalhos->setRecords(lista);
}

void QuickActionsState::acionar(const QString &chave)
{
    if (!services())
        return;
    Navigator *nav = services()->navigator;
    // Handled before the navigator is tested, since this shortcut shows a message and opens no
    // screen.
    if (chave == QLatin1String("checklists")) {
        if (services()->messages)
            services()->messages->show(MessageBarService::Brand, catalogue().dashboardQuickActionSoonChecklists());
        return;
    }
    if (!nav)
        return;
    if (chave == QLatin1String("calc"))
        nav->push(estimativaUrl());
    else if (chave == QLatin1String("materiais"))
        nav->pushNamed(QStringLiteral("/calculadora-materiais"));
    else if (chave == QLatin1String("ocorrencias"))
        nav->push(ocorrenciasUrl(), {{QStringLiteral("isCliente"), false}, {QStringLiteral("embedded"), false}});
    else if (chave == QLatin1String("lembretes"))
        nav->push(lembretesUrl());
}

} // namespace vindral

#include "moc_QuickActionsState.cpp"
