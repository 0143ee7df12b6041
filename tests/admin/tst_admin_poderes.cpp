// The console's powers over the deployment settings, the operating costs and the business
// history, the global push queue, the purchase records, the users (listed, their grants read, removed), their audit trails, the support tickets
// and direct messages: each tried by the super administrator, by the same address unverified and in other
// capitals, by a manager, by a client and signed out, on the embedded backend and through the
// team server, where a machine whose own settings name its user as the administrator gets
// nothing more. A refused write stores nothing. The application learns who the administrator is
// from the same backend: the console opens for exactly those the backend lets through.

#include "ServicesTestSupport.h"

#include "backend/docdb/Database.h"
#include "backend/docdb/FieldValue.h"
#include "domain/DataContext.h"
#include "domain/bi/BiHistoricoRepository.h"
#include "domain/configuracoes/ConfiguracoesRepository.h"
#include "domain/configuracoes/FilaPushGlobalRepository.h"
#include "domain/conta/TicketsRepository.h"
#include "domain/conta/UsuariosRepository.h"
#include "functions/AdminFunctions.h"
#include "services/AdminService.h"
#include "shell/AppServices.h"

#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// This address is the default for `super_admin_email` in both kinds of backend below. The
// spellings with capitals used later differ from it in case alone, so they test how addresses are
// matched and not a second person.
const QString kChefe = QStringLiteral("chefe@vindral.test");
const QString kGestor = QStringLiteral("gestor@obra.test");
const QString kCliente = QStringLiteral("cliente@obra.test");

// Who tries, and how they are signed in.
enum class Quem { Chefe, ChefeMaiusculas, ChefeNaoVerificado, Gestor, Cliente, Ninguem, GestorQueSeDizChefe,
                  // The last two exist for the team server rows, where client and server have
                  // settings of their own. In one the client's settings name the manager, in the
                  // other they name `chefe` while the server's name nobody.
                  ChefeSoNaMaquina };

// The team server of this test: the real rules, `super_admin_email` set to `chefe`.
std::unique_ptr<Backend> servidorComChefe(Fixture &f, const QString &chefe = kChefe)
{
    // Static because the server built with it is handed back to the caller and outlives this call;
    // a plain local would be gone by then.
    static Connectivity serverNet;
    Backend::Options so;
    so.dataDir = f.dir.filePath(QStringLiteral("servidor"));
    // This is the setting the server judges by. A client's own `super_admin_email` is a separate
    // map, built in backendDaAplicacao().
    so.settings = Settings::fromMap({{QStringLiteral("backend_port"), 0}, {QStringLiteral("super_admin_email"), chefe}});
    // A row may create three accounts and sign in again to one of them, so the cheapest password
    // hash keeps the table quick.
    so.hashCost = AuthBackend::HashCost::Minimal;
    // Port 0 on the loopback address asks the system for a free port, so runs side by side do not
    // collide. The client has to read the real one from `server().port()` once the server has
    // started.
    so.teamServer = Backend::Options::TeamServer{QStringLiteral("127.0.0.1"), 0, {}, QUrl(), {}};
    auto server = std::make_unique<Backend>(std::move(so), f.clock, serverNet);
    // Thrown rather than checked with QVERIFY, which returns without a value and so cannot stand
    // in a function that returns a pointer.
    if (!server->start())
        throw std::runtime_error("the team server did not start");
    return server;
}

