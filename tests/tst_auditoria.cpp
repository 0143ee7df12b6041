// The audit trail: the record of an action with its user, project, public IP address, platform and
// month, the IP lookup's fallback on failure and after 3 seconds, nothing when signed out, and
// records that only their own user writes and nobody changes.

#include "ServicesTestSupport.h"

#include "core/VirtualClock.h"
#include "backend/LocalServer.h"
#include "domain/conta/LogsConsumoDigitalRepository.h"
#include "shell/AuditoriaService.h"

#include <QTest>

using namespace vindral;

namespace {

// A stand-in for the public IP service on the loopback: answers with `status` and `corpo`, or
// keeps the request waiting `atrasoMs` of virtual time first.
struct ServicoDeIp
{
    // The handler keeps a reference to `clock` but copies of the other values, so the clock must
    // outlive the server. The tests get this by declaring the Fixture before the ServicoDeIp, as
    // locals are destroyed in reverse order.
    ServicoDeIp(VirtualClock &clock, int status, QByteArray corpo, qint64 atrasoMs = 0)
    {
        servidor.route("GET", QStringLiteral("/"), [&clock, status, corpo, atrasoMs](HttpRequest) -> QCoro::Task<HttpResponse> {
            // With a delay, the reply leaves only once the test has moved the virtual clock that
            // far; real time passing does not release it.
            if (atrasoMs > 0)
                co_await sleepFor(clock, atrasoMs);
            co_return HttpResponse::bytes(corpo, "text/plain", status);
        });
        servidor.start(QStringLiteral("127.0.0.1"), 0);
    }
    QString url() const { return servidor.baseUrl().toString() + QLatin1Char('/'); }
    LocalServer servidor;
};

// Reads through adminDb() rather than the signed-in user's db(), so it can also be called while
// nobody is signed in, as the last test does.
QList<docdb::DocumentSnapshot> registros(Backend &b)
{
    return test::await(b.adminDb().collection(QStringLiteral("logs_consumo_digital")).get()).docs();
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus `_data`. Every test builds its own Fixture, so none depends on the order.
class TestAuditoria : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One month with two digits and one with a single digit: March must give "3/2025", not
    // "03/2025". Noon in mid-month stays in the same month after toUTC(), whatever the machine's
    // time zone.
    void registroCompleto_data()
    {
        QTest::addColumn<QDateTime>("agora");
        QTest::addColumn<QString>("mesAno");
        QTest::newRow("December") << QDateTime(QDate(2025, 12, 15), QTime(12, 0)) << QStringLiteral("12/2025");
        QTest::newRow("March") << QDateTime(QDate(2025, 3, 14), QTime(12, 0)) << QStringLiteral("3/2025");
    }

    void registroCompleto()
    {
        QFETCH(QDateTime, agora);
        QFETCH(QString, mesAno);
        test::Fixture f;
        f.clock.setNow(agora.toUTC());
        // The spaces and the newline around the address are deliberate: the record and the log
        // line below must hold it trimmed.
        ServicoDeIp ip(f.clock, 200, "  203.0.113.7\n");
        Backend &b = test::backendDeServicos(f, {{QStringLiteral("public_ip_service_url"), ip.url()}});
        const AuthUser u = test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        test::await(b.adminDb().doc(QStringLiteral("obras/o1")).set({{QStringLiteral("usuario_id"), u.uid}}));
        test::Registro registro;

        // The stand-in answers at once, in real time; the lookup's 3 s are on the virtual clock,
        // which stands still meanwhile, so a busy machine's slow loopback cannot outlast them.
        test::await(f.app->auditoria().registrarDownload(QStringLiteral("PDF do diário 15/01"), QStringLiteral("rdo_15_01.pdf"),
                                                         QStringLiteral("o1"), QStringLiteral("download_rdo_pdf")));

        const QList<docdb::DocumentSnapshot> docs = registros(b);
        // QCOMPARE leaves the test on failure, so first() is never reached with an empty list.
        QCOMPARE(docs.size(), 1);
        const QVariantMap r = docs.first().data();
        QCOMPARE(r.value(QStringLiteral("usuario_uid")).toString(), u.uid);
        QCOMPARE(r.value(QStringLiteral("usuario_email")).toString(), QStringLiteral("gestor@obra.com"));
        QCOMPARE(r.value(QStringLiteral("obra_id")).toString(), QStringLiteral("o1"));
        QCOMPARE(r.value(QStringLiteral("tipo_acao")).toString(), QStringLiteral("download_rdo_pdf"));
        QCOMPARE(r.value(QStringLiteral("arquivo")).toString(), QStringLiteral("rdo_15_01.pdf"));
        QCOMPARE(r.value(QStringLiteral("detalhe")).toString(), QStringLiteral("PDF do diário 15/01"));
        QCOMPARE(r.value(QStringLiteral("ip_address")).toString(), QStringLiteral("203.0.113.7"));
        QCOMPARE(r.value(QStringLiteral("plataforma")).toString(), QStringLiteral("WINDOWS"));
        QCOMPARE(r.value(QStringLiteral("data_hora")).typeId(), QMetaType::QDateTime);
        // Compared as a QVariant because toBool() would also give false for a missing field.
        QCOMPARE(r.value(QStringLiteral("is_web")), QVariant(false));
        QCOMPARE(r.value(QStringLiteral("mes_ano")).toString(), mesAno);
        QCOMPARE(registro.contar(QStringLiteral("🔒 [AUDITORIA FORENSE] Ação registrada. IP: 203.0.113.7 | Ação: download_rdo_pdf")), 1);
    }

    void ipDesconhecido_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("atrasoMs");
        QTest::newRow("refused by the service") << 503 << qint64(0);
        QTest::newRow("no answer within 3 s") << 200 << qint64(60000);
    }

