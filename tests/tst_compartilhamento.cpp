// Sharing, the support chat and the offline sign-out alert: the chat opened for the support
// number's digits alone or an error bar, texts and files shared or refused, the share anchor kept
// inside the window.

#include "ServicesTestSupport.h"

#include "device/Device.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "shell/ConnectivityService.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "shell/ShareHelper.h"
#include "shell/WhatsAppHelper.h"

#include <QTest>

using namespace vindral;

// Runs the shell's helpers against a fresh test::Fixture per test and reads the outcome from its
// fakes: the launcher records opened URLs, the share fake records texts and answers with a preset
// result, and the message bar keeps a history. An outcome is thus checked on two sides, what
// reached the device and what the user was told. The anchor test is plain geometry and needs no
// fixture.
class TestCompartilhamento : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void suporteVesk_data()
    {
        QTest::addColumn<QVariant>("numero"); // invalid: no settings document
        QTest::addColumn<QString>("abre");    // empty: the error bar instead
        // The plus sign, brackets, blanks and hyphen go; the country code 55 stays at the front.
        QTest::newRow("formatted number") << QVariant(QStringLiteral("+55 (11) 98765-4321")) << QStringLiteral("5511987654321");
        QTest::newRow("no digits") << QVariant(QStringLiteral("(--)")) << QString();
        QTest::newRow("no document") << QVariant() << QString();
    }

    void suporteVesk()
    {
        QFETCH(QVariant, numero);
        QFETCH(QString, abre);
        test::Fixture f;
        Backend &b = test::backendDeServicos(f, {{QStringLiteral("click_to_chat_url"), QStringLiteral("https://chat.example/")}});
        test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        // An invalid variant skips the write, so configuracoes/suporte does not exist in that row.
        if (numero.isValid())
            test::await(b.adminDb().doc(QStringLiteral("configuracoes/suporte")).set({{QStringLiteral("whatsapp"), numero}}));
        const AppLocalizations &l = AppLocalizations::lookup(u"en", u"US");
        const int pagina = f.app->navigator()->pushNamed(QStringLiteral("/dashboard"));

        test::await(WhatsAppHelper::acionarSuporteVesk(*f.app, pagina, l));
        const QList<QUrl> abertos = f.device().fakeLauncher()->opened;
        if (abre.isEmpty()) {
            QVERIFY(abertos.isEmpty());
            QCOMPARE(f.app->messages()->text(), l.helpCenterWhatsAppError());
            QCOMPARE(f.app->messages()->color(), QColor(0xFFFF5252));
            return;
        }
        QCOMPARE(abertos.size(), 1);
        // Compared fully encoded, because the message is percent-encoded in the query and a
        // decoded form would hide a missing escape.
        QCOMPARE(abertos.first().toString(QUrl::FullyEncoded),
                 QStringLiteral("https://chat.example/") + abre + QStringLiteral("?text=")
                     + QString::fromLatin1(QUrl::toPercentEncoding(l.helpCenterWhatsAppMessage())));
        QVERIFY(f.app->messages()->history().isEmpty());
    }

    void compartilhar()
    {
        test::Fixture f;
        FakeShare &share = *f.device().fakeShare();
        // Blanks only: nothing opens, nothing is said.
        QCOMPARE(test::await(ShareHelper::compartilharTexto(*f.app, QStringLiteral("Nota"), QStringLiteral("falhou"), QStringLiteral("  \n "))),
                 std::nullopt);
        QVERIFY(share.texts.isEmpty());
        // The text is shared without its outer blanks, and the share result comes back inside the
        // optional; nullopt is kept for blank text and for failure.
        QCOMPARE(test::await(ShareHelper::compartilharTexto(*f.app, QStringLiteral("Nota"), QStringLiteral("falhou"), QStringLiteral(" Laje "))),
                 std::optional(Share::Result::CopiedToClipboard));
        QCOMPARE(share.texts, QStringList{QStringLiteral("Laje")});
        QVERIFY(f.app->messages()->history().isEmpty());

        // The fake now reports a failure, which must become nullopt plus an error bar with the
        // caller's own text.
        share.result = Share::Result::Failed;
        QCOMPARE(test::await(ShareHelper::compartilharArquivos(*f.app, {QStringLiteral("/tmp/a.pdf")}, QStringLiteral("falhou"), QString())),
                 std::nullopt);
        QCOMPARE(f.app->messages()->text(), QStringLiteral("falhou"));
        QCOMPARE(f.app->messages()->kind(), MessageBarService::Error);
    }

    void origemSegura_data()
    {
        using R = std::optional<QRectF>;
        QTest::addColumn<QRectF>("janela");
        QTest::addColumn<R>("componente");
        QTest::addColumn<QRectF>("origem");
        const QRectF janela(0, 0, 800, 600);
        QTest::newRow("inside") << janela << R(QRectF(100, 100, 50, 20)) << QRectF(100, 100, 50, 20);
        // The corner stays and the size is cut to end one unit inside the window: 800 - 780 - 1 =
        // 19 wide, 600 - 590 - 1 = 9 high.
        QTest::newRow("partly outside") << janela << R(QRectF(780, 590, 50, 50)) << QRectF(780, 590, 19, 9);
        // Without a component rectangle the anchor is a 1 by 1 square at the window's centre: 800
        // / 2 = 400, 600 / 2 = 300.
        QTest::newRow("not laid out") << janela << R() << QRectF(400, 300, 1, 1);
        // x = 900 lies beyond the width of 800, so nothing overlaps and the centre is used again.
        QTest::newRow("outside") << janela << R(QRectF(900, 0, 10, 10)) << QRectF(400, 300, 1, 1);
        QTest::newRow("no window") << QRectF(0, 0, 1, 1) << R(QRectF(0, 0, 1, 1)) << QRectF(0, 0, 1, 1);
    }

    void origemSegura()
    {
        QFETCH(QRectF, janela);
        QFETCH(std::optional<QRectF>, componente);
        QFETCH(QRectF, origem);
        QCOMPARE(ShareHelper::origemSegura(janela, componente), origem);
    }

    void alertaDeLogoutOffline()
    {
        test::Fixture f;
        QVERIFY(test::await(ConnectivityService::isOnline(*f.app->connectivity())));
        f.app->connectivity()->setForcedOffline(true);
        QVERIFY(!test::await(ConnectivityService::isOnline(*f.app->connectivity())));
        // Started without waiting for its end: the task finishes when the dialog closes, and the
        // dialog is closed further down, so awaiting it here would block the test.
        auto alerta = test::iniciar(ConnectivityService::mostrarAlertaBloqueioLogout(*f.app->dialogs()));
        QCOMPARE(f.app->dialogs()->entries().front().source, ConnectivityService::alertaBloqueioLogout());
        QVERIFY(!alerta.done());
        f.app->dialogs()->close(f.app->dialogs()->topId());
        // The task resumes through the event loop, hence the retrying check.
        QTRY_VERIFY(alerta.done());
    }
};

QTEST_GUILESS_MAIN(TestCompartilhamento)
#include "tst_compartilhamento.moc"
