// Work a member did offline on a project they were removed from meanwhile, against a team server
// in this process (the real rules): when the member is back online the server refuses the daily
// report and its photo; the report leaves the member's live list before that list ends, the
// refusal names the work in words (what, which day, which project) although the copy no longer
// holds the project, and the photo ends in the list of refusals with its copy kept until
// dismissed. While they wait, the report's photos count on the sync card.

#include "ServicesTestSupport.h"

#include "backend/docdb/SyncEngine.h"
#include "l10n/AppLocalizations.h"
#include "domain/diarios/Rdo.h"
#include "shell/MessageBarService.h"
#include "shell/PendingReportSync.h"
#include "shell/SyncStatusService.h"

#include <QFile>
#include <QImage>

using namespace vindral;
using test::await;

namespace {

const QString kObra = QStringLiteral("obras/o1");
const QString kMembro = QStringLiteral("membro@obra.com");

QString fotoDoCanteiro(const QString &pasta)
{
    QImage imagem(640, 480, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    return test::writeFile(pasta + QStringLiteral("/canteiro.jpg"), test::encodedImage(imagem, "JPEG", 90));
}

} // namespace

class TestSyncRefusals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void memberRemovedWhileOffline()
    {
        test::Fixture f;
        auto server = test::servidorDaEquipe(f);
        Backend &b = test::abrirRemoto(f, *server);
        const QString uid = await(b.auth().createUserWithEmailAndPassword(kMembro, test::SenhaTeste)).uid;
        await(server->adminDb().doc(kObra).set(
            {{QStringLiteral("usuario_id"), QStringLiteral("dono")},
             {QStringLiteral("uid"), QStringLiteral("dono")},
             {QStringLiteral("nome"), QStringLiteral("Edifício Ipê")},
             {QStringLiteral("membros"),
              QVariantList{QVariantMap{{"uid", uid}, {"email", kMembro}, {"funcao", "Equipe (Operacional)"}}}}}));
        // The member has the project open: its document in the copy, its reports followed live.
        QCOMPARE(test::emTempoVirtual(f.clock, b.db().doc(kObra).get()).get(QStringLiteral("nome")),
                 QVariant(QStringLiteral("Edifício Ipê")));
        QObject tela;
        QList<QStringList> vistos;
        std::optional<BackendError> erro;
        auto listener = b.db()
                            .collection(Rdo::colecao(QStringLiteral("o1")))
                            .orderBy(QStringLiteral("data"), docdb::Direction::Descending)
                            .limit(10)
                            .addSnapshotListener(
                                &tela,
                                [&](const docdb::QuerySnapshot &snap) {
                                    QStringList ids;
                                    for (const auto &d : snap.docs())
                                        ids << d.id();
                                    vistos << ids;
                                },
                                [&](const BackendError &e) { erro = e; });
        QTRY_COMPARE(vistos.size(), 1);

        // Offline: a report with a photo, kept here.
        Connectivity &rede = *f.app->device().connectivity;
        rede.setForcedOffline(true);
        PendingReportSync &relatorios = f.app->pendingReports();
        relatorios.iniciar();
        const QDate dia(2026, 1, 15);
        const QString copia = relatorios.guardarArquivo(fotoDoCanteiro(f.dir.path()));
        await(b.db().doc(Rdo::colecao(QStringLiteral("o1")) + QStringLiteral("/d1"))
                  .set({{QStringLiteral("data"), QDateTime(dia, QTime(12, 0), Qt::UTC)},
                        {QStringLiteral("atividades"), QStringLiteral("Concretagem")},
                        {QStringLiteral("fotos"), QVariantList{FotoRdo::pendente(copia, f.clock.now()).toStored()}}}));
        PendingReportSync::Entrada entrada;
        entrada.obraId = QStringLiteral("o1");
        entrada.rdoId = QStringLiteral("d1");
        entrada.dia = dia;
        entrada.fotos = {copia};
        relatorios.agendar(entrada);
        QTRY_COMPARE(vistos.last(), QStringList{QStringLiteral("d1")});
        SyncStatusService &status = *f.app->syncStatus();
        QCOMPARE(status.pendingWrites(), 1);
        QCOMPARE(status.pendingUploads(), 1);
        QVERIFY(status.isVisible());

        // The owner removes the member; the member comes back online.
        await(server->adminDb().doc(kObra).update({{QStringLiteral("membros"), QVariantList()}}));
        rede.setForcedOffline(false);
        QVERIFY(test::emTempoVirtual(f.clock, b.sync()->waitForPendingWrites(60000)));
        test::emTempoVirtual(f.clock, relatorios.sincronizar());
        QTRY_VERIFY(erro.has_value());

        // Undone here, and shown undone before the list ended.
        QStringList historia;
        for (const QStringList &v : vistos)
            historia << QLatin1Char('[') + v.join(u',') + QLatin1Char(']');
        QVERIFY2(!vistos.last().contains(QStringLiteral("d1")), qPrintable(historia.join(u' ')));
        QCOMPARE(erro->code(), QStringLiteral("permission-denied"));
        QVERIFY(!await(b.db().doc(Rdo::colecao(QStringLiteral("o1")) + QStringLiteral("/d1")).get(docdb::Source::Cache)).exists());

        // Both refusals named in words; the photo's job ended, its copy kept.
        const AppLocalizations &l = AppLocalizations::lookup(u"pt", u"BR");
        QTRY_COMPARE(status.refusedCount(), 2);
        QCOMPARE(status.pendingWrites(), 0);
        QCOMPARE(status.pendingUploads(), 0);
        QStringList nomes;
        for (const SyncRefusal &r : status.refused())
            nomes << r.what;
        QCOMPARE(nomes, (QStringList{l.syncWorkInProject(l.syncWorkOfDay(l.syncWorkReport(), QStringLiteral("15/01/2026")),
                                                         QStringLiteral("Edifício Ipê")),
                                     l.syncWorkInProject(l.syncWorkOfDay(l.syncWorkReportFiles(), QStringLiteral("15/01/2026")),
                                                         QStringLiteral("Edifício Ipê"))}));
        QVERIFY(relatorios.pendentes().isEmpty());
        QVERIFY(QFile::exists(copia));
        QCOMPARE(f.app->messages()->current().kind, MessageBarService::Error);

        // A later run does not send it again; dismissing it deletes the copy.
        test::emTempoVirtual(f.clock, relatorios.sincronizar());
        QCOMPARE(status.refusedCount(), 2);
        status.dismissAll();
        QCOMPARE(status.refusedCount(), 0);
        QVERIFY(!QFile::exists(copia));
        QVERIFY(!status.isVisible());
        listener.remove();
    }
};

QTEST_MAIN(TestSyncRefusals)
#include "tst_sync_refusals.moc"
