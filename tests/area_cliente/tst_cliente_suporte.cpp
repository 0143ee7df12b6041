// The client's help screen: the suggestion ticket it files (its fields, the message trimmed and
// cut at its limit, the account's name or "Cliente"), nothing for a message of blanks, a failed
// write that keeps the message, and the screen on a window.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "backend/BackendError.h"
#include "domain/DataContext.h"
#include "screens/area_cliente/suporte/ClienteSuporteState.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/Scene.h"

#include <QQuickStyle>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Names the QML module's plugin in the code so that a static link keeps it; a linker may otherwise
// drop a plugin nothing refers to, and the window case loads a screen from that module.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kCli = QStringLiteral("cli@obra.com");

// One signed-in client with a page of their own. The state cases take their state from estado()
// and then read the stored result back through tickets(); the window case uses just the account
// and the tickets. b is a plain pointer obtained from f, so it is good only while f lives.
struct Suporte
{
    // The order counts: the sign-in needs the backend, and the pushed placeholder page gives the
    // state a page id without loading the help screen.
    Suporte()
    {
        b = &backendDeServicos(f);
        uid = entrarVerificado(*b, kCli).uid;
        pageId = f.app->navigator()->push(moduleUrl(u"widgets/PlaceholderScreen.qml"), {});
    }

    // Builds the state without its screen. ajuste gets a copy of the services the state already
    // holds, changes what its case needs, and the copy is handed back whole. This has to follow
    // setApp, because the copy starts from services().
    std::unique_ptr<ClienteSuporteState> estado(std::function<void(AppServices &)> ajuste = {})
    {
        auto s = std::make_unique<ClienteSuporteState>();
        s->setPageId(pageId);
        s->setApp(f.app.get());
        if (ajuste) {
            AppServices servicos = *s->services();
            ajuste(servicos);
            s->setServices(std::move(servicos));
        }
        return s;
    }

    // Reads the collection itself rather than trusting the state's answer, so a case sees what was
    // really stored.
    QList<QVariantMap> tickets() const
    {
        QList<QVariantMap> r;
        for (const auto &d : await(b->adminDb().collection("tickets_suporte").get()).docs())
            r << d.data();
        return r;
    }

    Fixture f;
    Backend *b = nullptr;
    QString uid;
    int pageId = 0;
};

} // namespace

