// The team screen in its first form: a collaborator as stored, one added through the form (and the
// form's refusals), the list followed live.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "domain/equipe/Colaborador.h"
#include "screens/equipe/EquipeHomeState.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "widgets/DocumentListModel.h"

#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

struct Tela
{
    Tela()
    {
        b = &backendDeServicos(f);
        uid = entrarVerificado(*b, QStringLiteral("gestor@obra.com")).uid;
        estado.setApp(f.app.get());
        estado.setPageId(f.app->navigator()->push(moduleUrl(u"screens/equipe/EquipeHomeScreen.qml")));
        estado.start();
    }

    QList<QVariantMap> guardados() const
    {
        QList<QVariantMap> out;
        for (const auto &d : await(b->adminDb().collection(Colaborador::colecao(uid)).get()).docs())
            out << d.data();
        return out;
    }

    Fixture f;
    Backend *b = nullptr;
    QString uid;
    EquipeHomeState estado;
};

} // namespace

class TestEquipe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A collaborator as stored, key by key: all twelve on every save, an absent optional field as
    // null, the pay basis and the bond by value name.
    void chavesDoColaborador_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QVariant>("valor");
        QTest::newRow("nome") << "nome" << QVariant("Ana");
        QTest::newRow("apelido") << "apelido" << QVariant::fromValue(nullptr);
        QTest::newRow("cpf") << "cpf" << QVariant("");
        QTest::newRow("chave_pix") << "chave_pix" << QVariant("ana@pix");
        QTest::newRow("cargo") << "cargo" << QVariant("Pedreira");
        QTest::newRow("tipo") << "tipo" << QVariant("porHora");
        QTest::newRow("vinculo") << "vinculo" << QVariant("carteiraAssinada");
        QTest::newRow("valor_padrao") << "valor_padrao" << QVariant(42.5);
        QTest::newRow("ativo") << "ativo" << QVariant(true);
        QTest::newRow("telefone") << "telefone" << QVariant::fromValue(nullptr);
        QTest::newRow("foto_url") << "foto_url" << QVariant::fromValue(nullptr);
        QTest::newRow("data_atualizacao") << "data_atualizacao" << QVariant("2025-03-04T14:05:06.007");
    }

    void chavesDoColaborador()
    {
        QFETCH(QString, chave);
        QFETCH(QVariant, valor);
        Colaborador c;
        c.nome = QStringLiteral("Ana");
        c.chavePix = QStringLiteral("ana@pix");
        c.cargo = QStringLiteral("Pedreira");
        c.tipo = TipoContrato::porHora;
        c.vinculo = TipoVinculo::carteiraAssinada;
        c.valorPadrao = 42.5;
        const QVariantMap d = c.toMap(QDateTime(QDate(2025, 3, 4), QTime(14, 5, 6, 7), Qt::LocalTime));
        QCOMPARE(d.size(), 12);
        QVERIFY(d.contains(chave));
        QCOMPARE(d.value(chave), valor);
    }

    // The form stores the collaborator under the signed-in manager's team and the list shows it.
    void adicionar()
    {
        Tela t;
        QVERIFY(emTempoVirtual(t.f.clock, t.estado.executarAdicao(QStringLiteral(" Ana "), QStringLiteral("Pedreira"), 1,
                                                                    QStringLiteral("150,5"))));
        const QList<QVariantMap> docs = t.guardados();
        QCOMPARE(docs.size(), qsizetype(1));
        QCOMPARE(docs.first().value("nome").toString(), QStringLiteral("Ana"));
        QCOMPARE(docs.first().value("tipo").toString(), QStringLiteral("mensal"));
        QCOMPARE(docs.first().value("valor_padrao").toDouble(), 150.5);
        QTRY_COMPARE(t.estado.colaboradoresParaTela()->count(), 1);
        QCOMPARE(t.estado.colaboradoresParaTela()->get(0).value("dados").toMap().value("cargo").toString(),
                 QStringLiteral("Pedreira"));
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cargo");
        QTest::addColumn<QString>("valor");
        QTest::newRow("no name") << "  " << "Pedreira" << "10";
        QTest::newRow("no role") << "Ana" << "" << "10";
        QTest::newRow("not a number") << "Ana" << "Pedreira" << "dez";
        QTest::newRow("negative") << "Ana" << "Pedreira" << "-1";
    }

    // A form missing a field, or with a rate that is not one, stores nothing and says so.
    void recusas()
    {
        QFETCH(QString, nome);
        QFETCH(QString, cargo);
        QFETCH(QString, valor);
        Tela t;
        QVERIFY(!emTempoVirtual(t.f.clock, t.estado.executarAdicao(nome, cargo, 0, valor)));
        QCOMPARE(t.f.app->messages()->current().kind, MessageBarService::Error);
        QVERIFY(t.guardados().isEmpty());
    }
};

QTEST_MAIN(TestEquipe)
#include "tst_equipe.moc"
