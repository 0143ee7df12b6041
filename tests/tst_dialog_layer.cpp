// The dialog layer over a real dialog host, headless: dialogs closed by the host while they are
// open, rising or already sinking, with the user's next clicks landing on the window; and every
// waiting caller answered exactly once.

#include "shell/DialogHost.h"
#include "support/Scene.h"

#include "core/ModuleFiles.h"
#include "shell/AppContext.h"
#include "widgets/EscolhaDeDia.h"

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

    // A day asked through the shared date picker: the picker opens on the range given, in the
    // interface's locale, and answers the day chosen; a dismissal, an empty answer or a host
    // that closes everything answer no day.
    void escolhaDeDia_data()
    {
        QTest::addColumn<QVariant>("resposta");
        QTest::addColumn<bool>("fecharTudo");
        QTest::addColumn<QDate>("dia");
        QTest::newRow("dia escolhido") << QVariant(QDateTime(QDate(2026, 3, 14), QTime(12, 0))) << false << QDate(2026, 3, 14);
        QTest::newRow("primeiro momento do dia") << QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0))) << false << QDate(2024, 1, 1);
        QTest::newRow("dispensado") << QVariant() << false << QDate();
        QTest::newRow("resposta nula") << QVariant::fromValue(nullptr) << false << QDate();
        QTest::newRow("tudo fechado") << QVariant() << true << QDate();
    }
    void escolhaDeDia()
    {
        QFETCH(QVariant, resposta);
        QFETCH(bool, fecharTudo);
        QFETCH(QDate, dia);
        DialogHost host;
        auto respostas = std::make_shared<int>(0);
        auto escolhido = std::make_shared<std::optional<QDate>>();
        [](QCoro::Task<std::optional<QDate>> t, std::shared_ptr<int> respostas, std::shared_ptr<std::optional<QDate>> escolhido) -> QCoro::Task<> {
            *escolhido = co_await std::move(t);
            ++*respostas;
        }(escolherDia(host, {QDate(2025, 6, 10), QDate(2023, 1, 1), QDate(2030, 1, 1)}, QStringLiteral("es_MX")), respostas, escolhido);
        QCOMPARE(host.entries().size(), 1u);
        const DialogHost::Entry aberto = host.entries().back();
        QCOMPARE(aberto.source, moduleUrl(u"widgets/ModalSeletorData.qml"));
        QCOMPARE(aberto.properties.value(QStringLiteral("dataInicial")).toDateTime(), QDateTime(QDate(2025, 6, 10), QTime(12, 0)));
        QCOMPARE(aberto.properties.value(QStringLiteral("dataMinima")).toDateTime(), QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
        QCOMPARE(aberto.properties.value(QStringLiteral("dataMaxima")).toDateTime(), QDateTime(QDate(2030, 1, 1), QTime(23, 59)));
        QCOMPARE(aberto.properties.value(QStringLiteral("localeName")).toString(), QStringLiteral("es_MX"));
        if (fecharTudo)
            host.closeAll();
        else
            host.close(aberto.id, resposta);
        QTRY_COMPARE(*respostas, 1);
        QCOMPARE(escolhido->value_or(QDate()), dia);
        QCOMPARE(escolhido->has_value(), dia.isValid());
    }
};

QTEST_MAIN(TestDialogLayer)
#include "tst_dialog_layer.moc"
