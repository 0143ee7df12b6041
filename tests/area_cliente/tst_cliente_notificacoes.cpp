// The client's bell and panel: both collections merged newest first by their stamp (creation,
// else `data`), the time labels, the bell lit by unread notifications only, a link outside our
// file store refused without using the download, mark-all over none and over more than one write
// set, and the panel on a window.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/notificacoes/Notificacao.h"
#include "domain/notificacoes/NotificacoesRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/RecordListModel.h"
#include "screens/area_cliente/ClienteNotificacoesState.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/Scene.h"

#include <QQuickStyle>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {


// Every stamp in the pure tests is counted from this fixed noon on 20 May 2026, so the expected
// labels never depend on the day the tests run. It is local time because the labels are compared
// as local clock hours.
const QDateTime kAgora(QDate(2026, 5, 20), QTime(12, 0), Qt::LocalTime);

// An invalid QVariant leaves its key out of the map, so a row can tell a missing stamp from one of
// the wrong type. The title repeats the id, and the map goes through the same decoding as a stored
// document.
Notificacao notif(const QString &id, const QVariant &criacao, const QVariant &data)
{
    QVariantMap d{{QStringLiteral("titulo"), id}};
    if (criacao.isValid())
        d.insert(QStringLiteral("data_criacao"), criacao);
    if (data.isValid())
        d.insert(QStringLiteral("data"), data);
    return records::decode<Notificacao>(id, d);
}

// A window on the sign-in screen with the dialogs and the message bar, and the bell's panel
// opened over it.
std::unique_ptr<Scene> painelAberto(Fixture &f, ClienteNotificacoesState &sino)
{
    // The caller must keep the returned scene for as long as it uses the panel. Both callers
    // declare the state before the scene, so the scene is destroyed first and its items never
    // outlive the state they show.
    auto cena = Scene::loadQml("import QtQuick\nimport Vindral\n"
                               "Item { width: 1366; height: 768\n"
                               "  NavigatorView { anchors.fill: parent; navigator: App.navigator }\n"
                               "  DialogLayer { host: App.dialogs }\n"
                               "  MessageBar { service: App.messages }\n}\n",
                               {}, QSize(1366, 768));
    f.app->navigator()->pushAndRemoveAll(moduleUrl(u"screens/login/LoginTela.qml"));
    // The state gets the id of the page on top before it gets the app and opens the panel, so the
    // login screen has to be on the stack by now.
    sino.setPageId(f.app->navigator()->topId());
    sino.setApp(f.app.get());
    sino.abrirPainel();
    return cena;
}

} // namespace

