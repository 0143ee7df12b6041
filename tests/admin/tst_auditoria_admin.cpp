// A user's financial audit dialog and audit black box: the proof text and the texts of an entry,
// the payment channels and the status colours of a purchase, the order of both lists, the layout
// breakpoint, and the dialog on screen in both themes and both layouts, with a proof copied.

#include "AdminTestSupport.h"

#include "device/Clipboard.h"
#include "device/Device.h"
#include "domain/compras/RegistroCompra.h"
#include "domain/conta/RegistroAuditoria.h"
#include "l10n/AppLocalizations.h"
#include "screens/admin/modules/audit/AuditoriaFinanceiraState.h"
#include "screens/admin/modules/audit/CaixaPretaState.h"
#include "shell/MessageBarService.h"
#include "support/Scene.h"
#include "theme/ThemeService.h"

#include <QTest>

// Checks the audit rows from stored fields up to the visible dialog. The text tests build a
// document as a variant map, decode it into a record, and compare the strings or colours derived
// from it, so they need no backend. The two dialog tests start a Console, and the first also
// writes documents through it, then load the real QML and look rows up by object names that end in
// the stored document's id. Tables come from the slots ending in _data, whose column names must
// match the QFETCH names in the test they feed.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

// quando(3) is 3 May 2026, 10:30:15 in local time. Callers convert it to UTC before storing it, so
// an expected text such as 10:30 holds in whatever time zone the tests run, provided the code
// under test converts back. Day 0 is not a valid date; callers use it to mean "no date" and test
// for it first.
QDateTime quando(int dia, int hora = 10)
{
    return QDateTime(QDate(2026, 5, dia), QTime(hora, 30, 15), Qt::LocalTime);
}

} // namespace

