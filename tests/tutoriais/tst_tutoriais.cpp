// The tutorials: the title and link of the reader's language, the module names, and the pages of
// a module (6, then 5 at a time) as the list scrolls.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "device/Device.h"
#include "device/UrlLauncher.h"
#include "l10n/AppLocalizations.h"
#include "screens/tutoriais/TutorialController.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "theme/LocaleService.h"

#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// Checks the tutorials screen's controller and model against a test backend. Tela prepares the
// shared state: a backend, a verified user and a pushed page. Tests that need data first seed it
// with tutoriais and then call controlador, which starts loading at once, so seeding has to come
// before it. Loading is asynchronous, so they wait for the list size or the loading flags before
// acting on the list. The language and module name tests need none of this and call the model and
// the static helpers directly.
struct Tela
{
    Tela()
    {
        b = &backendDeServicos(f);
        entrarVerificado(*b, QStringLiteral("ana@obra.com"));
        pageId = f.app->navigator()->push(moduleUrl(u"screens/tutoriais/TutorialScreen.qml"));
    }

    void tutoriais(const QString &modulo, int n)
    {
        // Seeding goes through adminDb because the user's own db refuses writes to this
        // collection. Both "ordem" and the number in the title count from 0, so "Primeiros Passos
        // 0" is the first of its module.
        for (int i = 0; i < n; ++i)
            await(b->adminDb().collection(QStringLiteral("tutoriais")).add(
                {{"modulo", modulo}, {"ordem", qint64(i)}, {"titulo_pt", QStringLiteral("%1 %2").arg(modulo).arg(i)},
                 {"link_pt", "https://video.example/" + QString::number(i)}}));
    }

    // The controller gets the app and the page id before start. It is handed a plain pointer to
    // the app, so a test declares its Tela first: locals are destroyed in reverse order and the
    // controller goes before the app.
    std::unique_ptr<TutorialController> controlador()
    {
        auto c = std::make_unique<TutorialController>();
        c->setApp(f.app.get());
        c->setPageId(pageId);
        c->start();
        return c;
    }

    Fixture f;
    Backend *b = nullptr;
    int pageId = 0;
};

} // namespace