    void ipDesconhecido()
    {
        QFETCH(int, status);
        QFETCH(qint64, atrasoMs);
        test::Fixture f;
        ServicoDeIp ip(f.clock, status, "198.51.100.1", atrasoMs);
        Backend &b = test::backendDeServicos(f, {{QStringLiteral("public_ip_service_url"), ip.url()}});
        test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        AuditoriaService &auditoria = f.app->auditoria();

        // Started without waiting: in the delayed row the action can finish only after the clock
        // is advanced below, so awaiting it here would block.
        auto registro = test::iniciar(auditoria.registrarAcao(QStringLiteral("Relatório"), QStringLiteral("Sistema Global"),
                                                              QStringLiteral("Geração de Relatório (PDF)")));
        if (atrasoMs > 0) {
            // The lookup waits its 3 s and not a moment more.
            f.clock.advance(AuditoriaService::PrazoIpMs - 1);
            QVERIFY(!registro.done());
            f.clock.advance(1);
        }
        // The 503 reply comes over a real socket, so the event loop has to run before the action
        // can finish.
        QTRY_VERIFY(registro.done());
        const QList<docdb::DocumentSnapshot> docs = registros(b);
        QCOMPARE(docs.size(), 1);
        QCOMPARE(docs.first().get(QStringLiteral("ip_address")).toString(), QStringLiteral("IP Restrito/Desconhecido"));
        QCOMPARE(docs.first().get(QStringLiteral("arquivo")).toString(), QString());
        f.clock.advance(atrasoMs); // lets the stand-in answer the abandoned request
    }

    void soOProprioUsuarioEscreve()
    {
        test::Fixture f;
        Backend &b = test::backendDeServicos(f);
        // Signed out: nothing is written.
        test::await(f.app->auditoria().registrarAcao(QStringLiteral("d"), QStringLiteral("o1"), QStringLiteral("t")));
        QVERIFY(registros(b).isEmpty());

        const AuthUser u = test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        // Builds records that differ only in their uid, so the refusal and the acceptance below
        // can come only from whose record it is.
        const auto registroDe = [](const QString &uid) {
            return records::encode(RegistroConsumo{uid, QString(), QStringLiteral("Sistema Global"), QStringLiteral("t"), QString(),
                                                   QStringLiteral("d"), AuditoriaService::IpDesconhecido, QStringLiteral("3/2025")});
        };
        QCOMPARE(test::failureCode(b.db().collection(QStringLiteral("logs_consumo_digital")).add(registroDe(QStringLiteral("outro")))),
                 QStringLiteral("permission-denied"));
        const docdb::DocumentReference proprio =
            test::await(b.db().collection(QStringLiteral("logs_consumo_digital")).add(registroDe(u.uid)));
        // Even the user who wrote the record can neither change it nor, below, delete it.
        QCOMPARE(test::failureCode(proprio.update({{QStringLiteral("tipo_acao"), QStringLiteral("outra")}})),
                 QStringLiteral("permission-denied"));
        QCOMPARE(test::failureCode(proprio.remove()), QStringLiteral("permission-denied"));
        // Reading it back shows that the record outlived the refused removal; a deleted one would
        // give an empty uid.
        QCOMPARE(test::await(proprio.get()).get(QStringLiteral("usuario_uid")).toString(), u.uid);
    }
};

// Runs on a QCoreApplication: the tests need an event loop for the loopback server, but no
// display.
QTEST_GUILESS_MAIN(TestAuditoria)
#include "tst_auditoria.moc"