// Qt Test runs the private slots in order of declaration and repeats a test once per row of its
// table. Each test builds its own records or Console, so a new one can go anywhere among them.
class TestAuditoriaAdmin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The style has to be chosen before the first QML that imports Qt Quick Controls is
        // loaded; initTestCase runs ahead of the other slots.
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    // The six lines of a proof, from a complete entry.
    void prova()
    {
        // The stored type is lower case and the stored time is UTC, so the expected text also
        // checks the capitals and the return to local time.
        const RegistroAuditoria r = records::decode<RegistroAuditoria>(
            QStringLiteral("r"), {{"data_hora", quando(3).toUTC()}, {"tipo_acao", "download_pdf"}, {"arquivo", "Relatorio.pdf"},
                                  {"detalhe", "Relatório mensal"}, {"ip_address", "200.1.2.3"}, {"plataforma", "WINDOWS"}, {"is_web", false}});
        QCOMPARE(r.textoProva(), QStringLiteral("PROVA DE CONSUMO - VINDRAL\n"
                                                "Data: 03/05/2026 10:30:15\n"
                                                "Ação: DOWNLOAD_PDF - Relatorio.pdf\n"
                                                "Detalhes: Relatório mensal\n"
                                                "IP: 200.1.2.3\n"
                                                "Dispositivo: WINDOWS"));
    }

    void textosDoRegistro_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QString>("dispositivo");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("acao");
        QTest::addColumn<bool>("doAdmin");
        QTest::addColumn<bool>("mostrarIp");
        // The action line is the type in capitals, a space, then "- " and the file. Without a file
        // the space stays, hence "VIEW " here and "ADMIN: RESET - a.pdf" below.
        QTest::newRow("web client without platform") << QVariantMap{{"is_web", true}, {"ip_address", "1.2.3.4"}, {"tipo_acao", "view"}}
                                                     << "WEB" << "1.2.3.4" << "VIEW " << false << true;
        // With neither field present the device falls back to APP. The missing address still
        // yields a text, but mostrarIp turns false, so a view can tell that text from a real
        // address.
        QTest::newRow("neither platform nor web flag") << QVariantMap{{"tipo_acao", "view"}} << "APP" << "Sistema/Oculto" << "VIEW "
                                                      << false << false;
        QTest::newRow("an administrator's entry")
            << QVariantMap{{"tipo_acao", "Admin: reset"}, {"ip_address", "9.9.9.9"}, {"plataforma", "WINDOWS"}, {"arquivo", "a.pdf"}}
            << "WINDOWS" << "9.9.9.9" << "ADMIN: RESET - a.pdf" << true << false;
    }

    // A missing platform, address or file, and an administrator's own entry.
    void textosDoRegistro()
    {
        QFETCH(QVariantMap, dados);
        QFETCH(QString, dispositivo);
        QFETCH(QString, ip);
        QFETCH(QString, acao);
        QFETCH(bool, doAdmin);
        QFETCH(bool, mostrarIp);
        const LinhaAuditoria l = LinhaAuditoria::de(records::decode<RegistroAuditoria>(QStringLiteral("r"), dados));
        QCOMPARE(l.dispositivo, dispositivo);
        QCOMPARE(l.ip, ip);
        QCOMPARE(l.linhaAcao, acao);
        QCOMPARE(l.doAdmin, doAdmin);
        QCOMPARE(l.mostrarIp, mostrarIp);
        // No row of the table carries data_hora, so this also covers the undated entry.
        QCOMPARE(l.dataTexto, QString());
        // The proof must use the same address fallback as the row. The line breaks on both sides
        // make the comparison cover the whole IP line.
        QVERIFY(records::decode<RegistroAuditoria>(QStringLiteral("r"), dados).textoProva().contains(QStringLiteral("\nIP: ") + ip + '\n'));
    }

    void canais_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QString>("canal");
        QTest::newRow("stripe origin") << QVariantMap{{"origem", "Stripe Checkout"}} << "Stripe";
        // An empty origin counts as absent, so the payment id decides.
        QTest::newRow("empty origin, checkout id") << QVariantMap{{"origem", ""}, {"payment_intent_id", "cs_123"}} << "Stripe";
        QTest::newRow("older purchase id") << QVariantMap{{"id_compra", "pi_9"}} << "Stripe";
        QTest::newRow("Apple") << QVariantMap{{"origem", "Apple"}} << "Lojas App";
        QTest::newRow("older add-on origin") << QVariantMap{{"addon_origem", "revenuecat"}} << "Lojas App";
        // An origin that matches no known channel, with no payment id to fall back on, gives N/D
        // and not the raw "pix".
        QTest::newRow("nothing known") << QVariantMap{{"origem", "pix"}} << "N/D";
    }

    void canais()
    {
        QFETCH(QVariantMap, dados);
        QFETCH(QString, canal);
        QCOMPARE(LinhaCompra::de(RegistroCompra::fromDocument(QStringLiteral("c"), dados), AppLocalizations::lookup(u"pt", u"BR")).canalTexto,
                 canal);
    }

    void coresDoStatus_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QString>("texto");
        // Colours are compared with their alpha: the leading FF means opaque, and rgba() returns
        // it too.
        QTest::addColumn<QRgb>("escuro");
        QTest::addColumn<QRgb>("claro");
        QTest::newRow("no status is paid") << QVariantMap{} << "PAGO" << 0xFF00C853u << 0xFF388E3Cu;
        QTest::newRow("success") << QVariantMap{{"status", "success"}} << "SUCCESS" << 0xFF00C853u << 0xFF388E3Cu;
        QTest::newRow("refunded") << QVariantMap{{"status", "reembolsado"}} << "REEMBOLSADO" << 0xFFFF9800u << 0xFFEF6C00u;
        // A refused refund shares the orange of a completed one, although the refund did not
        // happen.
        QTest::newRow("refund refused") << QVariantMap{{"status", "reembolso_recusado"}} << "REEMBOLSO_RECUSADO" << 0xFFFF9800u << 0xFFEF6C00u;
        QTest::newRow("inactive") << QVariantMap{{"status", "inativa"}} << "INATIVA" << 0xFF9E9E9Eu << 0xFF9E9E9Eu;
        // A status outside the known groups keeps its own text and takes the red, so a new status
        // shows up red until it is given a colour.
        QTest::newRow("unknown") << QVariantMap{{"status", "chargeback"}} << "CHARGEBACK" << 0xFFFF5252u << 0xFFD32F2Fu;
    }

    void coresDoStatus()
    {
        QFETCH(QVariantMap, dados);
        QFETCH(QString, texto);
        QFETCH(QRgb, escuro);
        QFETCH(QRgb, claro);
        const LinhaCompra l = LinhaCompra::de(RegistroCompra::fromDocument(QStringLiteral("c"), dados), AppLocalizations::lookup(u"pt", u"BR"));
        QCOMPARE(l.status, texto);
        // The colour is looked up from the row's capitalised text, not from the stored field, so
        // corStatus has to recognise the capitals, and PAGO for a purchase without a status.
        QCOMPARE(AuditoriaFinanceiraState::corStatus(l.status, true).rgba(), escuro);
        QCOMPARE(AuditoriaFinanceiraState::corStatus(l.status, false).rgba(), claro);
    }

    // The amount as stored, after the interface's currency symbol; the product in capitals.
    void linhaDoValor()
    {
        const AppLocalizations &pt = AppLocalizations::lookup(u"pt", u"BR");
        // 99.9 stays "99.9": no second decimal and no decimal comma, even in Portuguese. The date
        // here stops at the minute, unlike the one in the proof.
        LinhaCompra l = LinhaCompra::de(
            RegistroCompra::fromDocument(QStringLiteral("c"), {{"valor", 99.9}, {"produto", "pro mensal"}, {"data", quando(3).toUTC()}}), pt);
        QCOMPARE(l.produto, QStringLiteral("PRO MENSAL"));
        QCOMPARE(l.linhaValor, QStringLiteral("R$ 99.9 • 03/05/2026 10:30"));
        // Without a product the fallback is PRODUTO in English as well, while the currency symbol
        // and the missing-date text do follow the language.
        l = LinhaCompra::de(RegistroCompra::fromDocument(QStringLiteral("c"), {{"valor", 10}}), AppLocalizations::lookup(u"en", u"US"));
        QCOMPARE(l.produto, QStringLiteral("PRODUTO"));
        QCOMPARE(l.linhaValor, QStringLiteral("$ 10 • ") + AppLocalizations::lookup(u"en", u"US").adminAuditDateNotAvail());
    }

    // Both lists newest first.
    void ordem()
    {
        QList<RegistroCompra> compras;
        // An undated record goes last, whatever its place, and leaves the others in date order.
        for (int dia : {0, 2, 9, 5})
            compras << RegistroCompra::fromDocument(QString::number(dia), dia ? QVariantMap{{"data", quando(dia).toUTC()}} : QVariantMap{});
        // Each id is the record's day, so the expected list reads as the order itself. Day 0 is
        // inserted first, so a sort that left undated records in place would fail.
        QStringList ids;
        for (const RegistroCompra &c : AuditoriaFinanceiraState::ordenados(compras))
            ids << c.id;
        // The outer parentheses keep the commas of the list from being read as separate macro
        // arguments.
        QCOMPARE(ids, (QStringList{"9", "5", "2", "0"}));
        QList<RegistroAuditoria> logs;
        for (int dia : {0, 1, 7, 4})
            logs << records::decode<RegistroAuditoria>(QString::number(dia), dia ? QVariantMap{{"data_hora", quando(dia).toUTC()}} : QVariantMap{});
        ids.clear();
        for (const RegistroAuditoria &r : CaixaPretaState::ordenados(logs))
            ids << r.id;
        QCOMPARE(ids, (QStringList{"7", "4", "1", "0"}));
        // The limit is exclusive: 600 still gives tabs and 601 gives two panes. The windows in the
        // screen test, 560 and 1000 wide, fall on either side.
        QVERIFY(!AuditoriaFinanceiraState::ladoALado(600));
        QVERIFY(AuditoriaFinanceiraState::ladoALado(601));
    }

    void tela_data()
    {
        QTest::addColumn<QSize>("janela");
        QTest::addColumn<bool>("escuro");
        QTest::addColumn<bool>("abas");
        QTest::newRow("side by side, light") << QSize(1000, 760) << false << false;
        QTest::newRow("side by side, dark") << QSize(1000, 760) << true << false;
        QTest::newRow("tabs, dark") << QSize(560, 760) << true << true;
    }

    // The dialog of a user with a purchase and an audit entry: both shown (in tabs on a narrow
    // window), a long name cut, the proof copied with a green bar, named controls, no warning.
    void tela()
    {
        QFETCH(QSize, janela);
        QFETCH(bool, escuro);
        QFETCH(bool, abas);
        // Declared before the scene, so it is destroyed after it and the app outlives the dialog.
        Console c;
        c.f.app->theme()->setThemeMode(escuro ? ThemeService::Dark : ThemeService::Light);
        const QString compra = c.gravar(RegistroCompra::Colecao, {{"usuario_uid", "u1"}, {"produto", "pro"}, {"valor", 49.9},
                                                                  {"status", "reembolsado"}, {"origem", "Apple"}, {"data", quando(2).toUTC()}});
        // Another user's purchase. Rows show the product in capitals, so a leak would appear as
        // ALHEIO.
        c.gravar(RegistroCompra::Colecao, {{"usuario_uid", "outro"}, {"produto", "alheio"}});
        const QString log = c.gravar(QStringLiteral("logs_consumo_digital"),
                                     {{"usuario_uid", "u1"}, {"tipo_acao", "download"}, {"ip_address", "200.1.2.3"}, {"data_hora", quando(3).toUTC()}});
        const QString nome = QStringLiteral("Um nome de usuário muito longo que não cabe no cabeçalho do diálogo de auditoria");
        const int pagina = c.f.app->navigator()->push(kConsole);
        auto cena = Scene::load(AuditoriaFinanceiraState::modalUrl(), {{"uid", "u1"}, {"nome", nome}, {"pageId", pagina}}, janela);
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        // The user's own row must be there before the other one is looked for; on a list still
        // empty, its absence would prove nothing.
        QVERIFY(cena->waitFor(QStringLiteral("purchase_") + compra));
        QVERIFY(cena->findText(QStringLiteral("REEMBOLSADO")));
        QVERIFY(!cena->findText(QStringLiteral("ALHEIO")));
        QCOMPARE(cena->isShown(cena->find(QStringLiteral("auditTabs"))), abas);
        QVERIFY(cena->isShown(cena->find(QStringLiteral("auditClose"))));
        // In tabs the entries are behind the second tab, so it has to be opened before waiting for
        // one.
        if (abas)
            QVERIFY(cena->click(QStringLiteral("auditTabLogs")));
        QVERIFY(cena->waitFor(QStringLiteral("auditEntry_") + log));
        QVERIFY(cena->click(QStringLiteral("copyProof_") + log));
        // The cast is unchecked: it relies on the Console's app having been built with a
        // MemoryClipboard.
        auto *clip = static_cast<MemoryClipboard *>(c.f.app->device().clipboard.get());
        QVERIFY(clip->text().startsWith(QStringLiteral("PROVA DE CONSUMO - VINDRAL\n")));
        QVERIFY(clip->text().contains(QStringLiteral("IP: 200.1.2.3")));
        QCOMPARE(c.f.app->messages()->current().text, QStringLiteral("Prova copiada para a área de transferência."));
        QCOMPARE(c.f.app->messages()->current().durationMs, 2000);
        VERIFY_SCENE_NAMED(*cena);
        VERIFY_SCENE_QUIET(*cena);
    }

    // Another user without any purchase: the empty text beside the black box; a manager's
    // purchase query is refused and says so in the purchase pane only.
    void semComprasERecusa()
    {
        Console c;
        auto cena = Scene::load(AuditoriaFinanceiraState::modalUrl(), {{"uid", "u2"}, {"nome", "Ana"}}, QSize(1000, 760));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QVERIFY(cena->waitForText(QStringLiteral("Nenhuma compra avulsa.")));
        QVERIFY(cena->waitForText(QStringLiteral("O radar não detetou atividade.")));
        VERIFY_SCENE_QUIET(*cena);
        // The first scene goes before the second Console is built, so no dialog of the first
        // account is alive when the manager's app starts.
        cena.reset();

        Console gestor(QStringLiteral("gestor@obra.com"));
        auto recusada = Scene::load(AuditoriaFinanceiraState::modalUrl(), {{"uid", "u2"}, {"nome", "Ana"}}, QSize(1000, 760));
        QVERIFY2(recusada->root(), qPrintable(recusada->loadError()));
        QVERIFY(recusada->waitForText(QStringLiteral("Erro de conexão.")));
        // The refusal is expected here, so the warnings collected so far are dropped instead of
        // being checked with VERIFY_SCENE_QUIET.
        recusada->clearWarnings();
    }
};

// The class is declared in a .cpp file, so the moc output included below has to be compiled here;
// without it the meta-object would be missing at link time.
QTEST_MAIN(TestAuditoriaAdmin)
#include "tst_auditoria_admin.moc"
