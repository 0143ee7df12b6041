// The project's report list on screen, headless: the empty state's create button, the cards,
// the filter panel with its search field, weather chips and date button opening the range
// picker, and a card opening its report; every control named, no warning.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "shell/DialogHost.h"
#include "support/Scene.h"

#include <QQuickStyle>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// One signed-in owner, one project and its reports behind a loaded scene. Each test builds its
// own, so no data or selection passes from one test to the next.
struct Tela
{
    // The order matters: sign in, write the project under that user's uid, write the reports, and
    // load the scene last, so the list finds its data in place. With relatorios at 0 the loop
    // writes nothing and the empty state shows.
    explicit Tela(int relatorios)
    {
        b = &backendDeServicos(f);
        const AuthUser dono = entrarVerificado(*b, QStringLiteral("ana@obra.com"));
        await(b->adminDb().doc(QStringLiteral("obras/o1")).set({{QStringLiteral("usuario_id"), dono.uid}}));
        const QStringList climas{QStringLiteral("Ensolarado"), QStringLiteral("Chuvoso"), QStringLiteral("Sistema")};
        // Report i is dated 20 - i March, so r0 is the newest and the count must stay below 21,
        // since day 0 is no valid date. The weather repeats every three: with five reports r0 and
        // r3 are Ensolarado, r1 and r4 Chuvoso, and r2 alone is Sistema.
        for (int i = 0; i < relatorios; ++i) {
            await(b->adminDb().doc(QStringLiteral("obras/o1/diarios/r%1").arg(i)).set({
                {QStringLiteral("data"), QDateTime(QDate(2026, 3, 20 - i), QTime(12, 0))},
                {QStringLiteral("clima"), climas.at(i % climas.size())},
                {QStringLiteral("equipe_presente"), QVariantList{1, 2}},
                {QStringLiteral("fotos"), QVariantList{QStringLiteral("http://x/a.jpg")}},
                {QStringLiteral("observacoes"), i == 0 ? QStringLiteral("Atraso na entrega") : QString()},
            }));
        }
        // The root item turns the view's signals into properties a test can read: novos counts
        // requests for a new report, aberto keeps the id of the last one opened. DialogLayer draws
        // what App.dialogs holds.
        cena = Scene::loadQml("import QtQuick\nimport Vindral\n"
                              "Item { width: 900; height: 900\n"
                              "  property int novos: 0\n"
                              "  property string aberto: \"\"\n"
                              "  Flickable { anchors.fill: parent; contentHeight: lista.implicitHeight\n"
                              "    DiariosView { id: lista; obraId: \"o1\"; width: 900\n"
                              "      onNovoRelatorio: novos++\n"
                              "      onAbrirRelatorio: relatorio => aberto = relatorio.id } }\n"
                              "  DialogLayer { host: App.dialogs }\n}\n",
                              {}, QSize(900, 900));
    }

    Fixture f;
    Backend *b = nullptr;
    // Declared last so that it is destroyed first: the scene goes while the fixture and its
    // backend still exist.
    std::unique_ptr<Scene> cena;
};

} // namespace

