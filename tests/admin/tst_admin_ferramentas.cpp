// The console's unit-cost editor: how a typed price is read (the Brazilian form, a lone point as
// the decimal mark, refusals), the sixteen standards of a state with the built-in values, a
// price saved through its row (the button enabled only after a change, the stored value shown
// after saving), a refused price or a refused caller storing nothing, and the view in both
// themes.

#include "AdminTestSupport.h"

#include "backend/docdb/Database.h"
#include "screens/admin/modules/tools/ToolsViewState.h"
#include "shell/MessageBarService.h"
#include "support/Scene.h"
#include "theme/ThemeService.h"

#include <QTest>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

const QUrl kView = moduleUrl(u"screens/admin/modules/tools/ToolsView.qml");
const QString kR1Normal = QStringLiteral("Residência Médio Padrão (R1-N)");

struct Ferramentas
{
    explicit Ferramentas(const QString &email = kSuperAdmin)
        : c(email)
    {
        pagina = c.f.app->navigator()->push(kConsole);
    }
    void abrir(QSize tamanho = QSize(1100, 768))
    {
        cena = Scene::load(kView, {{"pageId", pagina}}, tamanho);
        if (cena->root())
            estado = cena->root()->property("estado").value<ToolsViewState *>();
        QVERIFY(estado);
        QVERIFY(QTest::qWaitFor([&] { return !estado->carregando() && estado->valor(QStringLiteral("GI")) > 0; }, 20000));
        QCOMPARE(estado->linhas()->rowCount(), 16);
        cena->settle();
    }
    QVariant precoGuardado(const QString &uf, const QString &chave)
    {
        return await(c.b->adminDb().doc(QStringLiteral("tabela_cub/") + uf).get()).data().value(QStringLiteral("valores")).toMap().value(chave);
    }
    QString ultimaMensagem() const
    {
        return c.f.app->messages()->history().isEmpty() ? QString() : c.f.app->messages()->history().last().text;
    }
    MessageBarService::Kind ultimoTipo() const { return c.f.app->messages()->history().last().kind; }
    // Types into a row's field and presses its save button.
    void salvar(const QString &rotulo, const QString &texto)
    {
        QQuickItem *campo = cena->find(rotulo);
        QVERIFY(campo);
        campo->setProperty("text", QString());
        QVERIFY(cena->typeInto(campo, texto));
        QQuickItem *botao = cena->find(QStringLiteral("Salvar: ") + rotulo);
        QVERIFY(botao && botao->isEnabled());
        QVERIFY(cena->click(botao));
        cena->settle();
        QVERIFY(!botao->isEnabled());
    }

    Console c;
    int pagina = 0;
    std::unique_ptr<Scene> cena;
    ToolsViewState *estado = nullptr;
};

} // namespace

