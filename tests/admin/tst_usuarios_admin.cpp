// The console's user list: role tags per grant, the forms of a name search, a full page then an
// empty one, search lengths and letter case, the sorts, a role filter resuming right after the
// match that filled a page, a stale load appending nothing, the deletion through the backend
// function (the user can no longer sign in), and the list on screen in both themes.

#include "AdminTestSupport.h"

#include "core/Clock.h"
#include "domain/DataContext.h"
#include "domain/obras/AcessoMembro.h"
#include "functions/AdminFunctions.h"
#include "l10n/AppLocalizations.h"
#include "screens/admin/modules/users/UsersListViewState.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "support/Scene.h"
#include "theme/ThemeService.h"

#include <QTest>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

AcessoMembro grant(const QString &funcao, const QString &papel)
{
    AcessoMembro a;
    a.funcaoExibicao = funcao;
    a.papel = papel;
    return a;
}

QDateTime cadastro(int n)
{
    return QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC).addSecs(3600 * n);
}

// `n` users u00.. with sign-ups an hour apart (u00 the oldest); `clientes` of them are clients
// of a project.
void usuarios(Console &c, int n, const QList<int> &clientes = {})
{
    for (int i = 0; i < n; ++i) {
        const QString id = QStringLiteral("u%1").arg(i, 2, 10, QLatin1Char('0'));
        c.gravar(QStringLiteral("usuarios"), {{"nome", QStringLiteral("Usuário %1").arg(i, 2, 10, QLatin1Char('0'))},
                                              {"email", id + "@x.test"}, {"data_criacao", cadastro(i)}}, id);
        if (clientes.contains(i))
            c.gravar(QStringLiteral("obras/o1/membros"), {{"uid", id}, {"papel", "cliente"}}, id);
    }
}

std::unique_ptr<UsersListViewState> lista(Console &c, AppServices *servicos = nullptr)
{
    auto s = std::make_unique<UsersListViewState>();
    if (servicos)
        s->setServices(*servicos);
    s->setApp(c.f.app.get());
    s->setPageId(c.f.app->navigator()->push(kConsole));
    return s;
}

void esperar(Console &c, UsersListViewState &s, QCoro::Task<> t)
{
    emTempoVirtual(c.f.clock, std::move(t));
    QVERIFY(!s.carregando() && !s.carregandoMais());
}

} // namespace

