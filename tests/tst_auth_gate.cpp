// The access gate: which home a signed-in user reaches from the documents about them, also from
// the local cache and when every read fails, always replacing the whole page stack.

#include "backend/Backend.h"

#include "device/Device.h"
#include "domain/conta/PerfilUsuario.h"
#include "shell/AppContext.h"
#include "ServicesTestSupport.h"
#include "core/ModuleFiles.h"
#include "shell/AuthGateService.h"
#include "shell/Navigator.h"
#include "support/BackendTest.h"
#include "support/TestSupport.h"

#include <QMutex>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// Collects the gate's log lines while alive.
class GateLog
{
public:
    // The lines are static and outlive an instance, so they are cleared before the handler goes
    // in. One instance may live at a time: a second would save this same handler as the previous
    // one, and passing a message on would then call itself without end.
    GateLog()
    {
        clear();
        s_previous = qInstallMessageHandler(&GateLog::handler);
    }
    // Puts the former handler back, so messages logged later no longer reach this class.
    ~GateLog() { qInstallMessageHandler(s_previous); }
    QStringList lines() const
    {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }
    void clear()
    {
        QMutexLocker lock(&s_mutex);
        s_lines.clear();
    }

private:
    // Static because Qt takes a plain function pointer. It keeps the messages of the gate's
    // category and passes everything on, so the test output stays complete. The lock covers the
    // append alone and is released before the previous handler runs.
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && qstrcmp(context.category, "vindral.gate") == 0) {
            QMutexLocker lock(&s_mutex);
            s_lines.append(message);
        }
        if (s_previous)
            s_previous(type, context, message);
    }
    // Messages may be logged from any thread, so the list is touched under this mutex. All three
    // members are static because the handler has no instance to work on.
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

const QString kEmail = QStringLiteral("ana@obra.com");
const QString kUid = QStringLiteral("$uid"); // replaced by the signed-in user's uid

QVariantMap membro(const QString &email, const QString &funcao)
{
    return {{QStringLiteral("email"), email}, {QStringLiteral("funcao"), funcao}};
}

// A project that invites the user with this function label.
QVariantMap convite(const QString &funcao, const QString &email = QStringLiteral(" ANA@obra.com"))
{
    // Owned by somebody else, so it can match as an invitation only. Another member, a client,
    // comes first in the list: reading the first entry instead of the user's own would give the
    // wrong role.
    return {{QStringLiteral("usuario_id"), QStringLiteral("outro")},
            {QStringLiteral("membros"), QVariantList{membro(QStringLiteral("x@obra.com"), QStringLiteral("Cliente")),
                                                     membro(email, funcao)}},
            {QStringLiteral("membros_emails"), QVariantList{QStringLiteral("x@obra.com"), kEmail}}};
}

// The rows are built before an account exists, so the uid is filled in afterwards. Replaces
// strings equal to the placeholder, also in nested maps; lists are returned as they are, so a
// placeholder inside one would stay.
QVariant comUid(const QVariant &value, const QString &uid)
{
    if (value.typeId() == QMetaType::QString && value.toString() == kUid)
        return uid;
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap m = value.toMap();
        for (auto it = m.begin(); it != m.end(); ++it)
            *it = comUid(*it, uid);
        return m;
    }
    return value;
}

// A destination is either a route, which starts with a slash, or the name of a module, as in the
// two constants below. The test tells them apart by that slash.
const QString kDashboard = QStringLiteral("/dashboard");
const QString kCliente = AuthGateService::TelaClienteSelecaoObra;
const QString kReativacao = AuthGateService::TelaReativacao;

// Compared as whole lines, so these texts have to match what the gate logs to the character,
// symbols included.
const QString logConvidado = QStringLiteral("✅ [AuthGate] Perfil CONVIDADO (Equipe/Engenheiro).");
const QString logCliente = QStringLiteral("🎉 [AuthGate] Perfil CLIENTE. Enviando para Seleção de Obras.");
const QString logDono = QStringLiteral("✅ [AuthGate] Perfil GESTOR (Dono).");
const QString logSemVinculos = QStringLiteral("⚠️ [AuthGate] Sem vínculos ou cache vazio. Enviando para Dashboard Gestor.");
const QString logSemPerfil = QStringLiteral("⚠️ [AuthGate] Usuário não encontrado. Redirecionando emergencial pro Dashboard.");
const QString logReativacao = QStringLiteral("🛑 [AuthGate] Conta agendada para exclusão. Redirecionando para Reativação.");
const QString logRede = QStringLiteral("⏳ [AuthGate] Timeout da Rede! Mudando para Cache...");
const QString logCache = QStringLiteral("⚠️ [AuthGate] Cache também falhou. Usando fallback.");

} // namespace

class TestAuthGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows also fix the order of the gate's decisions. The logs column lists lines that must
    // appear; others may appear too.
    void destinations_data()
    {
        QTest::addColumn<QVariant>("perfil"); // invalid: no user document
        QTest::addColumn<QVariantList>("obras");
        QTest::addColumn<QString>("situacao"); // "online", "offline", "reads fail"
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QStringList>("logs");

        const QVariant perfil = QVariantMap{{QStringLiteral("nome"), QStringLiteral("Ana")}};
        const QVariant agendada = QVariantMap{{QStringLiteral("nome"), QStringLiteral("Ana")},
                                              {QStringLiteral("status_conta"), QStringLiteral("agendada_para_exclusao")}};
        const QVariant dono = QVariantMap{{QStringLiteral("usuario_id"), kUid}};
        const QVariant donoAntigo = QVariantMap{{QStringLiteral("uid_proprietario"), kUid}};
        // The address is in the plain list but there is no member entry, so no function label can
        // be read.
        const QVariant soNaLista = QVariantMap{{QStringLiteral("usuario_id"), QStringLiteral("outro")},
                                               {QStringLiteral("membros_emails"), QVariantList{kEmail}}};

        QTest::newRow("client") << perfil << QVariantList{convite(QStringLiteral("Cliente (Visualizador)"))} << "online"
                                << kCliente << QStringList{logCliente};
        QTest::newRow("manager") << perfil << QVariantList{convite(QStringLiteral("Engenheiro (Admin)"))} << "online"
                                 << kDashboard << QStringList{logConvidado};
        QTest::newRow("team") << perfil << QVariantList{convite(QStringLiteral("Equipe (RDO)"))} << "online" << kDashboard
                              << QStringList{logConvidado};
        // The label holds words of both roles, and the manager's decide.
        QTest::newRow("client and partner: manager words first")
            << perfil << QVariantList{convite(QStringLiteral("Cliente e Sócio"))} << "online" << kDashboard
            << QStringList{logConvidado};
        // Across projects too, one team role outweighs being a client elsewhere, whichever comes
        // first in the list.
        QTest::newRow("client here, team there")
            << perfil << QVariantList{convite(QStringLiteral("Cliente (Visualizador)")), convite(QStringLiteral("Equipe (RDO)"))}
            << "online" << kDashboard << QStringList{logConvidado};
        QTest::newRow("listed only in membros_emails") << perfil << QVariantList{soNaLista} << "online" << kDashboard
                                                       << QStringList{logConvidado};
        // Being invited is not enough: a label with no known role word ends like having no
        // projects at all.
        QTest::newRow("function without role words") << perfil << QVariantList{convite(QStringLiteral("Visitante"))}
                                                     << "online" << kDashboard << QStringList{logSemVinculos};
        QTest::newRow("owner") << perfil << QVariantList{dono, convite(QStringLiteral("Cliente"))} << "online"
                               << kDashboard << QStringList{logDono};
        QTest::newRow("owner in an older document") << perfil << QVariantList{donoAntigo} << "online" << kDashboard
                                                    << QStringList{logDono};
        // The state of the account is decided before its projects; as an owner this user would
        // otherwise reach the dashboard.
        QTest::newRow("scheduled for deletion, owns projects") << agendada << QVariantList{dono} << "online"
                                                               << kReativacao << QStringList{logReativacao};
        QTest::newRow("no projects") << perfil << QVariantList{} << "online" << kDashboard << QStringList{logSemVinculos};
        // Owning a project does not help without a user document: the log line shows that the gate
        // stopped at the missing profile.
        QTest::newRow("no user document") << QVariant() << QVariantList{dono} << "online" << kDashboard
                                          << QStringList{logSemPerfil};
        QTest::newRow("offline: from the cache") << perfil << QVariantList{convite(QStringLiteral("Cliente"))} << "offline"
                                                 << kCliente << QStringList{logCliente};
        // Names each step of the fallback: the network read, then the cache, then the dashboard as
        // a last resort.
        QTest::newRow("every read fails") << perfil << QVariantList{dono} << "reads fail" << kDashboard
                                          << QStringList{logRede, logCache, logSemPerfil};
    }

    void destinations()
    {
        QFETCH(QVariant, perfil);
        QFETCH(QVariantList, obras);
        QFETCH(QString, situacao);
        QFETCH(QString, destino);
        QFETCH(QStringList, logs);

        Fixture f;
        Backend &b = f.enableBackend();
        await(b.auth().createUserWithEmailAndPassword(kEmail, QStringLiteral("Senha#1")));
        const AuthUser user = test::verificarEmail(b);
        // Documents are written through the admin database, so the setup does not depend on what
        // this user may write. An invalid perfil leaves the user document out.
        if (perfil.isValid())
            await(b.adminDb().doc(QStringLiteral("usuarios/") + user.uid).set(perfil.toMap()));
        for (int i = 0; i < obras.size(); ++i)
            await(b.adminDb().doc(QStringLiteral("obras/o%1").arg(i)).set(comUid(obras[i], user.uid).toMap()));
        // Switched off after the documents are written, so the gate has to answer from what is
        // held locally.
        if (situacao == QLatin1String("offline"))
            f.device().connectivity->setForcedOffline(true);
        if (situacao == QLatin1String("reads fail"))
            await(b.auth().signOut()); // nobody may read anything

        Navigator &nav = *f.app->navigator();
        nav.pushNamed(QStringLiteral("/"));
        // Two pages are on the stack when the gate runs, so a depth of 1 afterwards shows that the
        // whole stack was replaced and not just the login page.
        const int page = nav.pushNamed(QStringLiteral("/login"));
        // Created after the setup, so the lines collected come from this one run of the gate.
        GateLog log;
        await(AuthGateService::redirecionarUsuario(*f.app, page, user));

        QCOMPARE(nav.depth(), 1);
        if (destino.startsWith(QLatin1Char('/')))
            QCOMPARE(nav.topRoute(), destino);
        else
            QCOMPARE(nav.pages().back().source, moduleUrl(destino));
        const QStringList lines = log.lines();
        for (const QString &line : logs)
            QVERIFY2(lines.contains(line), qPrintable(lines.join(QLatin1Char('\n'))));
        // The reactivation page receives the profile as a property, so it can show the account's
        // state without reading it again.
        if (destino == kReativacao) {
            const PerfilUsuario dados = nav.pages().back().properties.value(AuthGateService::PropriedadeDadosUsuario).value<PerfilUsuario>();
            QCOMPARE(dados.statusConta(), QStringLiteral("agendada_para_exclusao"));
        }
        // Where the profile could be read the gate also records the time of access, as a real date
        // and time and not as text. This holds for the offline row too.
        if (perfil.isValid() && situacao != QLatin1String("reads fail")) {
            const auto doc = await(b.adminDb().doc(QStringLiteral("usuarios/") + user.uid).get());
            QCOMPARE(doc.get(QStringLiteral("ultimo_acesso")).typeId(), int(QMetaType::QDateTime));
        }
    }

    // The gate does nothing for a screen that is gone.
    void aClosedScreenIsNotNavigatedFrom()
    {
        Fixture f;
        Backend &b = f.enableBackend();
        await(b.auth().createUserWithEmailAndPassword(kEmail, QStringLiteral("Senha#1")));
        const AuthUser user = test::verificarEmail(b);
        Navigator &nav = *f.app->navigator();
        nav.pushNamed(QStringLiteral("/"));
        const int page = nav.pushNamed(QStringLiteral("/login"));
        // Closes the login page before the gate runs, so the page number passed below names a page
        // no longer on the stack.
        nav.pop();
        await(AuthGateService::redirecionarUsuario(*f.app, page, user));
        QCOMPARE(nav.depth(), 1);
        // The route is what decides here: a redirect would also leave a single page, so the depth
        // alone proves nothing.
        QCOMPARE(nav.topRoute(), QStringLiteral("/"));
    }
};

QTEST_MAIN(TestAuthGate)
#include "tst_auth_gate.moc"
