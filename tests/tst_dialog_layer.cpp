// The dialog layer over a real dialog host, headless: dialogs closed by the host while they are
// open, rising or already sinking, with the user's next clicks landing on the window; and every
// waiting caller answered exactly once.

#include "shell/DialogHost.h"
#include "support/Scene.h"

#include "core/ModuleFiles.h"
#include "shell/AppContext.h"

#include <QQuickStyle>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// Waits for one dialog and counts how often its caller is answered.
struct Espera
{
    std::shared_ptr<int> respostas = std::make_shared<int>(0);
    std::shared_ptr<QVariant> valor = std::make_shared<QVariant>();
};

Espera esperar(DialogHost &host, const QUrl &fonte, DialogHost::Kind tipo)
{
    Espera e;
    [](QCoro::Task<QVariant> t, Espera e) -> QCoro::Task<> {
        *e.valor = co_await std::move(t);
        ++*e.respostas;
    }(host.open(fonte, {}, tipo), e);
    return e;
}

struct Camada
{
    Camada()
    {
        cena = Scene::loadQml("import QtQuick\nimport QtQuick.Controls\nimport Vindral\n"
                              "Item { width: 600; height: 800\n"
                              "  property int cliques: 0\n"
                              "  Button { objectName: \"fundo\"; text: \"Fundo\"; onClicked: parent.cliques++ }\n"
                              "  DialogLayer { host: App.dialogs }\n}\n",
                              {}, QSize(600, 800));
    }
    DialogHost &host() const { return *f.app->dialogs(); }

    Fixture f;
    std::unique_ptr<Scene> cena;
};

const QUrl periodo = moduleUrl(u"widgets/ModalSeletorPeriodo.qml");

} // namespace

class TestDialogLayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // The host closes every dialog while a sheet is open (after the user has used it), while it
    // is still rising, or while it sinks after Escape; the clicks that follow reach the page.
    void fecharTudo_data()
    {
        QTest::addColumn<DialogHost::Kind>("tipo");
        QTest::addColumn<QString>("momento");
        for (auto [tipo, nome] : {std::pair{DialogHost::BottomSheet, "folha"}, std::pair{DialogHost::Modal, "dialogo"}}) {
            QTest::addRow("%s aberta", nome) << tipo << QStringLiteral("aberta");
            QTest::addRow("%s subindo", nome) << tipo << QStringLiteral("subindo");
            QTest::addRow("%s descendo", nome) << tipo << QStringLiteral("descendo");
        }
    }
    void fecharTudo()
    {
        QFETCH(DialogHost::Kind, tipo);
        QFETCH(QString, momento);
        Camada k;
        Scene &c = *k.cena;
        QVERIFY(c.waitFor(QStringLiteral("fundo")));

        const Espera e = esperar(k.host(), periodo, tipo);
        QVERIFY(c.waitFor(QStringLiteral("periodoSeguinte")));
        if (momento != QLatin1String("subindo")) {
            QTRY_VERIFY(c.popupOpen(c.find(QStringLiteral("periodoSeguinte"))));
            QVERIFY(c.click(QStringLiteral("periodoSeguinte")));
            c.settle();
        }
        if (momento == QLatin1String("descendo")) {
            c.key(Qt::Key_Escape);
            QVERIFY(!c.popupOpen(c.find(QStringLiteral("periodoSeguinte"))));
        }
        k.host().closeAll();
        QVERIFY(k.host().entries().empty());

        // Clicks right away, then once the sheet has gone.
        c.clickAt(QPointF(300, 700));
        c.clickAt(QPointF(300, 400));
        QVERIFY(c.waitGone(QStringLiteral("periodoSeguinte")));
        c.settle();
        QVERIFY(c.click(QStringLiteral("fundo")));
        QTRY_COMPARE(c.root()->property("cliques").toInt(), 1);

        QCOMPARE(*e.respostas, 1);
        QVERIFY(!e.valor->isValid());
        VERIFY_SCENE_QUIET(c);
    }

    // Escape or a tap outside dismisses the dialog: the caller is answered once with nothing and
    // the host no longer counts it open.
    void dispensar_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("escape") << true;
        QTest::newRow("toque fora") << false;
    }
    void dispensar()
    {
        QFETCH(bool, escape);
        Camada k;
        Scene &c = *k.cena;
        const Espera e = esperar(k.host(), periodo, DialogHost::Modal);
        QTRY_VERIFY(c.find(QStringLiteral("periodoCancelar")) && c.popupOpen(c.find(QStringLiteral("periodoCancelar"))));
        if (escape)
            c.key(Qt::Key_Escape);
        else
            c.clickAt(QPointF(5, 5));
        QTRY_COMPARE(*e.respostas, 1);
        QVERIFY(!e.valor->isValid());
        QVERIFY(k.host().entries().empty());
        QVERIFY(c.waitGone(QStringLiteral("periodoCancelar")));
        QTRY_COMPARE(k.host().model()->rowCount(), 0);
        VERIFY_SCENE_QUIET(c);
    }

    // The sheet's own button answers the caller once, with the chosen value, and a host that
    // closes everything at the same time adds no second answer.
    void respostaUnica()
    {
        Camada k;
        Scene &c = *k.cena;
        const Espera e = esperar(k.host(), periodo, DialogHost::BottomSheet);
        QTRY_VERIFY(c.find(QStringLiteral("periodoCancelar")) && c.popupOpen(c.find(QStringLiteral("periodoCancelar"))));
        QVERIFY(c.click(QStringLiteral("periodoCancelar")));
        k.host().closeAll();
        QVERIFY(c.waitGone(QStringLiteral("periodoCancelar")));
        c.settle();
        QVERIFY(c.click(QStringLiteral("fundo")));
        QTRY_COMPARE(c.root()->property("cliques").toInt(), 1);
        QCOMPARE(*e.respostas, 1);
        VERIFY_SCENE_QUIET(c);
    }
};

QTEST_MAIN(TestDialogLayer)
#include "tst_dialog_layer.moc"