// Qt Test runs the private slots in declaration order and feeds each slot that has a `_data` twin
// one row at a time. `ordem` and `rotuloHora` call static functions and need no backend; each
// other test builds its own Fixture, so no documents or sign-in carry over.
class TestClienteNotificacoes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The Controls style can only be chosen before the first QML using Qt Quick Controls is
    // loaded, hence here and not in the window tests.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // The creation stamp first, else `data`; those without either go last, in their order.
    void ordem()
    {
        // "criacao" carries two stamps that disagree: created a minute ago, `data` nine days ago.
        // If `data` won, it would fall behind "velha", which is two days old.
        const QList<Notificacao> obra{notif("sem", {}, {}), notif("criacao", kAgora.addSecs(-60), kAgora.addDays(-9)),
                                      notif("soData", {}, kAgora.addSecs(-30))};
        // The text "ontem" is not a date, so "nenhum" counts as having no stamp and stays behind
        // "sem", which comes from the first list.
        const QList<Notificacao> gerais{notif("velha", kAgora.addDays(-2), {}), notif("nenhum", {}, "ontem")};
        QStringList ordem;
        for (const ItemNotificacao &i : ClienteNotificacoesState::itens(obra, gerais, kAgora, QStringLiteral("Aviso")))
            ordem << i.notificacaoId;
        QCOMPARE(ordem, (QStringList{"soData", "criacao", "velha", "sem", "nenhum"}));
        // A notification without a title shows the default one.
        const QList<ItemNotificacao> semTitulo =
            ClienteNotificacoesState::itens({records::decode<Notificacao>(QStringLiteral("x"), {})}, {}, kAgora, QStringLiteral("Aviso"));
        QCOMPARE(semTitulo.first().titulo, QStringLiteral("Aviso"));
    }

    void rotuloHora_data()
    {
        QTest::addColumn<QVariant>("carimbo");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("minutes ago") << QVariant(kAgora.addSecs(-300)) << "11:55";
        QTest::newRow("early morning, no leading zero") << QVariant(QDateTime(kAgora.date(), QTime(9, 5))) << "9:05";
        // The change from hour to date follows elapsed time, not the calendar: 86399 seconds back
        // is 12:00:01 on 19 May, yet it still shows the hour. One second more gives "19/5".
        QTest::newRow("a second short of a day") << QVariant(kAgora.addSecs(-86399)) << "12:00";
        QTest::newRow("a whole day ago") << QVariant(kAgora.addDays(-1)) << "19/5";
        QTest::newRow("months ago") << QVariant(QDateTime(QDate(2026, 1, 3), QTime(8, 0))) << "3/1";
        // Future stamps follow the same one-day limit: 43200 seconds ahead is midnight of the
        // 21st, shown as "0:00", while two days ahead shows the date.
        QTest::newRow("half a day ahead") << QVariant(kAgora.addSecs(43200)) << "0:00";
        QTest::newRow("two days ahead") << QVariant(kAgora.addDays(2)) << "22/5";
        QTest::newRow("none") << QVariant() << "";
    }
    void rotuloHora()
    {
        QFETCH(QVariant, carimbo);
        QFETCH(QString, rotulo);
        // The column is a QVariant so that the last row can carry no stamp at all, which becomes
        // nullopt and an empty label.
        const std::optional<QDateTime> c = carimbo.isValid() ? std::optional<QDateTime>(carimbo.toDateTime()) : std::nullopt;
        QCOMPARE(ClienteNotificacoesState::rotuloHora(c, kAgora), rotulo);
    }

    // Unread notifications of either collection light the bell; read ones, and ones without the
    // mark, do not. Mark-all with nothing unread changes nothing; over 500 it marks them all.
    void sinoEMarcarTodas()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString uid = entrarVerificado(b, QStringLiteral("cliente@obra.com")).uid;
        await(b.adminDb().doc("notificacoes/lida").set({{QStringLiteral("usuario_id"), uid}, {QStringLiteral("lida"), true}}));
        await(b.adminDb().doc("notificacoes_obra/semMarca").set({{QStringLiteral("usuario_id"), uid}}));
        await(b.adminDb().doc("notificacoes_obra/outro").set({{QStringLiteral("usuario_id"), "outro"}, {QStringLiteral("lida"), false}}));
        ClienteNotificacoesState sino;
        sino.setApp(f.app.get());
        // The bell is expected to stay dark, so there is no change to wait for; a retrying check
        // would pass at once. The fixed pause gives the bell time to light wrongly.
        QTest::qWait(50);
        QVERIFY(!sino.temNaoLidas());
        await(sino.executarMarcarTodas());
        // Mark-all must leave a document without `lida` as it was, not add the field to it.
        QVERIFY(!await(b.adminDb().doc("notificacoes_obra/semMarca").get()).data().contains(QStringLiteral("lida")));

        await(b.adminDb().doc("notificacoes_obra/nova").set({{QStringLiteral("usuario_id"), uid}, {QStringLiteral("lida"), false}}));
        QTRY_VERIFY(sino.temNaoLidas());
        // With "nova" this makes 511 unread, 510 of them in one collection, so that collection
        // alone passes the 500 mark.
        for (int i = 0; i < 510; ++i)
            await(b.adminDb().doc(QStringLiteral("notificacoes/n%1").arg(i)).set({{QStringLiteral("usuario_id"), uid}, {QStringLiteral("lida"), false}}));
        await(sino.executarMarcarTodas());
        QTRY_VERIFY(!sino.temNaoLidas());
        const NotificacoesRepository repo(DataContext::over(b.adminDb(), f.clock));
        // A second pass over both collections returns 0, which shows that the first one left
        // nothing unread, beyond what the bell alone can tell.
        QCOMPARE(await(repo.marcarTodasLidas(uid, ClienteNotificacoesState::Colecoes)), 0);
        // The other user's notification must still be unread after both passes: marking is limited
        // to the given uid.
        QCOMPARE(await(b.adminDb().doc("notificacoes_obra/outro").get()).data().value(QStringLiteral("lida")), QVariant(false));
    }

    // A link that is not one of our store's files is not opened, says so, and stays unused.
    void linkDeFora()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString uid = entrarVerificado(b, QStringLiteral("cliente@obra.com")).uid;
        await(b.adminDb().doc("notificacoes_obra/z").set({{QStringLiteral("usuario_id"), uid}, {QStringLiteral("lida"), false}, {QStringLiteral("link_acao"), "https://outro.test/a.zip"}}));
        const int pagina = f.app->navigator()->push(moduleUrl(u"screens/area_cliente/ClienteSelecaoObraScreen.qml"));
        ClienteNotificacoesState sino;
        sino.setPageId(pagina);
        sino.setApp(f.app.get());
        // The refusal is checked from four sides: the call returns false, nothing reaches the
        // launcher, the error message is shown, and the document gains no `download_usado`, so the
        // link does not count as used.
        QVERIFY(!await(sino.executarDownload(Notificacao::ColecaoObra, "z", "https://outro.test/a.zip")));
        QVERIFY(f.device().fakeLauncher()->opened.isEmpty());
        QCOMPARE(f.app->messages()->current().text, AppLocalizations::lookup(u"pt", u"BR").clientGalleryDownloadError());
        QVERIFY(!await(b.adminDb().doc("notificacoes_obra/z").get()).data().contains(QStringLiteral("download_usado")));
        f.app->navigator()->pop();
    }

    // An empty panel: the notice centred across the sheet, and mark-all not offered while
    // nothing is unread; the sheet goes by its title for screen readers.
    void painelVazio()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        entrarVerificado(b, QStringLiteral("cliente@obra.com"));
        ClienteNotificacoesState sino;
        auto cena = painelAberto(f, sino);
        Scene &c = *cena;
        QQuickItem *aviso = c.waitFor(QStringLiteral("notificacoesVazioTexto"));
        QVERIFY(aviso);
        // Positions are read only once the scene has settled; measured earlier, the sheet and the
        // text could still be moving.
        c.settle();
        const QRectF texto = c.sceneRect(aviso);
        // The sheet is reached as the grandparent of the mark-all button, so changing how the
        // button is nested in the QML changes what is measured here.
        const QRectF painel = c.sceneRect(c.find(QStringLiteral("notificacoesMarcarTodas"))->parentItem()->parentItem());
        QVERIFY2(qAbs(texto.center().x() - painel.center().x()) < 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(texto.center().x()).arg(painel.center().x())));
        // The centre test alone would also pass for left-aligned text in an item as wide as the
        // sheet, so the alignment is checked separately.
        QCOMPARE(aviso->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
        QVERIFY(!c.find(QStringLiteral("notificacoesMarcarTodas"))->isEnabled());
        QQuickItem *folha = c.find(QStringLiteral("notificacoesVazioTexto"));
        // The popup's item class is private to Qt, so it is matched by class name while climbing
        // from the notice to the item that carries the accessible name.
        while (folha && !folha->inherits("QQuickPopupItem"))
            folha = folha->parentItem();
        QCOMPARE(Scene::accessibleName(folha), AppLocalizations::lookup(u"pt", u"BR").clientNotificationTitle());
        f.app->dialogs()->closeAll();
        VERIFY_SCENE_QUIET(c);
    }

    // The panel on a window: spinner, then the rows newest first; a tap marks one read.
    void painelNaJanela()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString uid = entrarVerificado(b, QStringLiteral("cliente@obra.com")).uid;
        // One document per collection and per kind of stamp: "a" was created 60 seconds ago and
        // "b" has only a `data` of 120 seconds ago, so "a" must be row 0 and "b" row 1.
        await(b.adminDb().doc("notificacoes_obra/a").set({{QStringLiteral("usuario_id"), uid}, {QStringLiteral("lida"), false}, {QStringLiteral("titulo"), "Arquivo"},
                                                            {QStringLiteral("data_criacao"), f.clock.now().addSecs(-60)}}));
        await(b.adminDb().doc("notificacoes/b").set({{QStringLiteral("usuario_id"), uid}, {QStringLiteral("lida"), false}, {QStringLiteral("titulo"), "Relatório"},
                                                       {QStringLiteral("data"), f.clock.now().addSecs(-120)}}));
        ClienteNotificacoesState sino;
        auto cena = painelAberto(f, sino);
        Scene &c = *cena;
        QQuickItem *primeira = c.waitFor(QStringLiteral("notificacao_1"));
        QTRY_VERIFY(c.isShown(primeira));
        QCOMPARE(Scene::accessibleName(c.find(QStringLiteral("notificacao_0"))), QStringLiteral("Arquivo"));
        c.settle();
        VERIFY_SCENE_NAMED(c);
        QVERIFY(c.click(QStringLiteral("notificacao_1")));
        QVERIFY(c.waitFor(QStringLiteral("notificacaoFechar")));
        // Row 1 is read back from the model, so this proves that the tap's change reached the list
        // and not just the store.
        QTRY_VERIFY(sino.notificacoes()->record<ItemNotificacao>(1).lida);
        QVERIFY(c.click(QStringLiteral("notificacaoFechar")));
        // Closing the notification's own dialog must leave the panel beneath it open.
        QVERIFY(c.find(QStringLiteral("notificacoesMarcarTodas")));
        // Only "b" was tapped, so "a" is still unread and keeps the bell lit until this call.
        sino.marcarTodasComoLidas();
        QTRY_VERIFY(!sino.temNaoLidas());
        f.app->dialogs()->closeAll();
        VERIFY_SCENE_QUIET(c);
    }
};

// The test class is declared in this source file, so its moc output has to be included after it;
// without that the Q_OBJECT members have no definitions.
QTEST_MAIN(TestClienteNotificacoes)
#include "tst_cliente_notificacoes.moc"