class TestClienteSuporte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Quick Controls takes its style before the first QML that imports it is loaded, hence
    // once, ahead of the cases.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // The first two columns go in, the last two are what the ticket must hold. In the first row
    // the spaces and breaks at both ends go, while the break between the two lines stays.
    void ticket_data()
    {
        QTest::addColumn<QString>("nomeDaConta");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("descricao");
        QTest::newRow("outer blanks and breaks go, inner breaks stay") << "Ana" << "  \nLinha 1\nLinha 2 \n\n" << "Ana" << "Linha 1\nLinha 2";
        QTest::newRow("an account without a name") << "" << "Ideia" << "Cliente" << "Ideia";
        QTest::newRow("5000 characters, whole") << "Ana" << QString(5000, QLatin1Char('a')) << "Ana" << QString(5000, QLatin1Char('a'));
        // 5100 characters in, 5000 out. The text is one repeated letter, so this row proves the
        // length and not which end was cut.
        QTest::newRow("beyond 5000, cut") << "Ana" << QString(5100, QLatin1Char('b')) << "Ana" << QString(5000, QLatin1Char('b'));
    }

    void ticket()
    {
        QFETCH(QString, nomeDaConta);
        QFETCH(QString, mensagem);
        QFETCH(QString, nome);
        QFETCH(QString, descricao);
        Suporte c;
        auto s = c.estado([&](AppServices &servicos) {
            // The user is copied when the lambda is made and renamed at each call. The name is
            // captured by value, since the function stays in the services after ajuste has
            // returned.
            servicos.currentUser = [u = *servicos.currentUser(), nomeDaConta]() mutable {
                u.displayName = nomeDaConta;
                return std::optional<AuthUser>(u);
            };
        });
        s->setMensagem(mensagem);
        QVERIFY(await(s->executarEnvio()));
        const QList<QVariantMap> tickets = c.tickets();
        QCOMPARE(tickets.size(), 1);
        const QVariantMap t = tickets.first();
        // The same uid is stored under three keys, and each is checked, so dropping one of them
        // fails here.
        for (const char *chave : {"id_usuario", "uid", "usuarioId"})
            QCOMPARE(t.value(chave).toString(), c.uid);
        QCOMPARE(t.value("nome").toString(), nome);
        QCOMPARE(t.value("email").toString(), kCli);
        QCOMPARE(t.value("tipo").toString(), QStringLiteral("sugestao"));
        QCOMPARE(t.value("assunto").toString(), QStringLiteral("Ideia / Sugestão (Área do Cliente)"));
        QCOMPARE(t.value("descricao").toString(), descricao);
        QCOMPARE(t.value("status").toString(), QStringLiteral("aberto"));
        QCOMPARE(t.value("origem_atendimento").toString(), QStringLiteral("App / Área do Cliente"));
        // The two dates are checked for being real dates, not for a given moment.
        QVERIFY(t.value("data_criacao").toDateTime().isValid());
        QVERIFY(t.value("createdAt").toDateTime().isValid());
        // Sent: the field is emptied and the thanks shown.
        QVERIFY(s->mensagem().isEmpty());
        QVERIFY(c.f.app->messages()->text().startsWith(QStringLiteral("Obrigado pelo seu contacto!")));
    }

    // A message of blanks sends nothing and says nothing.
    void soBrancos()
    {
        Suporte c;
        auto s = c.estado();
        // Spaces, a break and a tab are cut by the same trim as in ticket(), which leaves an empty
        // message.
        s->setMensagem(QStringLiteral(" \n\t "));
        QVERIFY(!await(s->executarEnvio()));
        QVERIFY(c.tickets().isEmpty());
        QVERIFY(c.f.app->messages()->history().isEmpty());
    }

    // A refused write shows its error and keeps what was typed.
    void falha()
    {
        Suporte c;
        auto s = c.estado([&](AppServices &servicos) {
            // The hook throws on a create and simply returns for other operations, so just the
            // ticket's write is refused.
            servicos.data = DataContext::intercepted(servicos.data, [](DataContext::Operation op, QString, QVariantMap) -> QCoro::Task<> {
                if (op == DataContext::Operation::Create)
                    throw BackendError(QStringLiteral("permission-denied"), QStringLiteral("recusado"));
                co_return;
            });
        });
        s->setMensagem(QStringLiteral("Ideia"));
        QVERIFY(!await(s->executarEnvio()));
        QVERIFY(c.tickets().isEmpty());
        QVERIFY2(c.f.app->messages()->text().startsWith(QStringLiteral("Erro ao enviar: ")), qPrintable(c.f.app->messages()->text()));
        QCOMPARE(s->mensagem(), QStringLiteral("Ideia"));
        // The sending flag has to drop on the failure path too, or the state would still report a
        // send in progress.
        QVERIFY(!s->enviando());
    }

    // The same send through the real screen: typing, the counter, the button and the stored
    // ticket.
    void naJanela()
    {
        Suporte c;
        auto cena = Scene::load(moduleUrl(u"screens/area_cliente/suporte/ClienteSuporteScreen.qml"), {}, QSize(1366, 768));
        Scene &g = *cena;
        QVERIFY2(g.root(), qPrintable(g.loadError()));
        QVERIFY(g.waitFor("suporteMensagem"));
        QCOMPARE(g.find("suporteTitulo")->property("text").toString(), QStringLiteral("CENTRAL DE AJUDA"));
        QVERIFY(g.typeInto(g.waitFor("suporteMensagem"), QStringLiteral("Uma ideia")));
        // "Uma ideia" has 9 characters, counting the space; the limit shown is the 5000 at which
        // ticket() expects the cut.
        QTRY_COMPARE(g.find("suporteContador")->property("text").toString(), QStringLiteral("9/5000"));
        QVERIFY(g.click("suporteEnviar"));
        // The click starts the write and returns before it ends, so the collection is polled
        // instead of read once.
        QTRY_COMPARE(c.tickets().size(), 1);
        VERIFY_SCENE_NAMED(g);
        VERIFY_SCENE_QUIET(g);
    }
};

QTEST_MAIN(TestClienteSuporte)
#include "tst_cliente_suporte.moc"