class TestTutoriais : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void idioma_data()
    {
        QTest::addColumn<QVariantMap>("doc");
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("emBreve");
        const QVariantMap todos{{"titulo_pt", "Começo"}, {"titulo_en", "Start"}, {"titulo_es", "Inicio"},
                                {"link_pt", "https://pt"}, {"link_en", "https://en"}, {"link_es", "https://es"}};
        QTest::newRow("English") << todos << "en" << "Start" << false;
        QTest::newRow("Spanish") << todos << "es" << "Inicio" << false;
        QTest::newRow("Portuguese") << todos << "pt" << "Começo" << false;
        // A title of spaces counts as missing and gives way to the Portuguese one, while the
        // English link still makes the tutorial available.
        QTest::newRow("blank English title falls back")
            << QVariantMap{{"titulo_pt", "Começo"}, {"titulo_en", "   "}, {"link_en", "https://en"}} << "en" << "Começo" << false;
        // Unlike the title, the link has no fallback: the Portuguese link is present, yet the
        // tutorial is still "coming soon" in English.
        QTest::newRow("no English link: coming soon")
            << QVariantMap{{"titulo_pt", "Começo"}, {"link_pt", "https://pt"}, {"link_en", ""}} << "en" << "Começo" << true;
        QTest::newRow("missing keys") << QVariantMap{} << "pt" << "" << true;
    }

    void idioma()
    {
        QFETCH(QVariantMap, doc);
        QFETCH(QString, idioma);
        QFETCH(QString, titulo);
        QFETCH(bool, emBreve);
        const TutorialModel t = records::decode<TutorialModel>(QString(), doc);
        QCOMPARE(t.getTitulo(idioma), titulo);
        QCOMPARE(t.emBreve(idioma), emBreve);
    }

    void nomesDosModulos()
    {
        const AppLocalizations &pt = AppLocalizations::lookup(u"pt", u"BR");
        const AppLocalizations &en = AppLocalizations::lookup(u"en", u"US");
        QCOMPARE(TutorialController::nomeFormatado(QStringLiteral("Primeiros Passos"), pt), QStringLiteral("Módulo 1 - Primeiros Passos"));
        QCOMPARE(TutorialController::nomeFormatado(QStringLiteral("Financeiro"), pt), QStringLiteral("Módulo 3 - Financeiro"));
        // The stored module name is Portuguese whatever the reader's language; it selects both the
        // number and the translated name.
        QCOMPARE(TutorialController::nomeFormatado(QStringLiteral("Configurações"), en), QStringLiteral("Module 5 - Settings"));
        // A name outside the known modules comes back unchanged.
        QCOMPARE(TutorialController::traduzirModulo(QStringLiteral("Outro"), pt), QStringLiteral("Outro"));
    }

    void paginas_data()
    {
        QTest::addColumn<int>("total");
        // The expected length of the list before each scroll, accumulated and not per page: 12
        // tutorials give 6, then 6 + 5 = 11, then 12.
        QTest::addColumn<QList<int>>("tamanhos");
        QTest::addColumn<bool>("temMaisNoFim");
        // A full first page cannot show that nothing follows, so one more request is needed, and
        // it leaves the list at 6.
        QTest::newRow("exactly 6: one empty next page") << 6 << QList<int>{6, 6} << false;
        QTest::newRow("8: 6 then 2") << 8 << QList<int>{6, 8} << false;
        QTest::newRow("12: 6, 11, 12") << 12 << QList<int>{6, 11, 12} << false;
        QTest::newRow("none") << 0 << QList<int>{0} << false;
    }

    void paginas()
    {
        QFETCH(int, total);
        QFETCH(QList<int>, tamanhos);
        QFETCH(bool, temMaisNoFim);
        Tela t;
        t.tutoriais(QStringLiteral("Primeiros Passos"), total);
        // Two tutorials of another module must not be counted; the "none" row expects 0 although
        // these exist.
        t.tutoriais(QStringLiteral("Financeiro"), 2);
        auto c = t.controlador();
        for (int n : tamanhos) {
            // The condition is tested at once, before any waiting, so aoRolar has to raise its
            // loading flag before it returns. Otherwise the check would pass early and compare the
            // old size.
            QTRY_VERIFY(!c->carregando() && !c->carregandoMais());
            QCOMPARE(c->lista().size(), qsizetype(n));
            c->aoRolar(1000, 600, 1700);
        }
        QTRY_VERIFY(!c->carregandoMais());
        QCOMPARE(c->temMais(), temMaisNoFim);
        if (total > 0)
            QCOMPARE(c->lista().first().getTitulo(QStringLiteral("pt")), QStringLiteral("Primeiros Passos 0"));
    }

    // Another module replaces the list with its own first page; the same one changes nothing.
    void trocaDeModulo()
    {
        Tela t;
        t.tutoriais(QStringLiteral("Primeiros Passos"), 3);
        t.tutoriais(QStringLiteral("Financeiro"), 2);
        auto c = t.controlador();
        QTRY_COMPARE(c->lista().size(), qsizetype(3));
        c->setModulo(QStringLiteral("Financeiro"));
        // The sizes differ on purpose: appending to the old list would give 3 + 2 = 5, and an
        // unchanged list would stay at 3.
        QTRY_COMPARE(c->lista().size(), qsizetype(2));
        QCOMPARE(c->moduloFormatado(), QStringLiteral("Módulo 3 - Financeiro"));
        c->setModulo(QStringLiteral("Financeiro"));
        QVERIFY(!c->carregando());
    }

    // The watch button opens the reader's link; a failed open says so.
    void assistir()
    {
        Tela t;
        t.tutoriais(QStringLiteral("Primeiros Passos"), 1);
        auto c = t.controlador();
        // launchUrl takes a position in the list, so the first page must have arrived.
        QTRY_COMPARE(c->lista().size(), qsizetype(1));
        FakeUrlLauncher *launcher = static_cast<FakeDevice &>(t.f.app->device()).fakeLauncher();
        emTempoVirtual(t.f.clock, c->launchUrl(0));
        QCOMPARE(launcher->opened, QList<QUrl>{QUrl("https://video.example/0")});
        launcher->failing = true;
        emTempoVirtual(t.f.clock, c->launchUrl(0));
        QCOMPARE(t.f.app->messages()->current().text, QStringLiteral("Não foi possível abrir o vídeo."));
    }

    // Users only read tutorials.
    void somenteLeitura()
    {
        Tela t;
        // The write must throw for the signed-in user, whereas the read below must not: an
        // exception escaping from it would fail the test.
        QVERIFY_THROWS_EXCEPTION(BackendError, await(t.b->db().collection(QStringLiteral("tutoriais")).add({{"modulo", "x"}})));
        await(t.b->db().collection(QStringLiteral("tutoriais")).get());
    }
};

QTEST_MAIN(TestTutoriais)
#include "tst_tutoriais.moc"
