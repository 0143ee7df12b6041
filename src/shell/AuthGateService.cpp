/*
 * Chooses the first screen after sign-in from three reads: whether the user owns a project, the
 * projects that list the address, and the user document. redirecionarUsuario starts two background
 * tasks, tries the reads on the network and then in the cache, and tests the results in a fixed
 * order. The reads are time-limited and the role is worked out in memory by classificar and
 * papelDaFuncao. The screen can change during the waits, so its visibility is tested again before
 * navigating.
 */
#include "shell/AuthGateService.h"

#include "backend/Backend.h"
#include "core/ModuleFiles.h"
#include "core/Timeout.h"
#include "device/Connectivity.h"
#include "domain/DataContext.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/conta/UsuariosRepository.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObrasRepository.h"
#include "shell/AppContext.h"
#include "shell/AuthService.h"
#include "shell/Navigator.h"

#include <QLoggingCategory>
#include <QPointer>

#include <stdexcept>

namespace vindral {

Q_LOGGING_CATEGORY(lcAuthGate, "vindral.gate")

namespace {

// The defaults are also the result when network and cache both fail: the empty profile then leads
// to the dashboard.
struct Leituras
{
    bool dono = false;
    QList<Obra> comoMembro;
    std::optional<PerfilUsuario> perfil;
};

// Matches parts of words and is case-sensitive, so the caller passes lower-cased text and
// lower-case words.
bool contemAlguma(const QString &texto, std::initializer_list<const char16_t *> palavras)
{
    for (const char16_t *p : palavras)
        if (texto.contains(QStringView(p)))
            return true;
    return false;
}

// The owner query, the member query and the user document, started together.
QCoro::Task<Leituras> lerTudo(std::shared_ptr<const DataContext> dados, QString uid, QString email, ReadFrom from)
{
    const ObrasRepository obras(dados);
    // A QCoro task starts when it is created, so the three reads overlap and the waits below last
    // about as long as the slowest one. An exception from a read leaves this function, so no
    // half-filled result is returned.
    auto leituraDono = obras.ownsAny(uid, from);
    auto leituraMembro = obras.withMemberEmail(email, from);
    auto leituraPerfil = UsuariosRepository(dados).read(uid, from);
    Leituras r;
    r.dono = co_await leituraDono;
    r.comoMembro = co_await leituraMembro;
    r.perfil = co_await leituraPerfil;
    co_return r;
}

// Stamps the pass through the gate; nobody waits for it and a failure changes nothing.
QCoro::Task<> marcarUltimoAcesso(std::shared_ptr<const DataContext> dados, QString uid)
{
    try {
        // The data context is held by value because the gate does not wait for this write and may
        // finish first.
        auto escrita = UsuariosRepository(dados).update(uid, PerfilPatch::ultimoAcesso());
        co_await escrita;
    } catch (const std::exception &) {
    }
}

// The invitation sync, bounded in time and not awaited by the gate.
QCoro::Task<> sincronizarEmSegundoPlano(AuthService *auth, Clock *clock, QString uid, QString email)
{
    try {
        // The pointer is used to start the call, right after the gate has tested it. The
        // synchronisation holds its own data context from then on.
        auto limitada = withTimeout(*clock, auth->sincronizarConvitesPendentes(uid, email),
                                    AuthGateService::SincronizacaoTimeoutMs);
        co_await limitada;
    } catch (const std::exception &) {
    }
}

// An empty result means that the limit passed; a failed read arrives as an exception. The gate
// treats both alike.
QCoro::Task<std::optional<Leituras>> lerComLimite(Clock &clock, std::shared_ptr<const DataContext> dados, QString uid,
                                                   QString email, ReadFrom from, qint64 ms)
{
    auto limitada = withTimeout(clock, lerTudo(dados, uid, email, from), ms);
    co_return co_await limitada;
}

} // namespace

AuthGateService::Papel AuthGateService::papelDaFuncao(const QString &funcao)
{
    // The order of the tests decides mixed titles: "Engenheiro do Cliente" contains both
    // "engenheiro" and "cliente" and gives Gestor. Text without a listed word, empty text
    // included, gives Nenhum.
    const QString f = funcao.toLower();
    if (contemAlguma(f, {u"engenheiro", u"admin", u"sócio", u"engineer", u"ingeniero", u"partner", u"socio"}))
        return Papel::Gestor;
    if (contemAlguma(f, {u"equipe", u"operacional", u"rdo", u"team", u"equipo", u"operational", u"operativo"}))
        return Papel::Equipe;
    if (contemAlguma(f, {u"cliente", u"proprietário", u"dono", u"client", u"owner", u"propietario"}))
        return Papel::Cliente;
    return Papel::Nenhum;
}

AuthGateService::Papel AuthGateService::classificar(const QList<Obra> &obras, const QString &emailNormalizado)
{
    // The flags collect roles over the whole list, so the order of the projects does not matter:
    // Cliente in one and Equipe in another gives Equipe.
    bool gestor = false, equipe = false, cliente = false;
    for (const Obra &obra : obras) {
        bool temEntrada = false;
        for (const MembroObra &membro : obra.membros()) {
            if (membro.email().trimmed().toLower() != emailNormalizado)
                continue;
            // Set even when the role text is not recognised. Such an entry adds no role, and it
            // also keeps the project from counting as team through the address list below.
            temEntrada = true;
            switch (papelDaFuncao(membro.funcao())) {
            case Papel::Gestor: gestor = true; break;
            case Papel::Equipe: equipe = true; break;
            case Papel::Cliente: cliente = true; break;
            case Papel::Nenhum: break;
            }
        }
        if (!temEntrada) {
            for (const QString &e : obra.membrosEmails())
                if (e.trimmed().toLower() == emailNormalizado)
                    equipe = true;
        }
    }
    if (gestor)
        return Papel::Gestor;
    if (equipe)
        return Papel::Equipe;
    return cliente ? Papel::Cliente : Papel::Nenhum;
}

QCoro::Task<> AuthGateService::redirecionarUsuario(AppContext &app, int pageId, AuthUser user)
{
    qCInfo(lcAuthGate).noquote() << QStringLiteral("🔍 [AuthGate] Iniciando Roteamento Inteligente para: ") + user.email;
    QPointer<Navigator> nav(app.navigator());
    if (!nav->isShown(pageId))
        co_return;
    // Tests the pointer before using it, because the navigator may be gone after a wait.
    // abrirDashboard has no such test, so a call that follows a wait needs this one first.
    auto aindaVisivel = [&nav, pageId] { return nav && nav->isShown(pageId); };
    auto abrirDashboard = [&nav] { nav->pushNamedAndRemoveAll(RotaDashboard); };

    try {
        if (!app.backend())
            throw std::runtime_error("backend indisponível");
        const QString uid = user.uid;
        // classificar compares with trimmed, lower-cased addresses, so its argument must have this
        // form.
        const QString email = user.email.trimmed().toLower();
        const std::shared_ptr<const DataContext> dados = app.dataContext();
        Clock &clock = app.clock();
        const QPointer<AuthService> auth(app.authService());

        marcarUltimoAcesso(dados, uid);

        bool offline = false;
        try {
            auto verificacao = app.connectivity()->check();
            offline = !(co_await verificacao);
        } catch (const std::exception &) {
            offline = false; // a check that fails counts as online
        }

        // The service may have been destroyed during the connectivity check, which is why auth is
        // tested here.
        if (!offline && auth)
            sincronizarEmSegundoPlano(auth, &clock, uid, email);

        Leituras leituras;
        // With the network read running out after 2000 ms and the cache read after 3000 ms, the
        // reads hold the user for about 5 seconds at worst, on top of the connectivity check.
        if (!offline) {
            std::optional<Leituras> rede;
            try {
                auto leitura = lerComLimite(clock, dados, uid, email, ReadFrom::Default, RedeTimeoutMs);
                rede = co_await leitura;
            } catch (const std::exception &) {
                rede.reset();
            }
            if (rede) {
                leituras = std::move(*rede);
            } else {
                qCWarning(lcAuthGate).noquote() << QStringLiteral("⏳ [AuthGate] Timeout da Rede! Mudando para Cache...");
                offline = true;
            }
        }
        // Entered both when the check found no connection and when the network read above failed
        // or ran late.
        if (offline) {
            std::optional<Leituras> cache;
            try {
                auto leitura = lerComLimite(clock, dados, uid, email, ReadFrom::Cache, CacheTimeoutMs);
                cache = co_await leitura;
            } catch (const std::exception &) {
                cache.reset();
            }
            if (cache)
                leituras = std::move(*cache);
            else
                qCWarning(lcAuthGate).noquote() << QStringLiteral("⚠️ [AuthGate] Cache também falhou. Usando fallback.");
        }

        // No wait follows in this block, so this one test covers the navigations below.
        if (!aindaVisivel())
            co_return;

        // Comes first because the next test reads the profile. A missing document and two failed
        // reads both end here.
        if (!leituras.perfil) {
            qCWarning(lcAuthGate).noquote()
                << QStringLiteral("⚠️ [AuthGate] Usuário não encontrado. Redirecionando emergencial pro Dashboard.");
            abrirDashboard();
            co_return;
        }
        // Must precede the ownership test, or an owner with a scheduled deletion would land on the
        // dashboard and not see the reactivation screen.
        if (leituras.perfil->exclusaoAgendada()) {
            qCInfo(lcAuthGate).noquote()
                << QStringLiteral("🛑 [AuthGate] Conta agendada para exclusão. Redirecionando para Reativação.");
            nav->pushAndRemoveAll(moduleUrl(TelaReativacao),
                                  {{PropriedadeDadosUsuario,
                                    QVariant::fromValue(*leituras.perfil)}});
            co_return;
        }
        // Ownership wins over membership: an owner who is also a client in another project goes to
        // the dashboard.
        if (leituras.dono) {
            qCInfo(lcAuthGate).noquote() << QStringLiteral("✅ [AuthGate] Perfil GESTOR (Dono).");
            abrirDashboard();
            co_return;
        }
        // A list that yields Nenhum matches neither branch and falls through to the dashboard at
        // the end.
        if (!leituras.comoMembro.isEmpty()) {
            const Papel papel = classificar(leituras.comoMembro, email);
            if (papel == Papel::Gestor || papel == Papel::Equipe) {
                qCInfo(lcAuthGate).noquote() << QStringLiteral("✅ [AuthGate] Perfil CONVIDADO (Equipe/Engenheiro).");
                abrirDashboard();
                co_return;
            }
            if (papel == Papel::Cliente) {
                qCInfo(lcAuthGate).noquote() << QStringLiteral("🎉 [AuthGate] Perfil CLIENTE. Enviando para Seleção de Obras.");
                nav->pushAndRemoveAll(moduleUrl(TelaClienteSelecaoObra));
                co_return;
            }
        }
        qCWarning(lcAuthGate).noquote()
            << QStringLiteral("⚠️ [AuthGate] Sem vínculos ou cache vazio. Enviando para Dashboard Gestor.");
        abrirDashboard();
    } catch (const std::exception &e) {
        qCWarning(lcAuthGate).noquote() << QStringLiteral("❌ [AuthGate] Erro Extremo: ") + QString::fromUtf8(e.what())
                                                + QStringLiteral(". Forçando entrada no Dashboard.");
        if (aindaVisivel())
            abrirDashboard();
    }
}

} // namespace vindral