class TestDiariosTela : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Quick Controls takes its style only before the first QML that imports it is loaded, so
    // this runs ahead of every scene.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void vazioCriaOPrimeiro()
    {
        Tela t(0);
        Scene &c = *t.cena;
        QVERIFY(c.click(QStringLiteral("diariosCriarPrimeiro")));
        QTRY_COMPARE(c.root()->property("novos").toInt(), 1);
        // Screenshots are optional: they are saved only when RDO_SHOT is set, and its value is the
        // folder they go into.
        if (qEnvironmentVariableIsSet("RDO_SHOT"))
            c.saveShot(qEnvironmentVariable("RDO_SHOT") + QStringLiteral("/diarios_vazio.png"));
        VERIFY_SCENE_NAMED(c);
        VERIFY_SCENE_QUIET(c);
    }

    void filtrosECartoes()
    {
        Tela t(5);
        Scene &c = *t.cena;
        // Card names count positions from 0, so diario_4 is the fifth card and its arrival means
        // the whole list is there.
        QVERIFY(c.waitFor(QStringLiteral("diario_4")));
        QVERIFY(!c.find(QStringLiteral("diariosBusca")));
        QVERIFY(c.click(QStringLiteral("diariosFiltros")));
        QVERIFY(c.waitFor(QStringLiteral("diariosChip_Chuvoso")));
        if (qEnvironmentVariableIsSet("RDO_SHOT"))
            c.saveShot(qEnvironmentVariable("RDO_SHOT") + QStringLiteral("/diarios_filtros.png"));
        VERIFY_SCENE_NAMED(c);

        // The chip keeps the rainy reports (r1, r4); the search narrows to the weather text.
        QVERIFY(c.click(QStringLiteral("diariosChip_Chuvoso")));
        // Names follow the position in the filtered list, not the report: two rainy reports leave
        // diario_0 and diario_1, and diario_2 disappears.
        QTRY_VERIFY(!c.find(QStringLiteral("diario_2")) && c.find(QStringLiteral("diario_1")));
        // Back to all the weathers first, as no rainy report would match the search that follows.
        QVERIFY(c.click(QStringLiteral("diariosChip_Todos")));
        QVERIFY(c.typeInto(c.waitFor(QStringLiteral("diariosBusca")), QStringLiteral("SIST")));
        // "SIST" matches "Sistema" whatever the case, which leaves r2 as the only card, now
        // diario_0.
        QTRY_VERIFY(!c.find(QStringLiteral("diario_1")) && c.find(QStringLiteral("diario_0")));

        // The date button opens the range picker; cancelled, nothing changes.
        QVERIFY(c.click(QStringLiteral("diariosData")));
        QTRY_COMPARE(t.f.app->dialogs()->entries().size(), qsizetype(1));
        VERIFY_SCENE_NAMED(c);
        // The host lists the dialog before its popup has necessarily opened, so the click on
        // cancel waits for the popup too.
        QTRY_VERIFY(c.find(QStringLiteral("periodoCancelar")) && c.popupOpen(c.find(QStringLiteral("periodoCancelar"))));
        if (qEnvironmentVariableIsSet("RDO_SHOT"))
            c.saveShot(qEnvironmentVariable("RDO_SHOT") + QStringLiteral("/diarios_periodo.png"));
        QVERIFY(c.click(QStringLiteral("periodoCancelar")));
        QTRY_COMPARE(t.f.app->dialogs()->entries().size(), qsizetype(0));
        QVERIFY(c.waitGone(QStringLiteral("periodoCancelar")));
        c.settle();
        QVERIFY(!c.find(QStringLiteral("diariosPeriodo")));

        // A card opens its report.
        QVERIFY(c.click(QStringLiteral("diario_0")));
        // The search is still in force after the cancelled picker, so the first card is r2 and not
        // r0.
        QTRY_COMPARE(c.root()->property("aberto").toString(), QStringLiteral("r2"));
        VERIFY_SCENE_QUIET(c);
    }

    // The batch export on screen: the header's button enters the selection mode (filters open,
    // the hint, a check box per card); the count and the export label follow the checks and a
    // tap on a card; the export's dialogs show; the close button leaves.
    void selecaoEExportacao()
    {
        Tela t(3);
        Scene &c = *t.cena;
        QVERIFY(c.waitFor(QStringLiteral("diario_2")));
        QTRY_VERIFY(c.find(QStringLiteral("diariosLote")));
        // The click is repeated on each poll until the hint is found, so one that has no effect
        // yet does not fail the test.
        QVERIFY(QTest::qWaitFor([&] {
            c.click(QStringLiteral("diariosLote"));
            return c.find(QStringLiteral("diariosDicaLote")) != nullptr;
        }));
        // The filter button was never clicked here: entering the selection mode is what opened the
        // panel.
        QVERIFY(c.waitFor(QStringLiteral("diariosChip_Todos")));
        QVERIFY(c.click(QStringLiteral("selecao_0")));
        // An export needs at least two reports, so with one checked the label states the minimum
        // and the button stays disabled.
        QTRY_COMPARE(c.waitFor(QStringLiteral("diariosExportarLote"))->property("text").toString(), QStringLiteral("Mín. 2 RDOs"));
        QVERIFY(!c.find(QStringLiteral("diariosExportarLote"))->isEnabled());
        QVERIFY(c.click(QStringLiteral("diario_1")));
        QTRY_COMPARE(c.find(QStringLiteral("diariosExportarLote"))->property("text").toString(), QStringLiteral("Exportar (2)"));
        QCOMPARE(c.find(QStringLiteral("diariosContagemSelecao"))->property("text").toString(), QStringLiteral("2 selecionados"));
        if (qEnvironmentVariableIsSet("RDO_SHOT"))
            c.saveShot(qEnvironmentVariable("RDO_SHOT") + QStringLiteral("/diarios_selecao.png"));
        VERIFY_SCENE_NAMED(c);
        // The tap on diario_1 only selected it; in this mode a card does not open its report.
        QCOMPARE(c.root()->property("aberto").toString(), QString());

        // The three dialogs of the export, each shown and closed.
        for (const QString &arquivo : {QStringLiteral("ModalExportandoLote.qml"), QStringLiteral("ModalExportacaoEnviada.qml"),
                                       QStringLiteral("ModalAcessoRestritoLote.qml")}) {
            // Opened straight through the host, so each dialog is seen without sending an export
            // request.
            t.f.app->dialogs()->open(moduleUrl(QStringLiteral("screens/diarios/") + arquivo));
            QTRY_VERIFY(t.f.app->dialogs()->entries().size() == 1);
            c.settle();
            if (qEnvironmentVariableIsSet("RDO_SHOT"))
                c.saveShot(qEnvironmentVariable("RDO_SHOT") + QStringLiteral("/") + arquivo + QStringLiteral(".png"));
            VERIFY_SCENE_NAMED(c);
            t.f.app->dialogs()->close(t.f.app->dialogs()->topId());
            // The host must be empty again before the next turn, which expects exactly one entry.
            QTRY_VERIFY(t.f.app->dialogs()->entries().empty());
        }

        QVERIFY(c.click(QStringLiteral("diariosSairSelecao")));
        QVERIFY(c.waitGone(QStringLiteral("diariosDicaLote")));
        // Leaving the mode removes the hint but keeps the filter panel open.
        QVERIFY(c.find(QStringLiteral("diariosChip_Todos")));
        c.settle();
        VERIFY_SCENE_QUIET(c);
    }
};

QTEST_MAIN(TestDiariosTela)
#include "tst_diarios_tela.moc"
