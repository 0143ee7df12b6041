#include "shell/AuthGateService.h"

#include "backend/Backend.h"
#include "core/ModuleFiles.h"
#include "core/Timeout.h"
#include "device/Connectivity.h"
#include "domain/conta/PerfilUsuario.h"
#include "models/TextoDe.h"
#include "shell/AppContext.h"
#include "shell/AuthService.h"
#include "shell/Navigator.h"

#include <QLoggingCategory>
#include <QPointer>

#include <stdexcept>

namespace vindral {

Q_LOGGING_CATEGORY(lcAuthGate, "vindral.gate")

namespace {

const QString kObras = QStringLiteral("obras");

struct Leituras
{
    std::optional<docdb::QuerySnapshot> dono;
    std::optional<docdb::QuerySnapshot> membro;
    std::optional<docdb::DocumentSnapshot> perfil;
};

bool contemAlguma(const QString &texto, std::initializer_list<const char16_t *> palavras)
{
    for (const char16_t *p : palavras)
        if (texto.contains(QStringView(p)))
            return true;
    return false;
}

// The owner query, the member query and the user document, started together.
QCoro::Task<Leituras> lerTudo(docdb::Database db, QString uid, QString email, docdb::Source source)
{
    const docdb::Query dono = db.collection(kObras)
                                  .where(docdb::Filter::or_({docdb::Filter(QStringLiteral("usuario_id"), docdb::Op::Equal, uid),
                                                             docdb::Filter(QStringLiteral("uid_proprietario"), docdb::Op::Equal, uid)}))
                                  .limit(1);
    const docdb::Query membro = db.collection(kObras).where(QStringLiteral("membros_emails"), docdb::Op::ArrayContains, email);
    auto leituraDono = dono.get(source);
    auto leituraMembro = membro.get(source);
    auto leituraPerfil = db.doc(QStringLiteral("usuarios/") + uid).get(source);
    Leituras r;
    r.dono = co_await leituraDono;
    r.membro = co_await leituraMembro;
    r.perfil = co_await leituraPerfil;
    co_return r;
}

// Stamps the pass through the gate; nobody waits for it and a failure changes nothing.
QCoro::Task<> marcarUltimoAcesso(docdb::Database db, QString uid)
{
    try {
        auto escrita = db.doc(QStringLiteral("usuarios/") + uid)
                           .update({{QStringLiteral("ultimo_acesso"), docdb::FieldValue::serverTimestamp()}});
        co_await escrita;
    } catch (const std::exception &) {
    }
}

// The invitation sync, bounded in time and not awaited by the gate.
QCoro::Task<> sincronizarEmSegundoPlano(AuthService *auth, Clock *clock, QString uid, QString email)
{
    try {
        auto limitada = withTimeout(*clock, auth->sincronizarConvitesPendentes(uid, email),
                                    AuthGateService::SincronizacaoTimeoutMs);
        co_await limitada;
    } catch (const std::exception &) {
    }
}

QCoro::Task<std::optional<Leituras>> lerComLimite(Clock &clock, docdb::Database db, QString uid, QString email,
                                                   docdb::Source source, qint64 ms)
{
    auto limitada = withTimeout(clock, lerTudo(db, uid, email, source), ms);
    co_return co_await limitada;
}

} // namespace

AuthGateService::Papel AuthGateService::papelDaFuncao(const QString &funcao)
{
    const QString f = funcao.toLower();
    if (contemAlguma(f, {u"engenheiro", u"admin", u"sócio", u"engineer", u"ingeniero", u"partner", u"socio"}))
        return Papel::Gestor;
    if (contemAlguma(f, {u"equipe", u"operacional", u"rdo", u"team", u"equipo", u"operational", u"operativo"}))
        return Papel::Equipe;
    if (contemAlguma(f, {u"cliente", u"proprietário", u"dono", u"client", u"owner", u"propietario"}))
        return Papel::Cliente;
    return Papel::Nenhum;
}

AuthGateService::Papel AuthGateService::classificar(const QList<docdb::DocumentSnapshot> &obras,
                                                    const QString &emailNormalizado)
{
    bool gestor = false, equipe = false, cliente = false;
    for (const docdb::DocumentSnapshot &obra : obras) {
        bool temEntrada = false;
        const QVariantList membros = obra.get(QStringLiteral("membros")).toList();
        for (const QVariant &elemento : membros) {
            if (elemento.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap membro = elemento.toMap();
            const QVariant email = membro.value(QStringLiteral("email"));
            if (!email.isValid() || email.isNull() || email.toString().trimmed().toLower() != emailNormalizado)
                continue;
            temEntrada = true;
            switch (papelDaFuncao(textoDe(membro.value(QStringLiteral("funcao"))))) {
            case Papel::Gestor: gestor = true; break;
            case Papel::Equipe: equipe = true; break;
            case Papel::Cliente: cliente = true; break;
            case Papel::Nenhum: break;
            }
        }
        if (!temEntrada) {
            const QVariantList emails = obra.get(QStringLiteral("membros_emails")).toList();
            for (const QVariant &e : emails)
                if (e.toString().trimmed().toLower() == emailNormalizado)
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
    auto aindaVisivel = [&nav, pageId] { return nav && nav->isShown(pageId); };
    auto abrirDashboard = [&nav] { nav->pushNamedAndRemoveAll(RotaDashboard); };

    try {
        Backend *backend = app.backend();
        if (!backend)
            throw std::runtime_error("backend indisponível");
        const QString uid = user.uid;
        const QString email = user.email.trimmed().toLower();
        const docdb::Database db = backend->db();
        Clock &clock = app.clock();
        const QPointer<AuthService> auth(app.authService());

        marcarUltimoAcesso(db, uid);

        bool offline = false;
        try {
            auto verificacao = app.connectivity()->check();
            offline = !(co_await verificacao);
        } catch (const std::exception &) {
            offline = false; // a check that fails counts as online
        }

        if (!offline && auth)
            sincronizarEmSegundoPlano(auth, &clock, uid, email);

        Leituras leituras;
        if (!offline) {
            std::optional<Leituras> rede;
            try {
                auto leitura = lerComLimite(clock, db, uid, email, docdb::Source::Default, RedeTimeoutMs);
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
        if (offline) {
            std::optional<Leituras> cache;
            try {
                auto leitura = lerComLimite(clock, db, uid, email, docdb::Source::Cache, CacheTimeoutMs);
                cache = co_await leitura;
            } catch (const std::exception &) {
                cache.reset();
            }
            if (cache)
                leituras = std::move(*cache);
            else
                qCWarning(lcAuthGate).noquote() << QStringLiteral("⚠️ [AuthGate] Cache também falhou. Usando fallback.");
        }

        if (!aindaVisivel())
            co_return;

        if (!leituras.perfil || !leituras.perfil->exists()) {
            qCWarning(lcAuthGate).noquote()
                << QStringLiteral("⚠️ [AuthGate] Usuário não encontrado. Redirecionando emergencial pro Dashboard.");
            abrirDashboard();
            co_return;
        }
        if (leituras.perfil->get(QStringLiteral("status_conta")).toString() == QLatin1String("agendada_para_exclusao")) {
            qCInfo(lcAuthGate).noquote()
                << QStringLiteral("🛑 [AuthGate] Conta agendada para exclusão. Redirecionando para Reativação.");
            nav->pushAndRemoveAll(moduleUrl(TelaReativacao),
                                  {{PropriedadeDadosUsuario,
                                    QVariant::fromValue(PerfilUsuario::fromDocument(leituras.perfil->data()))}});
            co_return;
        }
        if (leituras.dono && !leituras.dono->isEmpty()) {
            qCInfo(lcAuthGate).noquote() << QStringLiteral("✅ [AuthGate] Perfil GESTOR (Dono).");
            abrirDashboard();
            co_return;
        }
        if (leituras.membro && !leituras.membro->isEmpty()) {
            const Papel papel = classificar(leituras.membro->docs(), email);
            if (papel == Papel::Gestor || papel == Papel::Equipe) {
                qCInfo(lcAuthGate).noquote() << QStringLiteral("✅ [AuthGate] Perfil CONVIDADO (Equipe/Engenheiro).");
                abrirDashboard();
                co_return;
            }
            if (papel == Papel::Cliente) {
                qCInfo(lcAuthGate).noquote() << QStringLiteral("🎉 [AuthGate] Perfil CLIENTE. Enviando para Seleção de Obras.");
                nav->pushAndRemoveAll(moduleUrl(TelaSelecaoObraCliente));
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
