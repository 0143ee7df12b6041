// The hub as a user sees it, in a window with the application's page stack, dialog layer and
// message bar: the side menu beside the content from 900 wide and in a drawer below, the summary
// header's forms, every section reached from the menu, the action bar, and every dialog opened
// by its control (stage dialogs, unsaved changes, regression, client access, deletion, status,
// scope, cover), each shown and closed without a warning and with every control named.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "domain/obras/Obra.h"
#include "utils/CurrencyHelper.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/Scene.h"

#include <QQuickStyle>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kAna = QStringLiteral("ana@obra.com");

QVariantMap etapa(const QString &nome, double valor, double concluido)
{
    return {{QStringLiteral("nome"), nome}, {QStringLiteral("valor_orcado"), valor}, {QStringLiteral("concluido"), concluido}};
}

// A signed-in user, the project o1 of ana, and a window showing the application's layers.
struct Janela
{
    Janela(int largura, const QString &email = kAna, const QVariantMap &extra = {})
        : Janela(QSize(largura, 800), email, extra)
    {
    }
    Janela(QSize tamanho, const QString &email = kAna, const QVariantMap &extra = {})
    {
        const int largura = tamanho.width();
        b = &backendDeServicos(f, {{QStringLiteral("super_admin_email"), QStringLiteral("chefe@vindral.app")}});
        dono = entrarVerificado(*b, kAna);
        if (email != kAna)
            entrarVerificado(*b, email);
        doc = QVariantMap{{QStringLiteral("usuario_id"), dono.uid},
                          {QStringLiteral("nome"), QStringLiteral("Casa Azul")},
                          {QStringLiteral("cliente"), QStringLiteral("João")},
                          {QStringLiteral("valor_contrato"), 1000.0},
                          {QStringLiteral("progresso"), 0.46},
                          {QStringLiteral("area"), 120.0},
                          {QStringLiteral("detalhes_area"), QVariantList{QVariantMap{{"nome", "Térreo"}, {"m2", 120.0}}}},
                          {QStringLiteral("servicos_contratados"),
                           QVariantMap{{"scope_projects", QVariantList{"scope_proj_arch", "Drywall"}}}},
                          {QStringLiteral("status"), QStringLiteral("em_andamento")},
                          {QStringLiteral("etapas"), QVariantList{etapa("Fundação", 500, 60), etapa("Estrutura", 400, 40)}}};
        doc.insert(extra);
        await(b->adminDb().doc(QStringLiteral("obras/o1")).set(doc));
        cena = Scene::loadQml(QStringLiteral("import QtQuick\nimport Vindral\n"
                                             "Item { width: %1; height: %2\n"
                                             "  NavigatorView { objectName: \"pilha\"; anchors.fill: parent; navigator: App.navigator }\n"
                                             "  DialogLayer { host: App.dialogs }\n"
                                             "  MessageBar { service: App.messages }\n}\n")
                                  .arg(largura)
                                  .arg(tamanho.height())
                                  .toUtf8(),
                              {}, tamanho);
        f.app->navigator()->push(moduleUrl(u"screens/inicio/TelaIndisponivel.qml"));
        f.app->navigator()->push(moduleUrl(u"screens/obra_hub/ObraHubTela.qml"),
                                 {{QStringLiteral("obraId"), QStringLiteral("o1")},
                                  {QStringLiteral("dadosObra"), QVariant::fromValue(Obra::fromDocument(QStringLiteral("o1"), doc))}});
        hub = cena->waitFor(QStringLiteral("ObraSidebarMenu"));
        // The page has slid in before anything is clicked.
        QObject *pilha = cena->root()->findChild<QObject *>(QStringLiteral("pilha"));
        (void)QTest::qWaitFor([pilha] { return pilha && !pilha->property("busy").toBool(); });
        cena->settle();
    }

    QObject *estado() const
    {
        QQuickItem *tela = cena->waitFor(QStringLiteral("hubTitle"));
        for (QObject *o = tela; o; o = o->parent())
            if (QObject *e = o->property("estado").value<QObject *>())
                return e;
        return nullptr;
    }
    int dialogos() const { return int(f.app->dialogs()->entries().size()); }
    QString mensagem() const { return f.app->messages()->current().text; }
    const AppLocalizations &textos() const { return AppLocalizations::lookup(u"pt", u"BR"); }