// The application's backend: the embedded one naming kChefe, or a client of a team server of this
// test (`equipe`) naming `chefeDoServidor`, with `chefeDaMaquina` in the client's own settings.
Backend *backendDaAplicacao(Fixture &f, bool servidor, std::unique_ptr<Backend> &equipe,
                            const QString &chefeDoServidor = kChefe, const QString &chefeDaMaquina = QString())
{
    // The embedded mode has one set of settings, so both name parameters are ignored here and
    // `equipe` stays null. Callers must look at `servidor` before they dereference it.
    if (!servidor)
        return &backendDeServicos(f, {{QStringLiteral("super_admin_email"), kChefe}});
    // The server comes first because the client's address needs its port. The caller owns it
    // through `equipe`, declared after the Fixture so that it is destroyed before the clock it was
    // built with.
    equipe = servidorComChefe(f, chefeDoServidor);
    Backend::RemoteOptions o;
    o.dataDir = f.app->device().paths.dataDir();
    o.settings = Settings::fromMap({{QStringLiteral("super_admin_email"), chefeDaMaquina}});
    o.serverUrl = QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(equipe->server().port()));
    // The application takes ownership of the client, so the pointer returned here is borrowed and
    // lasts as long as the application keeps this backend.
    f.app->setBackend(std::make_unique<Backend>(std::move(o), f.clock, *f.app->device().connectivity));
    return f.app->backend();
}

// The powers, each answering whether it went through.
enum class Poder { VersaoMinima, Whatsapp, Assistente, Push, LerCompras, ListarCompras };

} // namespace

// Needed for `Quem` to travel through a test-data column and QFETCH. The macro has to stand at
// global scope, hence its place after the unnamed namespace closes.
Q_DECLARE_METATYPE(Quem)
Q_DECLARE_METATYPE(Poder)

