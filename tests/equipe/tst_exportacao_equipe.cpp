// The team export: the sheet's choices (active members ticked, inactive ones not, select all both
// ways, the fields' defaults kept across a language change, no member chosen refused with the
// message), and the report through the save dialog: written, cancelled, a failing write shown.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "screens/equipe/EquipeController.h"
#include "screens/equipe/ModalExportacaoEquipeState.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "widgets/DocumentListModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kDono = QStringLiteral("dono@obra.com");

struct Exportacao
{
    Exportacao()
    {
        b = &backendDeServicos(f);
        dono = entrarVerificado(*b, kDono).uid;
        const QString colecao = QStringLiteral("usuarios/") + dono + QStringLiteral("/equipe/");
        await(b->adminDb().doc(colecao + "c1").set({{"nome", "Ana"}, {"cargo", "Pedreira"}, {"cpf", "111"}, {"vinculo", "carteiraAssinada"},
                                                    {"chave_pix", "ana@pix"}}));
        await(b->adminDb().doc(colecao + "c2").set({{"nome", "Beto"}, {"cargo", "Servente"}, {"cpf", "222"}}));
        await(b->adminDb().doc(colecao + "c3").set({{"nome", "Caio"}, {"cargo", "Mestre"}, {"cpf", "333"}}));
        await(b->adminDb().doc(colecao + "c4").set({{"nome", "Duda"}, {"cargo", "Servente"}, {"ativo", false}}));
        f.app->navigator()->push(moduleUrl(u"widgets/PlaceholderScreen.qml"));
        equipe = std::make_unique<EquipeController>();
        equipe->setApp(f.app.get());
        equipe->setPageId(f.app->navigator()->push(moduleUrl(u"screens/equipe/EquipeHomeScreen.qml")));
        equipe->start();
        if (!QTest::qWaitFor([&] { return equipe->quantidade() == 3; }, 10000))
            qWarning("the team did not load");
    }

    std::unique_ptr<ModalExportacaoEquipeState> folha()
    {
        equipe->exportar();
        auto s = std::make_unique<ModalExportacaoEquipeState>();
        s->setApp(f.app.get());
        s->setDialogId(f.app->dialogs()->topId());
        s->setController(equipe.get());
        return s;
    }

    QStringList mensagens() const
    {
        QStringList out;
        for (const MessageBarService::Message &m : f.app->messages()->history())
            out.append(m.text);
        return out;
    }

    Fixture f;
    Backend *b = nullptr;
    QString dono;
    std::unique_ptr<EquipeController> equipe;
    QTemporaryDir pasta;
};

} // namespace

class TestExportacaoEquipe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three active members shown: all ticked, select all clears then ticks all; with the inactive
    // filter on, the inactive member is offered unticked and select all ticks it too.
    void escolhas_data()
    {
        QTest::addColumn<bool>("inativos");
        QTest::newRow("inactive filter off") << false;
        QTest::newRow("inactive filter on") << true;
    }
    void escolhas()
    {
        QFETCH(bool, inativos);
        Exportacao t;
        t.equipe->toggleMostrarInativos(inativos);
        auto s = t.folha();
        QVERIFY(t.f.app->dialogs()->entries().back().source.toString().endsWith(QLatin1String("ModalExportacaoEquipe.qml")));
        QCOMPARE(s->selecionados(), (QStringList{"c1", "c2", "c3"}));
        QCOMPARE(s->todosSelecionados(), !inativos);
        QCOMPARE(s->membrosParaTela()->count(), inativos ? 4 : 3);
        if (!inativos) {
            s->alternarTodos();
            QCOMPARE(s->quantidadeSelecionada(), 0);
        }
        s->alternarTodos();
        QCOMPARE(s->quantidadeSelecionada(), inativos ? 4 : 3);
        s->alternarSelecionado("c2");
        QCOMPARE(s->selecionados(), inativos ? (QStringList{"c1", "c3", "c4"}) : (QStringList{"c1", "c3"}));
        // The fields: name, tax document and job title by default; a language change keeps the choice.
        QCOMPARE(s->camposLigados(), (QList<int>{0, 1, 2}));
        s->alternarCampo(4, true);
        s->alternarCampo(1, false);
        Q_EMIT s->catalogueChanged();
        QCOMPARE(s->camposLigados(), (QList<int>{0, 2, 4}));
    }

    // No member chosen: the message, the sheet stays open, nothing is asked.
    void nenhumMembro()
    {
        Exportacao t;
        auto s = t.folha();
        s->alternarTodos();
        QVERIFY(!s->gerar());
        QCOMPARE(t.mensagens(), QStringList{AppLocalizations::lookup(u"pt", u"BR").teamExportErrSelectOne()});
        QVERIFY(t.f.app->dialogs()->isOpen(s->dialogId()));
    }

    // Generate: the sheet closes, the report asks where to save; written, cancelled, or a failing
    // write shown with the save failure's text.
    void relatorio_data()
    {
        QTest::addColumn<int>("resposta"); // 0 cancel, 1 written, 2 a folder that does not exist
        QTest::newRow("written") << 1;
        QTest::newRow("cancelled") << 0;
        QTest::newRow("write fails") << 2;
    }
    void relatorio()
    {
        QFETCH(int, resposta);
        Exportacao t;
        auto s = t.folha();
        const QString arquivo = resposta == 2 ? t.pasta.filePath(QStringLiteral("nao/existe/equipe.pdf"))
                                              : t.pasta.filePath(QStringLiteral("equipe.pdf"));
        if (resposta > 0)
            t.f.device().fakePicker()->enqueue({arquivo});
        QVERIFY(s->gerar());
        QTRY_VERIFY(!t.f.app->dialogs()->isOpen(s->dialogId()));
        QTRY_VERIFY(t.f.device().fakePicker()->lastSuggestedName().startsWith(QLatin1String("Equipe_Vindral_")));
        if (resposta == 1) {
            QTRY_VERIFY(QFile::exists(arquivo));
            QVERIFY(t.mensagens().isEmpty());
        } else if (resposta == 2) {
            QTRY_COMPARE(t.mensagens().size(), qsizetype(1));
            QVERIFY2(t.mensagens().first().startsWith(QStringLiteral("Erro ao salvar arquivo: ")), qPrintable(t.mensagens().first()));
        } else {
            QTest::qWait(50);
            QVERIFY(t.mensagens().isEmpty());
            QVERIFY(QDir(t.pasta.path()).entryList(QDir::Files).isEmpty());
        }
    }
};

QTEST_MAIN(TestExportacaoEquipe)
#include "tst_exportacao_equipe.moc"