class TestAdminFerramentas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void lerValor_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("valor");
        QTest::newRow("Brazilian form") << "3.600,50" << QVariant(3600.5);
        QTest::newRow("whole number") << "3600" << QVariant(3600.0);
        QTest::newRow("thousands only") << "3.600" << QVariant(3600.0);
        QTest::newRow("millions") << "1.234.567,8" << QVariant(1234567.8);
        QTest::newRow("a lone point as the decimal mark") << "12.5" << QVariant(12.5);
        QTest::newRow("a point and two decimals") << "3600.50" << QVariant(3600.5);
        QTest::newRow("comma only") << "12,5" << QVariant(12.5);
        QTest::newRow("zero") << "0" << QVariant(0.0);
        QTest::newRow("blanks around") << " 3.565,00 " << QVariant(3565.0);
        QTest::newRow("empty") << "" << QVariant();
        QTest::newRow("letters") << "abc" << QVariant();
        QTest::newRow("negative") << "-5" << QVariant();
        QTest::newRow("exponent") << "1e3" << QVariant();
        QTest::newRow("infinity") << "inf" << QVariant();
        QTest::newRow("not a number") << "nan" << QVariant();
        QTest::newRow("two commas") << "1,2,3" << QVariant();
    }

    void lerValor()
    {
        QFETCH(QString, texto);
        QFETCH(QVariant, valor);
        const std::optional<double> lido = ToolsViewState::lerValor(texto);
        QCOMPARE(lido.has_value(), valor.isValid());
        if (lido)
            QCOMPARE(*lido, valor.toDouble());
    }

    // "SP" first, sixteen rows in the standards' order; a state without a document shows the
    // built-in values (SP's scaled by 1.15); the view loads without warnings in both themes.
    void abreComSaoPaulo_data()
    {
        QTest::addColumn<bool>("escuro");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void abreComSaoPaulo()
    {
        QFETCH(bool, escuro);
        Ferramentas t;
        t.c.f.app->theme()->setThemeMode(escuro ? ThemeService::Dark : ThemeService::Light);
        t.abrir();
        QCOMPARE(t.estado->uf(), QStringLiteral("SP"));
        QCOMPARE(t.estado->valor(QStringLiteral("R1_NORMAL")), 3100 * 1.15);
        QVERIFY(t.cena->findText(QStringLiteral("Galpão Industrial (GI)")));
        QCOMPARE(t.cena->find(kR1Normal)->property("text").toString(), QStringLiteral("3.565,00"));
        QVERIFY(!t.cena->find(QStringLiteral("Salvar: ") + kR1Normal)->isEnabled());
        VERIFY_SCENE_NAMED(*t.cena);
        VERIFY_SCENE_QUIET(*t.cena);
    }

    // A price saved through its row: stored in the state's document, shown in the row's format,
    // the button off again; a state chosen afterwards shows its own values.
    void salvarPreco()
    {
        Ferramentas t;
        t.abrir();
        t.salvar(kR1Normal, QStringLiteral("3.600,50"));
        QVERIFY(QTest::qWaitFor([&] { return t.ultimaMensagem() == QStringLiteral("Atualizado com sucesso!"); }, 20000));
        QCOMPARE(t.ultimoTipo(), MessageBarService::Success);
        QCOMPARE(t.precoGuardado("SP", "R1_NORMAL").toDouble(), 3600.5);
        QCOMPARE(t.estado->valor(QStringLiteral("R1_NORMAL")), 3600.5);
        QTRY_COMPARE(t.cena->find(kR1Normal)->property("text").toString(), QStringLiteral("3.600,50"));

        t.estado->selecionarUf(QStringLiteral("RJ"));
        QVERIFY(QTest::qWaitFor([&] { return !t.estado->carregando() && t.estado->valor(QStringLiteral("R1_NORMAL")) == 3100; }, 20000));
        QCOMPARE(t.estado->indiceUf(), ToolsViewState::ufs().indexOf(QStringLiteral("RJ")));
        VERIFY_SCENE_QUIET(*t.cena);
    }

    // A price that is no number, or negative, is refused with nothing stored; so is any price
    // of someone who is not the super administrator, with the backend's refusal shown.
    void recusas_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("letters") << kSuperAdmin << "abc" << "Valor inválido";
        QTest::newRow("negative") << kSuperAdmin << "-10" << "Valor inválido";
        QTest::newRow("a manager") << "gestor@obra.test" << "4000" << "Erro ao salvar: ";
    }

    void recusas()
    {
        QFETCH(QString, email);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        Ferramentas t(email);
        t.abrir();
        t.salvar(kR1Normal, texto);
        QVERIFY(QTest::qWaitFor([&] { return t.ultimaMensagem().startsWith(mensagem); }, 20000));
        QCOMPARE(t.ultimoTipo(), MessageBarService::Error);
        QVERIFY(!t.precoGuardado("SP", "R1_NORMAL").isValid());
        QCOMPARE(t.estado->valor(QStringLiteral("R1_NORMAL")), 3100 * 1.15);
        // The typed text stays, its button off until it is edited again.
        QCOMPARE(t.cena->find(kR1Normal)->property("text").toString(), texto);
    }
};

QTEST_MAIN(TestAdminFerramentas)
#include "tst_admin_ferramentas.moc"