class TestAdminPoderes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Six people are tried in both modes and two more on the team server alone, which makes
    // fourteen rows. `permitido` is one answer for the whole list of powers: a person has them all
    // or none.
    void poderes_data()
    {
        QTest::addColumn<bool>("servidor");
        QTest::addColumn<Quem>("quem");
        QTest::addColumn<bool>("permitido");
        for (const bool servidor : {false, true}) {
            const char *modo = servidor ? "team server" : "embedded";
            auto linha = [&](const char *nome, Quem q, bool p) {
                // The mode goes into the name, as in "team server: a manager", so a failure tells
                // apart two rows that try the same person.
                QTest::addRow("%s: %s", modo, nome) << servidor << q << p;
            };
            linha("super administrator", Quem::Chefe, true);
            linha("super administrator's address in other capitals", Quem::ChefeMaiusculas, true);
            linha("super administrator's address unverified", Quem::ChefeNaoVerificado, false);
            linha("a manager", Quem::Gestor, false);
            linha("a client", Quem::Cliente, false);
            linha("signed out", Quem::Ninguem, false);
            // These two need a client whose settings differ from the server's, which the embedded
            // backend cannot have.
            if (servidor) {
                linha("a manager whose machine names them administrator", Quem::GestorQueSeDizChefe, false);
                linha("an address only the machine names, the server naming nobody", Quem::ChefeSoNaMaquina, false);
            }
        }
    }

    // Runs in four steps: records are seeded past the access rules, one person signs in, each
    // power is tried through that session, and the store is read back past the rules again. The
    // final reads matter because a refusal reported to the caller does not by itself prove that
    // nothing was written.
    void poderes()
    {
        QFETCH(bool, servidor);
        QFETCH(Quem, quem);
        QFETCH(bool, permitido);

        Fixture f;
        std::unique_ptr<Backend> equipe;
        // The machine's own settings: the embedded backend's are the rules'; a client of the team
        // server names nobody, or claims its own user.
        const QString chefeDaMaquina = quem == Quem::GestorQueSeDizChefe ? kGestor
                                       : quem == Quem::ChefeSoNaMaquina  ? kChefe
                                                                         : QString();
        // Only the row about an address the machine alone names takes the name away from the
        // server; in the other rows the server names kChefe, so a refusal there is about who is
        // asking.
        Backend *b = backendDaAplicacao(f, servidor, equipe, quem == Quem::ChefeSoNaMaquina ? QString() : kChefe,
                                        chefeDaMaquina);
        // The backend that holds the accounts and records. Seeding and checking go through its
        // `adminDb()`, which is not bound by the signed-in user's rights: the history month below
        // is stored while the client is signed in.
        Backend &dono = servidor ? *equipe : *b;
        auto emTempo = [&](auto task) { return emTempoVirtual(f.clock, std::move(task)); };

        // Leaves `email` signed in with a verified address and returns the refreshed user. It can
        // be called twice for one address: the first call creates the account, the second finds it
        // taken and signs in instead.
        auto verificado = [&](const QString &email) {
            emTempo(b->auth().signOut());
            try {
                emTempo(b->auth().createUserWithEmailAndPassword(email, SenhaTeste));
            } catch (const BackendError &) {
                // Reached by the manager and the client in the switch below, whose accounts were
                // made while seeding. Had creation failed for another reason, this sign-in would
                // fail in turn and end the test.
                emTempo(b->auth().signInWithEmailAndPassword(email, SenhaTeste));
            }
            // Stands in for opening the mailed link: the code is cut out of the link's query and
            // applied directly. Both calls go to `dono`, which keeps the accounts.
            const QUrl link(emTempo(dono.authBackend().generateEmailVerificationLink(email)));
            emTempo(dono.authBackend().applyActionCode(QUrlQuery(link).queryItemValue(QStringLiteral("oobCode"))));
            // The open session still carries the answer from before the verification. Without the
            // reload the administrator would be refused like someone unverified.
            return emTempo(b->auth().reload());
        };

        // A project the manager runs and the client follows, and a purchase record.
        const QString gestorUid = verificado(kGestor).uid;
        const QString clienteUid = verificado(kCliente).uid;
        // The manager and the client get real roles in a project, so their refusals below show
        // that such a role brings no power over the console.
        await(dono.adminDb().doc(QStringLiteral("obras/o1")).set({{QStringLiteral("usuario_id"), gestorUid},
                                                                  {QStringLiteral("uid"), gestorUid},
                                                                  {QStringLiteral("nome"), QStringLiteral("Casa")},
                                                                  {QStringLiteral("membros_emails"), QVariantList{kCliente}}}));
        await(dono.adminDb().doc(QStringLiteral("obras/o1/membros/") + clienteUid)
                  .set({{QStringLiteral("uid"), clienteUid}, {QStringLiteral("email"), kCliente}, {QStringLiteral("papel"), QStringLiteral("cliente")}}));
        // The record names the manager as its buyer, and the manager must still be refused when
        // reading it.
        await(dono.adminDb().doc(QStringLiteral("historico_compras/c1"))
                  .set({{QStringLiteral("usuario_uid"), gestorUid}, {QStringLiteral("produto"), QStringLiteral("pro_mensal")},
                        {QStringLiteral("valor"), 99.9}, {QStringLiteral("status"), QStringLiteral("pago")}}));
        // A user outside every project: the console's user, support and audit powers act on them.
        await(dono.adminDb().doc(QStringLiteral("usuarios/outro")).set({{QStringLiteral("nome"), QStringLiteral("Outro")}}));
        // Starts as "aberto" so that the switch to "resolvido" can be seen in the store, or seen
        // not to have happened.
        await(dono.adminDb().doc(QStringLiteral("tickets_suporte/t1"))
                  .set({{QStringLiteral("id_usuario"), QStringLiteral("outro")}, {QStringLiteral("tipo"), QStringLiteral("tecnico")},
                        {QStringLiteral("status"), QStringLiteral("aberto")}}));
        await(dono.adminDb().doc(QStringLiteral("logs_consumo_digital/l1"))
                  .set({{QStringLiteral("usuario_uid"), QStringLiteral("outro")}, {QStringLiteral("tipo_acao"), QStringLiteral("download")}}));
        // The download link is there to be left alone: saving the minimum version must change
        // `min_version` and keep its neighbour.
        await(dono.adminDb().doc(QStringLiteral("app_settings/app_version"))
                  .set({{QStringLiteral("min_version"), QStringLiteral("1.0.0")}, {QStringLiteral("link_windows"), QStringLiteral("https://x.test")}}));
        await(dono.adminDb().doc(QStringLiteral("configuracoes/custos_operacionais")).set({{QStringLiteral("vps_cost"), 40}}));
        await(dono.adminDb().doc(QStringLiteral("bi_historico/2025-01")).set({{QStringLiteral("chave_mes"), QStringLiteral("2025-01")}}));

        // The client was the last to sign in while seeding, so each branch has to replace that
        // session, the signed-out one included; otherwise the powers would be tried as the client.
        switch (quem) {
        case Quem::Chefe:
        case Quem::ChefeSoNaMaquina:
            verificado(kChefe);
            break;
        case Quem::ChefeMaiusculas:
            verificado(QStringLiteral("Chefe@Vindral.TEST"));
            break;
        case Quem::ChefeNaoVerificado:
            // verificado() is avoided here because it would verify the address. Creating the
            // account also signs it in, so the one thing this user lacks is the verification.
            emTempo(b->auth().signOut());
            emTempo(b->auth().createUserWithEmailAndPassword(kChefe, SenhaTeste));
            break;
        case Quem::Gestor:
        case Quem::GestorQueSeDizChefe:
            verificado(kGestor);
            break;
        case Quem::Cliente:
            verificado(kCliente);
            break;
        case Quem::Ninguem:
            emTempo(b->auth().signOut());
            break;
        }

        // The screens' one answer: the console, the home's and the profile's entries to it.
        QCOMPARE(AppServices::fromApp(*f.app).isSuperAdmin(), permitido);

        // Built over `b->db()`, the session of the person signed in above, and not over
        // `adminDb()`, which would let everyone through.
        const auto dados = DataContext::over(b->db(), f.clock);
        const ConfiguracoesRepository config(dados);
        const FilaPushGlobalRepository fila(dados);
        PushGlobal push;
        push.titulo = QStringLiteral("Nova versão");
        push.mensagem = QStringLiteral("Atualize agora.");
        push.idioma = QStringLiteral("en_GB");
        push.incluirPortalCliente = false;

        const TicketsRepository tickets(dados);
        const UsuariosRepository usuarios(dados);
        const BiHistoricoRepository historico(dados);
        CustosOperacionais custos;
        custos.vpsCost = 55;
        const AdminService admin(dados);
        const QVariant pedidoExclusao = QVariantMap{{QStringLiteral("uid"), QStringLiteral("outro")}};
        // Each entry is a function that starts its task when called, so nothing runs while the
        // list is built. The list must outlive the loop, since a suspended lambda coroutine still
        // reaches its captures through the stored function. Order counts too: the removal of
        // `outro` comes last because the listing of users looks for that profile.
        const QList<std::pair<const char *, std::function<QCoro::Task<>()>>> poderes{
            {"minimum version", [&] { return config.salvarVersaoMinima(QStringLiteral("2.0.0")); }},
            {"support number", [&] { return config.salvarWhatsapp(QStringLiteral("+55 (11) 99999-9999")); }},
            {"assistant switch", [&] { return config.salvarAssistente(false); }},
            {"global push", [&]() -> QCoro::Task<> { co_await fila.enfileirar(push); }},
            {"purchase record read", [&]() -> QCoro::Task<> { co_await b->db().doc(QStringLiteral("historico_compras/c1")).get(); }},
            {"purchase records listed",
             [&]() -> QCoro::Task<> { co_await b->db().collection(QStringLiteral("historico_compras")).get(); }},
            // Another user's entries are left out of the answer rather than refused.
            {"another user's audit trail read", [&]() -> QCoro::Task<> {
                 auto consulta = b->db().collection(QStringLiteral("logs_consumo_digital")).where(QStringLiteral("usuario_uid"), docdb::Op::Equal, QStringLiteral("outro")).get();
                 const docdb::QuerySnapshot lidos = co_await consulta;
                 // The seeded entry `l1` matches this query, so an empty answer means it was
                 // withheld. Throwing the same code as a plain refusal lets the loop below treat
                 // both alike.
                 if (lidos.docs().isEmpty())
                     throw BackendError(QStringLiteral("permission-denied"));
             }},
            // Others' profiles are left out of the answer rather than refused.
            {"other users listed", [&]() -> QCoro::Task<> {
                 // A page of 20 holds more than the three accounts a row can create plus `outro`,
                 // so a missing `outro` was left out by the backend and not pushed to a second
                 // page.
                 auto leitura = usuarios.pagina(QString(), UsuariosRepository::Ordem::AZ, 20);
                 const RecordPage<UsuariosRepository::Listado> pagina = co_await leitura;
                 if (!std::any_of(pagina.items.cbegin(), pagina.items.cend(), [](const auto &u) { return u.id == QLatin1String("outro"); }))
                     throw BackendError(QStringLiteral("permission-denied"));
             }},
            {"operating costs saved", [&] { return config.salvarCustos(custos); }},
            {"operating costs read", [&]() -> QCoro::Task<> { co_await config.custosOperacionais(); }},
            // Anyone lists the settings, but only the administrator finds the costs among them.
            {"operating costs listed", [&]() -> QCoro::Task<> {
                 auto consulta = b->db().collection(QStringLiteral("configuracoes")).get();
                 const docdb::QuerySnapshot lidos = co_await consulta;
                 // The document was seeded with a cost of 40, so its absence from the list counts
                 // as a refusal even though the query itself succeeded.
                 if (std::none_of(lidos.docs().cbegin(), lidos.docs().cend(), [](const auto &d) { return d.id() == QLatin1String("custos_operacionais"); }))
                     throw BackendError(QStringLiteral("permission-denied"));
             }},
            {"business history listed", [&]() -> QCoro::Task<> { co_await historico.ultimos(6); }},
            {"business history read", [&]() -> QCoro::Task<> { co_await historico.mes(QStringLiteral("2025-01")); }},
            {"direct message to another user", [&] { return admin.enviarNotificacao(QStringLiteral("Olá"), QStringLiteral("Mensagem do Suporte"), QStringLiteral("outro")); }},
            {"ticket status switched", [&] { return tickets.definirStatus(QStringLiteral("t1"), QStringLiteral("resolvido")); }},
            {"user removed through the function", [&]() -> QCoro::Task<> {
                 const std::optional<AuthUser> quem = b->auth().currentUser();
                 // The function wants the caller's identity, which someone signed out does not
                 // have. They, and everyone on the team server, try to remove the profile document
                 // directly; both ways must end with `usuarios/outro` gone or untouched.
                 if (servidor || !quem) {
                     co_await b->db().doc(QStringLiteral("usuarios/outro")).remove();
                 } else {
                     co_await b->functions().invoke(AdminFunctions::ExcluirUsuario, quem->identity(), pedidoExclusao);
                 }
             }},
        };
        for (const auto &[nome, poder] : poderes) {
            // A power counts as allowed unless it throws; the results of plain reads are not
            // looked at.
            bool passou = true;
            try {
                emTempo(poder());
            } catch (const BackendError &e) {
                passou = false;
                // Only this code counts as a refusal. Any other error fails the row, so a broken
                // connection or a missing document cannot pass for a rule doing its work.
                QCOMPARE(e.code(), QStringLiteral("permission-denied"));
            }
            // The row name tells who tried but not what, so the message adds the power. The first
            // mismatch ends the row, leaving later powers untried and the store unchecked.
            if (passou != permitido)
                QFAIL(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(nome), passou ? QStringLiteral("allowed") : QStringLiteral("refused"))));
        }

        // What the writes left in the store.
        QCOMPARE(await(dono.adminDb().doc(QStringLiteral("usuarios/outro")).get()).exists(), !permitido);
        // From here each check reads an outcome for both kinds of row: the new value where the
        // person was allowed, the seeded one where they were not.
        QCOMPARE(await(dono.adminDb().doc(QStringLiteral("tickets_suporte/t1")).get()).data().value(QStringLiteral("status")).toString(),
                 permitido ? QStringLiteral("resolvido") : QStringLiteral("aberto"));
        QCOMPARE(await(dono.adminDb().collection(QStringLiteral("notificacoes")).get()).docs().size(), permitido ? 1 : 0);
        const QVariantMap versao = await(dono.adminDb().doc(QStringLiteral("app_settings/app_version")).get()).data();
        // Expected in both outcomes, which shows that the permitted save merged into the document
        // instead of replacing it.
        QCOMPARE(versao.value(QStringLiteral("link_windows")), QVariant(QStringLiteral("https://x.test")));
        QCOMPARE(versao.value(QStringLiteral("min_version")), QVariant(permitido ? QStringLiteral("2.0.0") : QStringLiteral("1.0.0")));
        QCOMPARE(await(dono.adminDb().doc(QStringLiteral("configuracoes/custos_operacionais")).get()).data().value(QStringLiteral("vps_cost")).toDouble(),
                 permitido ? 55.0 : 40.0);
        // The support number, the assistant switch and the push queue were not seeded, so their
        // mere existence tells whether a write got through.
        const auto suporte = await(dono.adminDb().doc(QStringLiteral("configuracoes/suporte")).get());
        const auto assistente = await(dono.adminDb().doc(QStringLiteral("configuracoes/bot_status")).get());
        const auto pushes = await(dono.adminDb().collection(QStringLiteral("fila_push_global")).get()).docs();
        QCOMPARE(suporte.exists(), permitido);
        QCOMPARE(assistente.exists(), permitido);
        QCOMPARE(pushes.size(), permitido ? 1 : 0);
        if (permitido) {
            // Saving strips the number to its digits: "+55 (11) 99999-9999" becomes 2 + 2 + 9 = 13
            // digits. The rules refuse separators, as the table of shapes further down shows.
            QCOMPARE(suporte.data().value(QStringLiteral("whatsapp")), QVariant(QStringLiteral("5511999999999")));
            QCOMPARE(assistente.data().value(QStringLiteral("vesk_ativo")), QVariant(false));
            const QVariantMap p = pushes.first().data();
            // The exact key set is compared because a push with a key too many is refused. The
            // caller filled in four of the seven; `topico`, `target` and `data` are added on the
            // way to the queue.
            QCOMPARE(QSet<QString>(p.keyBegin(), p.keyEnd()),
                     (QSet<QString>{"titulo", "mensagem", "topico", "target", "idioma", "incluir_portal_cliente", "data"}));
            QCOMPARE(p.value(QStringLiteral("topico")), QVariant(QStringLiteral("aviso_global")));
            QCOMPARE(p.value(QStringLiteral("target")), QVariant(QStringLiteral("all")));
            QCOMPARE(p.value(QStringLiteral("idioma")), QVariant(QStringLiteral("en_GB")));
            QCOMPARE(p.value(QStringLiteral("incluir_portal_cliente")), QVariant(false));
            // The time of queuing differs from run to run, so the type alone is checked: a date,
            // not text.
            QCOMPARE(p.value(QStringLiteral("data")).typeId(), QMetaType::QDateTime);
        }
    }

    // Who the administrator is follows the signed-in account: the address verified later, a
    // sign-out, another user, the administrator again, and a session restored at the next start.
    void administradorSegueAConta_data()
    {
        QTest::addColumn<bool>("servidor");
        QTest::newRow("embedded") << false;
        QTest::newRow("team server") << true;
    }

    // One AppServices value is asked again after each change of account, so the test fails if the
    // answer is taken once and kept. In both modes the answer changes when the session does, not
    // when the account is changed behind it.
    void administradorSegueAConta()
    {
        QFETCH(bool, servidor);
        Fixture f;
        std::unique_ptr<Backend> equipe;
        Backend *b = backendDaAplicacao(f, servidor, equipe);
        Backend &dono = servidor ? *equipe : *b;
        auto emTempo = [&](auto task) { return emTempoVirtual(f.clock, std::move(task)); };
        const AppServices s = AppServices::fromApp(*f.app);

        // Created with capitals, while the link and the later sign-in use the lower-case spelling,
        // so all three must reach the same account.
        emTempo(b->auth().createUserWithEmailAndPassword(QStringLiteral("Chefe@Vindral.test"), SenhaTeste));
        QVERIFY(!s.isSuperAdmin());
        const QUrl link(emTempo(dono.authBackend().generateEmailVerificationLink(kChefe)));
        emTempo(dono.authBackend().applyActionCode(QUrlQuery(link).queryItemValue(QStringLiteral("oobCode"))));
        // The account is verified by now, but the session has not asked again. Only the reload
        // that follows brings the new answer to the application.
        QVERIFY(!s.isSuperAdmin());
        emTempo(b->auth().reload());
        QVERIFY(s.isSuperAdmin());

        emTempo(b->auth().signOut());
        QVERIFY(!s.isSuperAdmin());
        emTempo(b->auth().createUserWithEmailAndPassword(kGestor, SenhaTeste));
        QVERIFY(!s.isSuperAdmin());
        emTempo(b->auth().signOut());
        // No reload is needed this time: the address was verified earlier, so signing in already
        // brings the administrator's answer.
        emTempo(b->auth().signInWithEmailAndPassword(kChefe, SenhaTeste));
        QVERIFY(s.isSuperAdmin());

        // The next start reads the kept session back as it was last answered (the accounts it
        // would ask are not asked while it is read).
        const QString escopo = servidor ? QStringLiteral("ws://127.0.0.1:%1").arg(equipe->server().port()) : QString();
        // A second Auth over the same data directory plays the next start. On the team server its
        // scope has to be the address the client connected to, written in exactly the same form,
        // for the kept session to be found.
        Auth restaurada(dono.authBackend(), f.app->device().paths.dataDir(), {}, escopo);
        QVERIFY(restaurada.currentUser() && restaurada.currentUser()->superAdmin);
    }

    // The super administrator's writes are held to the stored shapes: a foreign key, a value of
    // another kind, a number with separators, a push out of its limits or with a key too many.
    void formasRecusadas_data()
    {
        // A path with a slash names a document to merge into; one without names a collection that
        // gets a new document. The push rows are the ones of the second kind.
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QVariantMap>("campos");
        QTest::addColumn<bool>("permitido");
        // A push that passes as it stands, so that rows changing one key are refused for that key.
        // It has no `data`, which the test adds as a server timestamp.
        const QVariantMap push{{"titulo", "T"},        {"mensagem", "M"},      {"topico", "aviso_global"},
                               {"target", "all"},      {"idioma", "pt_BR"},     {"incluir_portal_cliente", true}};
        auto com = [&](const QString &k, const QVariant &v) {
            QVariantMap m = push;
            // An invalid QVariant removes the key; a valid one replaces or adds it. An empty
            // QString still makes a valid QVariant, so the row for an empty title stores an empty
            // title, while the row without the client flag really lacks that key.
            if (v.isValid())
                m.insert(k, v);
            else
                m.remove(k);
            return m;
        };
        // The blanks around the version are accepted: the rule asks for text and does not look at
        // its form.
        QTest::newRow("version as text") << "app_settings/app_version" << QVariantMap{{"min_version", " 1.2.0 "}} << true;
        QTest::newRow("version as a number") << "app_settings/app_version" << QVariantMap{{"min_version", 1.2}} << false;
        QTest::newRow("another key in the version") << "app_settings/app_version" << QVariantMap{{"forcar", true}} << false;
        QTest::newRow("what's-new switches") << "app_settings/novidades" << QVariantMap{{"x", true}} << false;
        QTest::newRow("number with separators") << "configuracoes/suporte" << QVariantMap{{"whatsapp", "+55 11"}} << false;
        QTest::newRow("empty number") << "configuracoes/suporte" << QVariantMap{{"whatsapp", ""}} << true;
        QTest::newRow("switch as text") << "configuracoes/bot_status" << QVariantMap{{"vesk_ativo", "false"}} << false;
        QTest::newRow("operating costs: a foreign key") << "configuracoes/custos_operacionais" << QVariantMap{{"vps", 10}} << false;
        QTest::newRow("operating costs as numbers") << "configuracoes/custos_operacionais" << QVariantMap{{"vps_cost", 10}, {"impostos", 6.5}} << true;
        QTest::newRow("operating cost as text") << "configuracoes/custos_operacionais" << QVariantMap{{"ia_cost", "200"}} << false;
        // Infinity has the right type, so this row shows that the rule looks past the type of a
        // cost to its value.
        QTest::newRow("operating cost infinite") << "configuracoes/custos_operacionais" << QVariantMap{{"ia_cost", qInf()}} << false;
        QTest::newRow("costs' save time as text") << "configuracoes/custos_operacionais" << QVariantMap{{"updated_at", "ontem"}} << false;
        // Even the administrator may not write the history, although poderes() shows that they may
        // read and list it.
        QTest::newRow("a month of the history") << "bi_historico/2025-01" << QVariantMap{{"mrr_liquido", 1}} << false;
        QTest::newRow("push as the console writes it") << "fila_push_global" << push << true;
        // 50 and 51 stand on either side of the title's limit, so a limit moved by one fails one
        // of the two rows.
        QTest::newRow("push title of 50") << "fila_push_global" << com("titulo", QString(50, u'a')) << true;
        QTest::newRow("push title of 51") << "fila_push_global" << com("titulo", QString(51, u'a')) << false;
        QTest::newRow("push message of 141") << "fila_push_global" << com("mensagem", QString(141, u'a')) << false;
        QTest::newRow("empty push title") << "fila_push_global" << com("titulo", QString()) << false;
        QTest::newRow("push to one user") << "fila_push_global" << com("target", "uid-1") << false;
        QTest::newRow("push in an unknown language") << "fila_push_global" << com("idioma", "fr_FR") << false;
        QTest::newRow("push with a key too many") << "fila_push_global" << com("link", "https://x") << false;
        QTest::newRow("push without the client flag") << "fila_push_global" << com("incluir_portal_cliente", QVariant()) << false;
    }

    void formasRecusadas()
    {
        QFETCH(QString, caminho);
        QFETCH(QVariantMap, campos);
        QFETCH(bool, permitido);
        Fixture f;
        Backend &b = backendDeServicos(f, {{QStringLiteral("super_admin_email"), kChefe}});
        // Signed in as the verified administrator, who has the right to these writes, so a refusal
        // can be put down to the shape of the data.
        entrarVerificado(b, kChefe);
        bool passou = true;
        try {
            if (caminho.contains(u'/')) {
                // Merged, so a row may give just the field it is about without the rest of the
                // document.
                await(b.db().doc(caminho).set(campos, docdb::Merge));
            } else {
                campos.insert(QStringLiteral("data"), docdb::FieldValue::serverTimestamp());
                await(b.db().collection(caminho).add(campos));
            }
        } catch (const BackendError &e) {
            passou = false;
            // Checked here as well, so that a row expecting a refusal does not pass on some
            // unrelated error.
            QCOMPARE(e.code(), QStringLiteral("permission-denied"));
        }
        QCOMPARE(passou, permitido);
    }
};

QTEST_MAIN(TestAdminPoderes)
#include "tst_admin_poderes.moc"
