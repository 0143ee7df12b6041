// The cost estimate screen's export: an empty name asks for it (orange, back to the top) and
// opens no dialog; a written file shows the green note; a cancelled dialog shows nothing.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "device/Device.h"
#include "device/FilePicker.h"
#include "device/UrlLauncher.h"
#include "l10n/AppLocalizations.h"
#include "screens/calculadoras/EstimativaCustosState.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

// One test covers the number reading alone, without an app; the other takes a single state through
// three exports in a row, each building on the fields and messages left by the one before.
class TestEstimativaCustos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void total()
    {
        // The comma is read as the decimal mark. Unreadable and negative text both give 0, so a
        // caller cannot tell them from a typed 0.
        QCOMPARE(EstimativaCustosState::numero(QStringLiteral("120,5")), 120.5);
        QCOMPARE(EstimativaCustosState::numero(QStringLiteral("abc")), 0.0);
        QCOMPARE(EstimativaCustosState::numero(QStringLiteral("-3")), 0.0);
        QCOMPARE(EstimativaCustosState::estados().size(), 27);
    }

    void exportar()
    {
        Fixture f;
        backendDeServicos(f);
        Navigator *nav = f.app->navigator();
        nav->push(moduleUrl(u"screens/calculadoras/EstimativaCustosTela.qml"));
        EstimativaCustosState s;
        s.setApp(f.app.get());
        s.setPageId(nav->topId());
        const AppLocalizations &t = s.catalogue();
        FakeFilePicker *picker = f.device().fakePicker();

        // No name: the notice, back to the top, no dialog.
        QSignalSpy topo(&s, &EstimativaCustosState::rolarParaTopo);
        // Three blanks count as no name, so the check is not only for an empty string.
        s.setNome(QStringLiteral("   "));
        emTempoVirtual(f.clock, s.exportar());
        QCOMPARE(topo.size(), 1);
        QCOMPARE(f.app->messages()->current().kind, MessageBarService::Orange);
        QCOMPARE(f.app->messages()->current().text, t.proposalErrFillName());
        // The picker has recorded no suggested name yet, which shows that no dialog was opened.
        // This holds only before the next export fills it.
        QVERIFY(picker->lastSuggestedName().isEmpty());

        // Cancelled: no note.
        const qsizetype mensagens = f.app->messages()->history().size();
        s.setNome(QStringLiteral("Casa Azul"));
        s.setArea(QStringLiteral("100"));
        s.setCustoM2(QStringLiteral("2500,5"));
        // An empty list of paths stands for a cancelled dialog.
        picker->enqueue({});
        emTempoVirtual(f.clock, s.exportar());
        // The suggested name is built from the typed one, with the blank turned into an
        // underscore.
        QCOMPARE(picker->lastSuggestedName(), QStringLiteral("Estimativa_CUB_Casa_Azul.pdf"));
        QCOMPARE(picker->lastTitle(), QStringLiteral("Salvar Arquivo"));
        // The history is compared by size, since the orange notice from the first step is still in
        // it.
        QCOMPARE(f.app->messages()->history().size(), mensagens);
        QVERIFY(!s.exportando());

        // Written: the file, opened, and the green note.
        const QString destino = f.dir.filePath(QStringLiteral("estimativa.pdf"));
        // The same fields are exported again, this time with a path in the fixture's own
        // directory.
        picker->enqueue({destino});
        emTempoVirtual(f.clock, s.exportar());
        QFile arquivo(destino);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        // The leading bytes identify a PDF, so an empty or partly started file does not pass.
        QVERIFY(arquivo.readAll().startsWith("%PDF"));
        QCOMPARE(f.device().fakeLauncher()->opened.last(), QUrl::fromLocalFile(destino));
        QCOMPARE(f.app->messages()->current().kind, MessageBarService::Success);
        QCOMPARE(f.app->messages()->current().text, t.proposalSuccessPdf());
    }
};

QTEST_MAIN(TestEstimativaCustos)
#include "tst_estimativa_custos.moc"