    Fixture f;
    Backend *b = nullptr;
    AuthUser dono;
    QVariantMap doc;
    std::unique_ptr<Scene> cena;
    QQuickItem *hub = nullptr;
};

// The colour a button's label is drawn in.
QColor rotulo(QQuickItem *botao)
{
    return botao ? botao->property("contentItem").value<QObject *>()->property("color").value<QColor>() : QColor();
}

} // namespace

class TestObraHubTela : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void layouts_data()
    {
        QTest::addColumn<int>("largura");
        QTest::addColumn<bool>("gaveta");
        QTest::addColumn<bool>("cabecalhoLargo");
        QTest::newRow("899: drawer") << 899 << true << true;
        QTest::newRow("900: side by side") << 900 << false << false;
        QTest::newRow("1280: wide header") << 1280 << false << true;
        QTest::newRow("mobile 400") << 400 << true << false;
    }
    void layouts()
    {
        QFETCH(int, largura);
        QFETCH(bool, gaveta);
        QFETCH(bool, cabecalhoLargo);
        Janela j(largura);
        Scene &c = *j.cena;
        QVERIFY(c.waitFor(QStringLiteral("CronogramaView")));
        if (qEnvironmentVariableIsSet("HUB_SHOT"))
            c.saveShot(QStringLiteral("%1/hub_%2.png").arg(qEnvironmentVariable("HUB_SHOT")).arg(largura));
        QCOMPARE(c.find(QStringLiteral("abrirMenu")) != nullptr, gaveta);
        QCOMPARE(c.find(QStringLiteral("headerNome")) != nullptr, cabecalhoLargo);
        QCOMPARE(c.find(QStringLiteral("headerRecolhido")) != nullptr, !cabecalhoLargo);
        if (gaveta) {
            QVERIFY(c.click(QStringLiteral("abrirMenu")));
            QVERIFY(c.waitFor(QStringLiteral("menuSecao_1")));
            QTest::qWait(400); // the drawer's slide runs in real time
            if (qEnvironmentVariableIsSet("HUB_SHOT"))
                c.saveShot(QStringLiteral("%1/hub_gaveta_%2.png").arg(qEnvironmentVariable("HUB_SHOT")).arg(largura));
            QVERIFY(c.click(QStringLiteral("menuSecao_1")));
            QVERIFY(c.waitFor(QStringLiteral("DiariosView")));
            QVERIFY(c.waitGone(QStringLiteral("menuSecao_1")));
        } else {
            QVERIFY(c.click(QStringLiteral("menuSecao_1")));
            QVERIFY(c.waitFor(QStringLiteral("DiariosView")));
        }
        if (!cabecalhoLargo) {
            QVERIFY(c.click(QStringLiteral("headerExpandir")));
            QVERIFY(c.waitFor(QStringLiteral("headerRecolher")));
            QVERIFY(c.click(QStringLiteral("headerRecolher")));
            QVERIFY(c.waitFor(QStringLiteral("headerExpandir")));
        }
        VERIFY_SCENE_NAMED(c);
        VERIFY_SCENE_QUIET(c);
    }

    // The owner visits every section; the reports entry is the super administrator's alone and
    // the incidents are refused.
    void secoesDoDono()
    {
        Janela j(1280);
        Scene &c = *j.cena;
        QVERIFY(!c.find(QStringLiteral("menuSecao_9")));
        const QList<QPair<int, QString>> secoes{{1, "DiariosView"},   {2, "FinanceiroView"},      {3, "MembrosView"},
                                                {4, "ArquivosView"},  {5, "GaleriaView"},         {6, "AlmoxarifadoObraTab"},
                                                {7, "SuprimentosView"}, {10, "NotasView"},        {0, "CronogramaView"}};
        for (const auto &[indice, vista] : secoes) {
            QVERIFY(c.click(QStringLiteral("menuSecao_%1").arg(indice)));
            QVERIFY2(c.waitFor(vista), qPrintable(vista));
        }
        QVERIFY(c.click(QStringLiteral("menuSecao_8")));
        QTRY_COMPARE(j.mensagem(), j.textos().hubBlockDev());
        QVERIFY(c.find(QStringLiteral("CronogramaView")));
        VERIFY_SCENE_NAMED(c);
        VERIFY_SCENE_QUIET(c);
    }

    // The members section without members shows its whole empty state: the hub gives the
    // section its full height, so the texts and the invite button are not cut off below.
    void membrosVazioInteiro()
    {
        Janela j(1280);
        Scene &c = *j.cena;
        QVERIFY(c.click(QStringLiteral("menuSecao_3")));
        QQuickItem *vista = c.waitFor(QStringLiteral("MembrosView"));
        QVERIFY(vista);
        QQuickItem *vazio = c.waitFor(QStringLiteral("membersEmpty"));
        QVERIFY(vazio);
        QQuickItem *botao = vazio->findChild<QQuickItem *>(QStringLiteral("actionButton"));
        QVERIFY(botao && botao->isVisible());
        c.settle();
        QVERIFY2(c.sceneRect(botao).bottom() <= c.sceneRect(vista).bottom(),
                 qPrintable(QStringLiteral("button ends at %1, the section at %2")
                                .arg(c.sceneRect(botao).bottom())
                                .arg(c.sceneRect(vista).bottom())));
        QVERIFY(c.sceneRect(vazio).bottom() <= c.sceneRect(vista).bottom());
    }

    // The stage dialog keeps its actions within reach with many sub-stage rows: the rows scroll,
    // the cancel and add buttons stay inside the window.
    void dialogoDeEtapaComMuitasLinhas()
    {
        Janela j(1280);
        Scene &c = *j.cena;
        QVERIFY(c.click(QStringLiteral("barraAdicionar")));
        QVERIFY(c.click(c.waitFor(QStringLiteral("etapaMicro"))));
        for (int i = 0; i < 5; ++i) {
            QVERIFY(c.click(c.waitFor(QStringLiteral("etapaAddSub"))));
            QVERIFY(c.waitFor(QStringLiteral("subNome_%1").arg(i)));
        }
        c.settle();
        const QRectF janela(0, 0, 1280, 800);
        for (const QString &nome : {QStringLiteral("etapaCancelar"), QStringLiteral("etapaSalvar")}) {
            QQuickItem *botao = c.find(nome);
            QVERIFY2(botao, qPrintable(nome));
            QVERIFY2(janela.contains(c.sceneRect(botao)), qPrintable(nome));
        }
        // The last row is reached by scrolling the fields, above the actions.
        QQuickItem *ultima = c.find(QStringLiteral("subExcluir_4"));
        QVERIFY(c.scrollIntoView(ultima));
        QVERIFY(c.sceneRect(ultima).bottom() <= c.sceneRect(c.find(QStringLiteral("etapaCancelar"))).top());
        VERIFY_SCENE_NAMED(c);
    }

    // Stages through their dialogs, the save, the regression with its reason, and the unsaved
    // changes dialog on a section change.
    void etapasEDialogos()
    {
        Janela j(1280);
        Scene &c = *j.cena;
        QObject *estado = j.estado();
        QVERIFY(estado);
        QObject *cronograma = estado->property("cronograma").value<QObject *>();
        QVERIFY(cronograma);
        QVERIFY(!c.waitFor(QStringLiteral("barraSalvar"))->isEnabled());
        // Each card shows its own stage's figures.
        QVERIFY(c.waitFor(QStringLiteral("etapaMedido_1"))->property("rotulo").toString().endsWith(CurrencyHelper::formatarComLocale("pt_BR", 160)));
        QVERIFY(c.find(QStringLiteral("etapaMedido_0"))->property("rotulo").toString().endsWith(CurrencyHelper::formatarComLocale("pt_BR", 300)));

        // Details and edit, closed.
        QVERIFY(c.click(c.waitFor(QStringLiteral("etapaDetalhes_0"))));
        QVERIFY(c.click(QStringLiteral("detalhesFechar")));
        QTRY_COMPARE(j.dialogos(), 0);
        QVERIFY(c.click(QStringLiteral("etapaMenu_1")));
        // Every entry of the stage's menu shows its whole text.
        for (const char *entrada : {"etapaRelatorio_1", "etapaEditar_1", "etapaExcluir_1"}) {
            QQuickItem *item = c.waitFor(QLatin1String(entrada));
            QVERIFY(item);
            QVERIFY2(item->width() >= item->implicitWidth(), entrada);
        }
        QVERIFY(c.click(c.waitFor(QStringLiteral("etapaEditar_1"))));
        QVERIFY(c.waitFor(QStringLiteral("etapaNome")));
        VERIFY_SCENE_NAMED(c);
        QVERIFY(c.click(QStringLiteral("etapaCancelar")));
        QTRY_COMPARE(j.dialogos(), 0);

        // A new stage of 100 through the action bar.
        QVERIFY(c.click(QStringLiteral("barraAdicionar")));
        QVERIFY(c.typeInto(c.waitFor(QStringLiteral("etapaNome")), QStringLiteral("Telhado")));
        QVERIFY(c.typeInto(c.waitFor(QStringLiteral("etapaValor")), QStringLiteral("10000")));
        if (qEnvironmentVariableIsSet("HUB_SHOT"))
            c.saveShot(qEnvironmentVariable("HUB_SHOT") + QStringLiteral("/hub_nova_etapa.png"));
        QVERIFY(c.click(QStringLiteral("etapaSalvar")));
        QTRY_COMPARE(j.dialogos(), 0);
        QVERIFY(c.waitFor(QStringLiteral("etapa_2")));
        QTRY_VERIFY(c.find(QStringLiteral("barraSalvar"))->isEnabled());
        QVERIFY(c.click(QStringLiteral("barraSalvar")));
        QTRY_COMPARE(j.mensagem(), j.textos().hubSaveSuccess());
        QTRY_VERIFY(!c.find(QStringLiteral("barraSalvar"))->isEnabled());

        // The scroll-to-end button brings the last stage above the floating controls; deleting
        // it asks first.
        QVERIFY(c.click(QStringLiteral("rolarFinal")));
        QQuickItem *conteudo = c.find(QStringLiteral("hubConteudo"));
        QTRY_VERIFY(conteudo->property("contentY").toDouble() > 0
                    && qFuzzyCompare(conteudo->property("contentY").toDouble() + conteudo->height(),
                                     conteudo->property("contentHeight").toDouble()));
        QVERIFY(c.click(QStringLiteral("etapaMenu_2")));
        QVERIFY(c.click(c.waitFor(QStringLiteral("etapaExcluir_2"))));
        QVERIFY(c.click(QStringLiteral("exclusaoEtapaCancelar")));
        QTRY_COMPARE(j.dialogos(), 0);

        // A lower completion asks for the reason, recorded in the daily reports.
        QMetaObject::invokeMethod(cronograma, "alterarConclusao", Q_ARG(int, 0), Q_ARG(double, 0.0));
        QTRY_VERIFY(c.find(QStringLiteral("barraSalvar"))->isEnabled());
        QVERIFY(c.click(QStringLiteral("barraSalvar")));
        QVERIFY(c.typeInto(c.waitFor(QStringLiteral("regressoMotivo")), QStringLiteral("chuva forte")));
        VERIFY_SCENE_NAMED(c);
        // Filled in the primary colour with white text.
        QCOMPARE(rotulo(c.find(QStringLiteral("regressoConfirmar"))), QColor(Qt::white));
        QVERIFY(c.click(QStringLiteral("regressoConfirmar")));
        QTRY_COMPARE(await(j.b->adminDb().collection(QStringLiteral("obras/o1/diarios")).get()).size(), 1);
        QCOMPARE(await(j.b->adminDb().collection(QStringLiteral("obras/o1/diarios")).get()).docs().first().data().value("observacoes").toString(),
                 QStringLiteral("Motivo: chuva forte"));

        // The regression record shows in the daily reports.
        QVERIFY(c.click(QStringLiteral("menuSecao_1")));
        QVERIFY(c.waitFor(QStringLiteral("DiariosView")));
        if (qEnvironmentVariableIsSet("HUB_SHOT"))
            c.saveShot(qEnvironmentVariable("HUB_SHOT") + QStringLiteral("/hub_diarios.png"));
        QVERIFY(c.waitFor(QStringLiteral("diario_0")));

        // Unsaved edits and a section change: the dialog, discard.
        QVERIFY(c.click(QStringLiteral("menuSecao_0")));
        QVERIFY(c.waitFor(QStringLiteral("CronogramaView")));
        QMetaObject::invokeMethod(cronograma, "alterarConclusao", Q_ARG(int, 1), Q_ARG(double, 90.0));
        QVERIFY(c.click(QStringLiteral("menuSecao_5")));
        QVERIFY(c.waitFor(QStringLiteral("alteracoesDescartar")));
        VERIFY_SCENE_NAMED(c);
        QVERIFY(c.click(QStringLiteral("alteracoesDescartar")));
        QVERIFY(c.waitFor(QStringLiteral("GaleriaView")));
        VERIFY_SCENE_QUIET(c);
    }

    // The header's controls: the status sheet, the scope dialog, the action menu with the client
    // access settings and the deletion's confirmation.
    void cabecalhoEAcoes()
    {
        Janela j(1280);
        Scene &c = *j.cena;
        QVERIFY(c.click(QStringLiteral("statusBadge")));
        QTRY_COMPARE(j.dialogos(), 1);
        QCOMPARE(j.f.app->dialogs()->entries().back().kind, DialogHost::BottomSheet);
        QTRY_VERIFY(c.find(QStringLiteral("closeButton")) && c.popupOpen(c.find(QStringLiteral("closeButton"))));
        QVERIFY(c.click(QStringLiteral("closeButton")));
        QTRY_COMPARE(j.dialogos(), 0);
        c.settle();

        QVERIFY(c.click(QStringLiteral("chipEscopo")));
        QVERIFY(c.waitForText(QStringLiteral("Drywall")));
        QVERIFY(c.waitForText(QStringLiteral("Arquitetônico")));
        VERIFY_SCENE_NAMED(c);
        QVERIFY(c.click(QStringLiteral("escopoFechar")));
        QVERIFY(c.waitTextGone(QStringLiteral("Drywall")));

        QVERIFY(c.click(QStringLiteral("menuAcoes")));
        QVERIFY(c.click(QStringLiteral("menuAcessoCliente")));
        QVERIFY(c.waitFor(QStringLiteral("configSalvar")));
        VERIFY_SCENE_NAMED(c);
        QVERIFY(c.click(QStringLiteral("config_verFinanceiroCompleto")));
        QVERIFY(c.click(QStringLiteral("configSalvar")));
        QTRY_COMPARE(j.dialogos(), 0);
        QCOMPARE(await(j.b->adminDb().doc(QStringLiteral("obras/o1")).get()).data().value("permissao_financeiro_cliente").toString(),
                 QStringLiteral("completo"));

        QVERIFY(c.click(QStringLiteral("menuAcoes")));
        QVERIFY(c.click(QStringLiteral("menuExcluir")));
        QVERIFY(c.waitFor(QStringLiteral("exclusaoConfirmar")));
        VERIFY_SCENE_NAMED(c);
        // Filled red with white text.
        QCOMPARE(rotulo(c.find(QStringLiteral("exclusaoConfirmar"))), QColor(Qt::white));
        QVERIFY(c.click(QStringLiteral("exclusaoCancelar")));
        QTRY_COMPARE(j.dialogos(), 0);
        QVERIFY(await(j.b->adminDb().doc(QStringLiteral("obras/o1")).get()).exists());
        VERIFY_SCENE_QUIET(c);
    }

    // The purchases' register button floats in the window's corner at 1366x768, where the
    // section itself runs below the window's bottom edge.
    void registrarSuprimentoNaJanela()
    {
        Janela j(QSize(1366, 768));
        Scene &c = *j.cena;
        QVERIFY(c.click(QStringLiteral("menuSecao_7")));
        QVERIFY(c.waitFor(QStringLiteral("SuprimentosView")));
        QQuickItem *botao = c.waitFor(QStringLiteral("registrarSuprimento"));
        QVERIFY(botao && botao->isVisible());
        c.settle();
        const QRectF janela(0, 0, 1366, 768);
        QVERIFY2(janela.contains(c.sceneRect(botao)),
                 qPrintable(QStringLiteral("button at %1..%2").arg(c.sceneRect(botao).top()).arg(c.sceneRect(botao).bottom())));
        VERIFY_SCENE_QUIET(c);
    }

    // The client access dialog fits the window: the card stays inside it, the title and the save
    // button stay whole inside the card while the switches scroll between them, and a click at the
    // middle of the button saves the switches turned on.
    void acessoClienteCabeNaJanela_data()
    {
        QTest::addColumn<QSize>("tamanho");
        QTest::newRow("1440x900") << QSize(1440, 900);
        QTest::newRow("1024x640") << QSize(1024, 640);
        QTest::newRow("narrow 400x600") << QSize(400, 600);
    }
    void acessoClienteCabeNaJanela()
    {
        QFETCH(QSize, tamanho);
        Janela j(tamanho);
        Scene &c = *j.cena;
        QVERIFY(c.click(QStringLiteral("menuAcoes")));
        QVERIFY(c.click(QStringLiteral("menuAcessoCliente")));
        QQuickItem *salvar = c.waitFor(QStringLiteral("configSalvar"));
        QVERIFY(salvar);
        QTRY_VERIFY(c.popupOpen(salvar));
        c.settle();
        if (qEnvironmentVariableIsSet("HUB_SHOT"))
            c.saveShot(QStringLiteral("%1/acesso_cliente_%2x%3.png").arg(qEnvironmentVariable("HUB_SHOT")).arg(tamanho.width()).arg(tamanho.height()));
        const QRectF janela(QPointF(0, 0), QSizeF(tamanho));
        const QRectF cartao = c.sceneRect(c.find(QStringLiteral("configCartao")));
        QVERIFY2(janela.contains(cartao), qPrintable(QStringLiteral("card %1..%2").arg(cartao.top()).arg(cartao.bottom())));
        for (QQuickItem *item : {c.find(QStringLiteral("configTitulo")), salvar}) {
            QVERIFY(item);
            QVERIFY2(cartao.contains(c.sceneRect(item)),
                     qPrintable(QStringLiteral("%1 ends at %2, the card at %3")
                                    .arg(item->objectName())
                                    .arg(c.sceneRect(item).bottom())
                                    .arg(cartao.bottom())));
        }
        // The button's label is white on the primary colour.
        QCOMPARE(rotulo(salvar), QColor(Qt::white));
        // The last switch is reached by scrolling, above the button.
        QQuickItem *ultimo = c.find(QStringLiteral("config_permitirOcorrenciaCliente"));
        QVERIFY(c.scrollIntoView(ultimo));
        QVERIFY(c.sceneRect(ultimo).bottom() <= c.sceneRect(salvar).top());
        QVERIFY(c.click(QStringLiteral("config_verFinanceiroCompleto")));
        QVERIFY(c.click(QStringLiteral("config_podeBaixarPdfs")));
        c.clickAt(c.sceneRect(salvar).center());
        QTRY_COMPARE(j.dialogos(), 0);
        QTRY_COMPARE(j.mensagem(), j.textos().clientConfigSaveSuccess());
        const QVariantMap doc = await(j.b->adminDb().doc(QStringLiteral("obras/o1")).get()).data();
        QCOMPARE(doc.value("permissao_financeiro_cliente").toString(), QStringLiteral("completo"));
        QCOMPARE(doc.value("permissao_download_rdo").toBool(), true);
        VERIFY_SCENE_QUIET(c);
    }

    // The reports section's cards: equal cells of the section's width less its margins, in as
    // many columns as the window's width gives (4 above 1100, 3 above 800), each 0.9 as wide as
    // tall; also after the window grows under an open section.
    void secaoDeRelatorios_data()
    {
        QTest::addColumn<int>("largura");
        QTest::addColumn<int>("depois");
        QTest::addColumn<int>("colunas");
        QTest::newRow("1440: four columns") << 1440 << 0 << 4;
        QTest::newRow("1024: three columns") << 1024 << 0 << 3;
        QTest::newRow("900 grown to 1440") << 900 << 1440 << 4;
    }
    void secaoDeRelatorios()
    {
        QFETCH(int, largura);
        QFETCH(int, depois);
        QFETCH(int, colunas);
        Janela j(largura, QStringLiteral("chefe@vindral.app"));
        Scene &c = *j.cena;
        QVERIFY(c.click(QStringLiteral("menuSecao_9")));
        QVERIFY(c.waitFor(QStringLiteral("RelatoriosView")));
        QVERIFY(c.waitForText(j.textos().reportsBadgeGenerated(0)));
        c.settle();
        if (depois) {
            c.window()->resize(depois, 800);
            qobject_cast<QQuickItem *>(c.root())->setWidth(depois);
            c.settle();
        }
        const QRectF secao = c.sceneRect(c.find(QStringLiteral("RelatoriosView")));
        const qreal celula = (secao.width() - 40 - (colunas - 1) * 16) / colunas;
        const QList<const char *> nomes{"relatorio_geral", "relatorio_financeiro", "relatorio_fotos", "relatorio_rdos"};
        for (int i = 0; i < nomes.size(); ++i) {
            const QRectF r = c.sceneRect(c.find(QString::fromLatin1(nomes.at(i))));
            QVERIFY2(qAbs(r.width() - celula) < 1 && qAbs(r.height() - celula / 0.9) < 1, nomes.at(i));
            QVERIFY2(qAbs(r.left() - (secao.left() + 20 + (i % colunas) * (celula + 16))) < 1, nomes.at(i));
            QVERIFY2(r.right() <= secao.right() - 19, nomes.at(i));
        }
        VERIFY_SCENE_QUIET(c);
    }

    // The daily reports, fewer than a tall window holds, go on to their next pages by themselves
    // until every report is shown: there is nothing to scroll that would ask for them.
    void relatoriosCurtosCarregamTodos()
    {
        Janela j(QSize(1200, 1700));
        const QDateTime primeiro(QDate(2026, 1, 2), QTime(9, 0), Qt::UTC);
        for (int i = 0; i < 14; ++i)
            await(j.b->adminDb().doc(QStringLiteral("obras/o1/diarios/r%1").arg(i)).set({{"data", primeiro.addDays(i)}, {"clima", "Ensolarado"}}));
        Scene &c = *j.cena;
        QVERIFY(c.click(QStringLiteral("menuSecao_1")));
        QVERIFY(c.waitFor(QStringLiteral("diario_9")));
        QVERIFY(c.waitFor(QStringLiteral("diario_13")));
        VERIFY_SCENE_QUIET(c);
    }

    // A client: no action bar, the schedule restricted, finance refused, the header's actions
    // refused; the super administrator sees the reports section.
    void clienteEAdministrador()
    {
        {
            Janela j(1280, QStringLiteral("cli@obra.com"),
                     {{QStringLiteral("membros"), QVariantList{QVariantMap{{"email", "cli@obra.com"}, {"funcao", "Cliente (Visualizador)"}}}}});
            Scene &c = *j.cena;
            QVERIFY(c.waitForText(j.textos().hubAccessRestrictedSchedule()));
            QVERIFY(!c.find(QStringLiteral("barraAdicionar")));
            QVERIFY(c.click(QStringLiteral("menuSecao_2")));
            QTRY_COMPARE(j.mensagem(), j.textos().hubBlockFinanceClient());
            QVERIFY(c.click(QStringLiteral("menuAcoes")));
            QVERIFY(c.click(QStringLiteral("menuEditar")));
            QTRY_COMPARE(j.mensagem(), j.textos().hubBlockEditProject());
            QVERIFY(c.click(QStringLiteral("statusBadge")));
            QCOMPARE(j.dialogos(), 0);
            VERIFY_SCENE_QUIET(c);
        }
        {
            Janela j(1280, QStringLiteral("chefe@vindral.app"));
            Scene &c = *j.cena;
            QVERIFY(c.click(QStringLiteral("menuSecao_9")));
            QVERIFY(c.waitFor(QStringLiteral("RelatoriosView")));
            QVERIFY(c.waitForText(j.textos().reportsBadgeGenerated(0)));
            QVERIFY(c.click(QStringLiteral("relatorio_fotos")));
            QTRY_COMPARE(j.mensagem(), j.textos().reportsSnackDev(j.textos().reportsPhotoBookTitle()));
            // The general report is for those who run the project.
            QVERIFY(c.click(QStringLiteral("relatorio_geral")));
            QTRY_COMPARE(j.mensagem(), j.textos().hubBlockReportsTeam());
            VERIFY_SCENE_NAMED(c);
            VERIFY_SCENE_QUIET(c);
        }
    }
};

QTEST_MAIN(TestObraHubTela)
#include "tst_obra_hub_tela.moc"