class TestUsuariosAdmin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void tags_data()
    {
        QTest::addColumn<QList<AcessoMembro>>("grants");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("no grant") << QList<AcessoMembro>{} << "Visitante";
        QTest::newRow("client by role") << QList<AcessoMembro>{grant("", "cliente")} << "Cliente";
        QTest::newRow("owner by its label") << QList<AcessoMembro>{grant("Proprietário", "")} << "Cliente";
        QTest::newRow("client here, team there, in the order read")
            << QList<AcessoMembro>{grant("Cliente (Visualizador)", "cliente"), grant("Equipe (RDO)", "colaborador")} << "Cliente / Equipe";
        QTest::newRow("an engineer's grant adds no team tag") << QList<AcessoMembro>{grant("Engenheiro (Admin)", "colaborador")} << "Engenheiro";
        QTest::newRow("manager by role") << QList<AcessoMembro>{grant("", "gestor")} << "Engenheiro";
        QTest::newRow("any other label is team") << QList<AcessoMembro>{grant("Mestre de obras", "")} << "Equipe";
        QTest::newRow("each tag once") << QList<AcessoMembro>{grant("", "cliente"), grant("Owner", "")} << "Cliente";
        QTest::newRow("nothing known") << QList<AcessoMembro>{grant("", "visitante")} << "Visitante";
    }

    void tags()
    {
        QFETCH(QList<AcessoMembro>, grants);
        QFETCH(QString, rotulo);
        QCOMPARE(UsersListViewState::traduzirTags(UsersListViewState::tagsDe(grants), AppLocalizations::lookup(u"pt", u"BR")), rotulo);
    }

    void formasDaBusca()
    {
        QCOMPARE(UsersListViewState::formasDaBusca(QStringLiteral("ana souza")),
                 (QStringList{"ANA SOUZA", "Ana Souza", "Ana souza", "ana souza"}));
        QCOMPARE(UsersListViewState::formasDaBusca(QStringLiteral("ana")), (QStringList{"ANA", "Ana", "ana"}));
    }

    // A first page of exactly twenty keeps "more"; the next load finds nothing and ends it.
    void paginaCheiaDepoisVazia()
    {
        Console c;
        usuarios(c, 20);
        auto s = lista(c);
        esperar(c, *s, s->carregar(true));
        QCOMPARE(s->idsCarregados().size(), 20);
        QCOMPARE(s->idsCarregados().first(), QStringLiteral("u19"));
        QVERIFY(s->haMais());
        esperar(c, *s, s->carregar(false));
        QCOMPARE(s->idsCarregados().size(), 20);
        QVERIFY(!s->haMais());
    }

    void buscaEOrdem_data()
    {
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("newest first") << QStringList{"ordem:novos"} << QStringList{"z", "c", "b", "a"};
        QTest::newRow("oldest first") << QStringList{"ordem:antigos"} << QStringList{"a", "b", "c", "z"};
        QTest::newRow("by name, as stored") << QStringList{"ordem:az"} << QStringList{"c", "b", "z", "a"};
        QTest::newRow("one or two letters change nothing") << QStringList{"busca:a", "busca:an"} << QStringList{"z", "c", "b", "a"};
        QTest::newRow("three letters, any case") << QStringList{"busca:ANA"} << QStringList{"c", "b", "a"};
        QTest::newRow("a surname") << QStringList{"busca:ana souza"} << QStringList{"b"};
        QTest::newRow("sorting by name keeps the search") << QStringList{"busca:ana", "ordem:az"} << QStringList{"c", "b", "a"};
        QTest::newRow("cleared: the sort's order again") << QStringList{"ordem:antigos", "busca:ana", "busca:"}
                                                         << QStringList{"a", "b", "c", "z"};
    }

    void buscaEOrdem()
    {
        QFETCH(QStringList, passos);
        QFETCH(QStringList, ids);
        Console c;
        c.gravar(QStringLiteral("usuarios"), {{"nome", "ana maria"}, {"data_criacao", cadastro(1)}}, QStringLiteral("a"));
        c.gravar(QStringLiteral("usuarios"), {{"nome", "Ana Souza"}, {"data_criacao", cadastro(2)}}, QStringLiteral("b"));
        c.gravar(QStringLiteral("usuarios"), {{"nome", "ANA LÚCIA"}, {"data_criacao", cadastro(3)}}, QStringLiteral("c"));
        c.gravar(QStringLiteral("usuarios"), {{"nome", "Bruno"}, {"data_criacao", cadastro(4)}}, QStringLiteral("z"));
        auto s = lista(c);
        esperar(c, *s, s->carregar(true));
        for (const QString &passo : passos) {
            const QString valor = passo.section(u':', 1);
            if (passo.startsWith(QLatin1String("ordem:")))
                s->ordenar(valor);
            else
                s->buscar(valor);
            QTRY_VERIFY(!s->carregando());
        }
        QCOMPARE(s->idsCarregados(), ids);
    }

    // Under "clientes", the page whose 5th document is the 20th match: the next load begins
    // with its 6th document; nothing is skipped or repeated.
    void filtroRetomaAposOPreenchimento()
    {
        Console c;
        // Newest first: u39..u20 are the first page, u19..u00 the second.
        QList<int> clientes;
        for (int i = 39; i >= 25; --i)
            clientes << i; // 15 clients on the first page
        for (int i = 19; i >= 10; --i)
            clientes << i; // the 5th document of the second page (u15) is the 20th
        usuarios(c, 40, clientes);
        auto s = lista(c);
        esperar(c, *s, s->carregar(true));
        s->mudarFiltro(QStringLiteral("clientes"));
        QTRY_VERIFY(!s->carregando());
        QStringList esperados;
        for (int i : clientes)
            esperados << QStringLiteral("u%1").arg(i, 2, 10, QLatin1Char('0'));
        QCOMPARE(s->idsCarregados(), esperados.mid(0, 20));
        QVERIFY(s->haMais());
        esperar(c, *s, s->carregar(false));
        QCOMPARE(s->idsCarregados(), esperados);
        QVERIFY(!s->haMais());
    }

    // A reset while an older load still waits: the older one appends nothing.
    void cargaAntigaNaoAcrescenta()
    {
        Console c;
        usuarios(c, 5);
        c.gravar(QStringLiteral("usuarios"), {{"nome", "Ana"}, {"data_criacao", cadastro(50)}}, QStringLiteral("ana"));
        AppServices servicos = AppServices::fromApp(*c.f.app);
        auto lentas = std::make_shared<int>(1);
        Clock *relogio = &c.f.clock;
        servicos.data = DataContext::intercepted(servicos.data, [lentas, relogio](DataContext::Operation op, QString, QVariantMap) -> QCoro::Task<> {
            if (op == DataContext::Operation::Read && *lentas > 0) {
                --*lentas;
                co_await sleepFor(*relogio, 5000);
            }
        });
        auto s = lista(c, &servicos);
        auto antiga = s->carregar(true);
        s->buscar(QStringLiteral("ana"));
        QTRY_VERIFY(!s->carregando());
        emTempoVirtual(c.f.clock, std::move(antiga));
        QCOMPARE(s->idsCarregados(), QStringList{"ana"});
    }

    // The deletion goes through the backend function: the account first (the user can no longer
    // sign in), then the document; the row goes, the others and the cursor stay. Another user
    // calling the function is refused and nothing goes.
    void exclusao()
    {
        Console c;
        usuarios(c, 3);
        // A real account for u01's address, whose profile is u01.
        const AuthUser vitima = entrarComo(*c.b, QStringLiteral("vitima@x.test"));
        c.gravar(QStringLiteral("usuarios"), {{"nome", "Vítima"}, {"email", "vitima@x.test"}, {"data_criacao", cadastro(9)}}, vitima.uid);
        entrarVerificado(*c.b, kSuperAdmin);
        auto s = lista(c);
        esperar(c, *s, s->carregar(true));
        QCOMPARE(s->idsCarregados().size(), 4);
        DialogHost *dialogs = c.f.app->dialogs();
        auto exclusao = iniciar(s->executarExclusao(vitima.uid, QStringLiteral("vitima@x.test")));
        QTRY_VERIFY(dialogs->topId() != 0);
        dialogs->close(dialogs->topId(), true);
        QTRY_VERIFY(exclusao.done());
        QCOMPARE(s->idsCarregados(), (QStringList{"u02", "u01", "u00"}));
        QCOMPARE(c.f.app->messages()->current().text, QStringLiteral("Usuário removido."));
        QVERIFY(!await(c.b->adminDb().doc(QStringLiteral("usuarios/") + vitima.uid).get()).exists());
        QVERIFY(!await(c.b->authBackend().getUser(vitima.uid)));
        bool entrou = true;
        try {
            await(c.b->auth().signInWithEmailAndPassword(QStringLiteral("vitima@x.test"), SenhaTeste));
        } catch (const BackendError &) {
            entrou = false;
        }
        QVERIFY(!entrou);

        // A manager's call is refused.
        entrarVerificado(*c.b, QStringLiteral("gestor@obra.com"));
        bool recusado = false;
        try {
            await(c.b->functions().invoke(AdminFunctions::ExcluirUsuario, c.b->auth().currentUser()->identity(), QVariantMap{{"uid", "u00"}}));
        } catch (const BackendError &e) {
            recusado = e.code() == QLatin1String("permission-denied");
        }
        QVERIFY(recusado);
        QVERIFY(await(c.b->adminDb().doc(QStringLiteral("usuarios/u00")).get()).exists());
    }

    void tela_data()
    {
        QTest::addColumn<bool>("escuro");
        QTest::addColumn<int>("largura");
        QTest::newRow("light, wide") << false << 1100;
        QTest::newRow("dark, narrow") << true << 620;
    }

    // The list in both themes: its rows with their tags, the filter chips, named controls and
    // no warning.
    void tela()
    {
        QFETCH(bool, escuro);
        QFETCH(int, largura);
        Console c;
        c.f.app->theme()->setThemeMode(escuro ? ThemeService::Dark : ThemeService::Light);
        usuarios(c, 3, {1});
        auto cena = Scene::load(moduleUrl(u"screens/admin/modules/users/UsersListView.qml"), {}, QSize(largura, 768));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QVERIFY(cena->waitFor(QStringLiteral("userRow_u01")));
        QVERIFY(cena->waitForText(QStringLiteral("Cliente")));
        QVERIFY(cena->findText(QStringLiteral("Visitante")));
        QVERIFY(cena->click(QStringLiteral("usersFilterButton")));
        QVERIFY(cena->waitFor(QStringLiteral("usersFilter_clientes")));
        QVERIFY(cena->click(QStringLiteral("usersFilter_clientes")));
        QTRY_VERIFY(!cena->find(QStringLiteral("userRow_u00")));
        VERIFY_SCENE_NAMED(*cena);
        VERIFY_SCENE_QUIET(*cena);
    }
};

QTEST_MAIN(TestUsuariosAdmin)
#include "tst_usuarios_admin.moc"
