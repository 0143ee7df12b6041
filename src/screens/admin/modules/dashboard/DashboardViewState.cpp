/*
 * Loads the users' subscriptions and the projects with the client portal, has FigurasDashboard
 * count them, and formats the resulting revenue for the view. The page id, the application and
 * onStart can each trigger carregar, which starts a load only when data is available and none is
 * running. executarCarga then reads users first and projects second, and replaces m_figuras in one
 * step once both have arrived. Switching between the MRR and cash views reads nothing again: it
 * only announces that the revenue texts, computed on demand from m_figuras, have changed.
 */
#include "screens/admin/modules/dashboard/DashboardViewState.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/conta/UsuariosRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"

#include <QLocale>
#include <QLoggingCategory>

namespace vindral {

namespace {
Q_LOGGING_CATEGORY(lcPainelAdmin, "vindral.admin.dashboard")
}

DashboardViewState::DashboardViewState(QObject *parent)
    : ScreenState(parent)
{
    // The revenue texts depend on both the figures and the chosen view, so either change has to
    // announce them; without these links a tile would keep its old amount.
    connect(this, &DashboardViewState::figurasChanged, this, &DashboardViewState::receitasChanged);
    connect(this, &DashboardViewState::visaoMrrChanged, this, &DashboardViewState::receitasChanged);
    // Covers the page id arriving after the application; adoptApp covers the opposite order.
    // m_carregou keeps a later page change from loading again.
    connect(this, &ScreenState::pageIdChanged, this, [this] {
        if (pageId() > 0 && !m_carregou)
            carregar();
    });
}

void DashboardViewState::setVisaoMrr(bool mrr)
{
    if (mrr == m_visaoMrr)
        return;
    m_visaoMrr = mrr;
    Q_EMIT visaoMrrChanged();
}

QString DashboardViewState::reais(double valor)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toCurrencyString(valor, QStringLiteral("R$"), 2);
}

QString DashboardViewState::receitaPlanos() const
{
    return reais(m_figuras.receitaPlanos(m_visaoMrr));
}

QString DashboardViewState::receitaAddons() const
{
    return reais(m_figuras.receitaAddons(m_visaoMrr));
}

QColor DashboardViewState::cor(const QString &nome, bool dark)
{
    static const QHash<QString, std::pair<QRgb, QRgb>> cores{
        {QStringLiteral("azul"), {0xFF42A5F5, 0xFF1565C0}},       {QStringLiteral("azulAcento"), {0xFF448AFF, 0xFF448AFF}},
        {QStringLiteral("verde"), {0xFF00C853, 0xFF00C853}},      {QStringLiteral("ambar"), {0xFFFFC107, 0xFFFFC107}},
        {QStringLiteral("roxo"), {0xFFE040FB, 0xFFE040FB}},       {QStringLiteral("indigo"), {0xFF536DFE, 0xFF536DFE}},
        {QStringLiteral("ambarForte"), {0xFFFFAB00, 0xFFFFAB00}}, {QStringLiteral("teal"), {0xFF009688, 0xFF009688}},
        {QStringLiteral("grupoAddons"), {0xFF00C853, 0xFF0D47A1}}, {QStringLiteral("caixa"), {0xFF43A047, 0xFF2E7D32}},
    };
    // A name not in the table gets the same pair as "azul". The first colour of a pair is for the
    // dark theme, so "caixa" gives 0xFF43A047 in dark and 0xFF2E7D32 in light.
    const auto par = cores.value(nome, {0xFF42A5F5, 0xFF1565C0});
    return QColor::fromRgba(dark ? par.first : par.second);
}

void DashboardViewState::abrirBi()
{
    if (!services() || !services()->navigator)
        return;
    services()->navigator->push(moduleUrl(u"screens/admin_bi/AdminBiTela.qml"));
}

void DashboardViewState::setCarregando(bool v)
{
    // The view shows its progress indicator from creation until the first load ends.
    m_carregaEmCurso = v;
    if (v == m_carregando)
        return;
    m_carregando = v;
    Q_EMIT carregandoChanged();
}

void DashboardViewState::carregar()
{
    // m_carregando cannot serve as the guard here: it is true from creation, so the first load
    // would never start. Returning before m_carregou is set leaves the automatic triggers free to
    // try again once data is available.
    if (m_carregaEmCurso || !hasData())
        return;
    m_carregou = true;
    executarCarga();
}

QCoro::Task<> DashboardViewState::executarCarga()
{
    auto operacao = guarded(&DashboardViewState::setCarregando, [this](Guard step) -> QCoro::Task<> {
        try {
            const UsuariosRepository usuarios(services()->data);
            const ObrasRepository obras(services()->data);
            auto leituraUsuarios = step.shown(usuarios.assinaturas());
            const QList<AssinaturaUsuario> us = co_await leituraUsuarios;
            auto leituraObras = step.shown(obras.withClientPortal());
            const QList<AddonPortalObra> os = co_await leituraObras;
            const QDateTime agora = ScreenState::agora();
            QStringList ignorados;
            // The administrator's own account is left out: the console is theirs alone.
            const std::optional<AuthUser> eu = services()->currentUser ? services()->currentUser() : std::nullopt;
            // The address stays empty unless a super administrator is signed in, and contar then
            // excludes nobody by address.
            const QString admin = eu && services()->isSuperAdmin() ? eu->email : QString();
            // Both reads have succeeded by this point. An exception from either skips the
            // assignment, so figures from two different loads are never mixed.
            m_figuras = FigurasDashboard::contar(us, os, admin, agora, &ignorados);
            // A document whose figures cannot be told is left out of all of them, and said so.
            for (const QString &i : std::as_const(ignorados))
                qCWarning(lcPainelAdmin).noquote() << QStringLiteral("Usuário fora do Dashboard Analytics (campo de outro tipo): ") + i;
            Q_EMIT figurasChanged();
        } catch (const std::exception &e) {
            qCWarning(lcPainelAdmin).noquote() << QStringLiteral("Erro ao carregar Dashboard Analytics: ") + QString::fromUtf8(e.what());
        }
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_DashboardViewState.cpp"
