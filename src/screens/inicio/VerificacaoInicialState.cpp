#include "screens/inicio/VerificacaoInicialState.h"

#include "shell/AuthGateService.h"

#include "backend/docdb/FieldValue.h"
#include "core/ModuleFiles.h"
#include "core/Timeout.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/conta/UsuariosRepository.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcInicio, "vindral.inicio")

namespace vindral {

namespace {

bool temValor(const QVariant &v)
{
    return v.isValid() && !v.isNull() && v.typeId() != QMetaType::Nullptr;
}

// A read that fails or runs out of time counts as no document.
QCoro::Task<std::optional<PerfilUsuario>> lerComTimeout(std::shared_ptr<const AppServices> deps, QString uid,
                                                        ReadFrom from, qint64 timeoutMs)
{
    try {
        if (!deps->data)
            co_return std::nullopt;
        auto leitura = withTimeout(*deps->clock, UsuariosRepository(deps->data).read(uid, from), timeoutMs);
        const auto lido = co_await leitura;
        if (lido && *lido)
            co_return **lido;
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<> aceitarTermos(std::shared_ptr<const AppServices> deps, AuthUser user, int pageId)
{
    try {
        // An update: a profile that does not exist yet is not created here.
        if (!deps->data)
            throw std::runtime_error("sem dados");
        auto escrita = UsuariosRepository(deps->data).update(user.uid, PerfilPatch::aceiteTermos());
        co_await escrita;
    } catch (...) {
        qCWarning(lcInicio).noquote()
            << QStringLiteral("⚠️ Termos: perfil incompleto para ") + user.uid + QStringLiteral(", update ignorado.");
    }
    auto portao = deps->accessGate(pageId, user);
    co_await portao;
}

} // namespace

VerificacaoInicialState::VerificacaoInicialState(QObject *parent)
    : ScreenState(parent)
{
}

VerificacaoInicialState::VerificacaoInicialState(AppServices services, QObject *parent)
    : ScreenState(parent)
{
    setServices(std::move(services));
}

bool VerificacaoInicialState::termosAceitos(const PerfilUsuario &perfil)
{
    QVariant valor = perfil.valor(QStringLiteral("aceitou_termos"));
    if (!temValor(valor))
        valor = perfil.valor(QStringLiteral("termos_aceitos"));
    return valor.typeId() == QMetaType::Bool && valor.toBool();
}

bool VerificacaoInicialState::decidir()
{
    if (m_decidido)
        return false;
    m_decidido = true;
    Q_EMIT decididoChanged();
    return true;
}

void VerificacaoInicialState::iniciar(int pageId)
{
    if (m_iniciado || !services())
        return;
    m_iniciado = true;
    setPageId(pageId);
    // The page that most likely comes next is made ready during the wait: the sign-in page, or
    // for a kept sign-in the dashboard (where the access check sends all but clients; a page
    // made ready and not opened costs only its compilation).
    if (services()->navigator && services()->currentUser)
        services()->navigator->prepareNamed(services()->currentUser() ? AuthGateService::RotaDashboard
                                                                      : QStringLiteral("/login"));
    services()->clock->schedule(kAtrasoInicialMs, this, [this] {
        if (!stillShown() || m_decidido)
            return;
        services()->clock->schedule(kTimeoutSegurancaMs, this, [this] { timeoutSeguranca(); });
        verificar();
    });
}

void VerificacaoInicialState::abrirVerificacaoEmail()
{
    services()->navigator->replace(moduleUrl(u"screens/inicio/TelaVerificacaoEmail.qml"));
}

void VerificacaoInicialState::abrirTermos(const AuthUser &user)
{
    Navigator *navigator = services()->navigator;
    auto *acao = new AceiteTermosAction(services(), user);
    acao->setParent(navigator);
    const int termos = navigator->replace(moduleUrl(u"screens/onboarding/TermosUsoTela.qml"),
                                          {{QStringLiteral("acceptAction"), QVariant::fromValue<QObject *>(acao)}});
    acao->setPageId(termos);
}

QCoro::Task<> VerificacaoInicialState::verificar()
{
    const std::shared_ptr<const AppServices> deps = services();
    // After each wait the screen must still be there (step.check()); the connectivity check and
    // the reload go on quietly through their own failures.
    auto operacao = guarded([this, deps](Guard step) -> QCoro::Task<> {
        std::optional<AuthUser> user = deps->currentUser();
        if (!user) {
            if (decidir())
                deps->navigator->replaceNamed(QStringLiteral("/login"));
            co_return;
        }

        // Offline fast check: no network round trips for a user who cannot reach the network.
        bool offline = false;
        try {
            auto verificacao = deps->checkConnectivity();
            offline = !co_await verificacao;
        } catch (...) {
            offline = false; // a check that cannot tell counts as online
        }
        step.check();
        if (offline) {
            qCInfo(lcInicio).noquote() << QStringLiteral("✈️ Modo Avião detectado. Pulando validações de rede.");
        } else {
            bool recarregado = false;
            try {
                auto recarga = withTimeout(*deps->clock, deps->reloadUser(), kTimeoutReloadMs);
                recarregado = co_await recarga;
            } catch (...) {
            }
            step.check();
            if (recarregado) {
                user = deps->currentUser();
                if (!user) {
                    // The reload ended the session: the user is signed out now.
                    if (decidir())
                        deps->navigator->replaceNamed(QStringLiteral("/login"));
                    co_return;
                }
            } else {
                qCInfo(lcInicio).noquote() << QStringLiteral("⏳ Timeout no reload do usuário. Assumindo offline.");
                offline = true;
            }
        }

        if (!user->emailVerified) {
            if (stillShown() && !m_decidido)
                abrirVerificacaoEmail();
            co_return;
        }

        // Terms: the network first (unless offline), then the local cache. A missing profile never
        // blocks the user here.
        try {
            std::optional<PerfilUsuario> perfil;
            if (!offline) {
                auto leitura = lerComTimeout(deps, user->uid, ReadFrom::Default, kTimeoutLeituraMs);
                perfil = co_await leitura;
                step.check();
            }
            if (!perfil) {
                qCInfo(lcInicio).noquote() << QStringLiteral("⏳ Lendo termos do Cache Local.");
                auto leitura = lerComTimeout(deps, user->uid, ReadFrom::Cache, kTimeoutCacheMs);
                perfil = co_await leitura;
                step.check();
            }
            if (perfil && !termosAceitos(*perfil)) {
                if (stillShown() && !m_decidido)
                    abrirTermos(*user);
                co_return;
            }
        } catch (const std::exception &e) {
            qCWarning(lcInicio).noquote() << QStringLiteral("Erro ao verificar termos: ") + QString::fromUtf8(e.what());
        }
        step.check();

        if (stillShown() && decidir()) {
            auto portao = deps->accessGate(pageId(), *user);
            co_await portao;
        }
    });
    co_await operacao;
}

void VerificacaoInicialState::timeoutSeguranca()
{
    if (!stillShown() || !decidir())
        return;
    qCInfo(lcInicio).noquote() << QStringLiteral("🛡️ [Safety] Timeout global ativado. Forçando entrada.");
    const std::optional<AuthUser> user = services()->currentUser();
    if (!user) {
        services()->navigator->replaceNamed(QStringLiteral("/login"));
    } else if (!user->emailVerified) {
        // Entry is forced past slow reads, never past an address known to be unverified.
        abrirVerificacaoEmail();
    } else {
        services()->accessGate(pageId(), *user); // not awaited
    }
}

AceiteTermosAction::AceiteTermosAction(std::shared_ptr<const AppServices> deps, AuthUser user)
    : m_deps(std::move(deps))
    , m_user(std::move(user))
{
}

void AceiteTermosAction::setPageId(int pageId)
{
    m_pageId = pageId;
    Navigator *navigator = m_deps->navigator;
    connect(navigator, &Navigator::stackChanged, this, [this, navigator] {
        if (!navigator->isShown(m_pageId))
            deleteLater();
    });
}

void AceiteTermosAction::executar()
{
    aceitar();
}

QCoro::Task<> AceiteTermosAction::aceitar()
{
    // Everything the acceptance needs is copied: the action goes away with its page, which the
    // access gate replaces.
    return aceitarTermos(m_deps, m_user, m_pageId);
}

} // namespace vindral

#include "moc_VerificacaoInicialState.cpp"
