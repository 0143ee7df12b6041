// The incident screens' decisions: the form's members, visibility lock, stored description and
// recipient rule, and a failed start that keeps everything; the card's badge and colours; the
// detail's status, texts and viewer arrows; the list's client lock following the project live.

#include "ServicesTestSupport.h"
#include "support/Scene.h"

#include "app_router/RootObjects.h"
#include "widgets/DocumentListModel.h"
#include "core/ModuleFiles.h"

#include "domain/obras/Obra.h"
#include "l10n/AppLocalizations.h"
#include "screens/ocorrencias/ModalNovaOcorrenciaState.h"
#include "screens/ocorrencias/OcorrenciaController.h"
#include "screens/ocorrencias/OcorrenciaDetalhesState.h"
#include "screens/ocorrencias/OcorrenciaLogic.h"
#include "screens/ocorrencias/OcorrenciasMasterState.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// An incident as the list hands it to its detail page.
OcorrenciaVista vista(const QString &id, const QVariantMap &dados)
{
    return {OcorrenciaModel::fromDocument(id, dados, QDateTime(QDate(2026, 3, 2), QTime(9, 0)))};
}

QVariantMap membro(const QString &email, const QString &funcao, const QString &nome = {})
{
    QVariantMap m{{"email", email}, {"funcao", funcao}};
    if (!nome.isEmpty())
        m.insert("nome", nome);
    return m;
}

QStringList resumo(const QList<MembroOferecido> &membros)
{
    QStringList out;
    for (const MembroOferecido &m : membros)
        out << m.id + "|" + m.nome + (m.autor ? "|autor" : "") + (m.cliente ? "|cliente" : "");
    return out;
}

} // namespace

class TestOcorrenciasTelas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The members as offered: one per address (the first wins, case folded), names from the
    // address when absent, clients by `papel` or by label, the author marked.
    void membros()
    {
        const QVariantMap obra{{"membros", QVariantList{membro("Ana@Obra.com", "Engenheiro (Admin)"), membro("ana@obra.com", "Equipe (RDO)", "Outra"),
                                                        membro("b@obra.com", "Equipe (RDO)"), membro("eu@obra.com", "Engenheiro (Admin)", "Eu"),
                                                        QVariantMap{{"email", "c@obra.com"}, {"papel", "cliente"}},
                                                        membro("d@obra.com", "Cliente (Visualizador)", "Dona"), QVariant("x"),
                                                        membro("", "Equipe (RDO)", "Sem e-mail")}}};
        QCOMPARE(resumo(ModalNovaOcorrenciaState::membrosDaObra(Obra::fromDocument("o1", obra), " EU@obra.com")),
                 QStringList({"ana@obra.com|Ana", "b@obra.com|b", "eu@obra.com|Eu|autor", "c@obra.com|c|cliente", "d@obra.com|Dona|cliente"}));
        QVERIFY(ModalNovaOcorrenciaState::membrosDaObra(Obra(), "eu@obra.com").isEmpty());
    }

    // The visibility switch's lock by the user's entry.
    void trava_data()
    {
        QTest::addColumn<QVariantMap>("entrada");
        QTest::addColumn<bool>("dono");
        QTest::addColumn<bool>("travada");
        QTest::newRow("Equipe (RDO)") << membro("eu@obra.com", "Equipe (RDO)") << false << true;
        QTest::newRow("papel colaborador") << QVariantMap{{"email", "eu@obra.com"}, {"papel", "colaborador"}} << false << true;
        QTest::newRow("Engenheiro (Admin)") << membro("eu@obra.com", "Engenheiro (Admin)") << false << false;
        QTest::newRow("Equipe gestora") << membro("eu@obra.com", "Equipe (Gestor)") << false << false;
        QTest::newRow("by uid, team") << QVariantMap{{"uid", "eu"}, {"funcao_exibicao", "Equipe (RDO)"}} << false << true;
        QTest::newRow("no entry") << membro("outro@obra.com", "Equipe (RDO)") << false << false;
        QTest::newRow("owner with a team entry") << membro("eu@obra.com", "Equipe (RDO)") << true << false;
    }
    void trava()
    {
        QFETCH(QVariantMap, entrada);
        QFETCH(bool, dono);
        QFETCH(bool, travada);
        const QVariantMap obra{{"usuario_id", dono ? "eu" : "outro"}, {"membros", QVariantList{entrada}}};
        QCOMPARE(ModalNovaOcorrenciaState::travaVisibilidade(Obra::fromDocument("o1", obra), "eu", "Eu@obra.com "), travada);
    }

    // The stored description in the form's language.
    void descricao()
    {
        QCOMPARE(OcorrenciaLogic::descricaoArmazenada(AppLocalizations::lookup(u"pt", u"BR"), "Alta", "  Cano  "),
                 QStringLiteral("Nível de Prioridade: Alta\n\nCano"));
        QCOMPARE(OcorrenciaLogic::descricaoArmazenada(AppLocalizations::lookup(u"en", u"US"), "Baixa", "Pipe"),
                 QStringLiteral("Priority Level: Low\n\nPipe"));
        QCOMPARE(OcorrenciaLogic::descricaoArmazenada(AppLocalizations::lookup(u"en", u"US"), "??", "Pipe"),
                 QStringLiteral("Priority Level: Medium\n\nPipe"));
    }

    // The card's badge and clean text; a description written by the form has none.
    void badge_data()
    {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("limpa");
        QTest::addColumn<QRgb>("cor");
        QTest::newRow("[Alta] text") << "[Alta] Cano rompido" << "Alta" << "Cano rompido" << QRgb(0xFFF44336);
        QTest::newRow("[low] text") << "[low] x" << "low" << "x" << QRgb(0xFF4CAF50);
        QTest::newRow("[Média]") << "[Média]" << "Média" << "" << QRgb(0xFFFF9800);
        QTest::newRow("a second line") << "[Alta] Cano\nrompido" << "" << "[Alta] Cano\nrompido" << QRgb(0xFF9E9E9E);
        QTest::newRow("form's description") << "Nível de Prioridade: Alta\n\nCano" << "" << "Nível de Prioridade: Alta\n\nCano" << QRgb(0xFF9E9E9E);
        QTest::newRow("[Urgente] text") << "[Urgente] x" << "Urgente" << "x" << QRgb(0xFF9E9E9E);
    }
    void badge()
    {
        QFETCH(QString, descricao);
        QFETCH(QString, badge);
        QFETCH(QString, limpa);
        QFETCH(QRgb, cor);
        const DescricaoOcorrencia p = OcorrenciaLogic::parseDescricao(descricao);
        QCOMPARE(p.badge, badge);
        QCOMPARE(p.descLimpa, limpa);
        QCOMPARE(OcorrenciaLogic::corBadge(badge).rgba(), cor);
    }

    void coresDeStatus()
    {
        QCOMPARE(OcorrenciaLogic::corStatus("Aberta", false).rgba(), QRgb(0xFFFF5252));
        QCOMPARE(OcorrenciaLogic::corStatus("Em Análise", false).rgba(), QRgb(0xFFFFAB40));
        QCOMPARE(OcorrenciaLogic::corStatus("Resolvida", true).rgba(), QRgb(0xFF66BB6A));
        QCOMPARE(OcorrenciaLogic::corStatus("Fechada", false).rgba(), QRgb(0xFF388E3C));
        QCOMPARE(OcorrenciaLogic::corStatus("aberta", false).rgba(), QRgb(0xFF448AFF));
    }

    // The viewer: counter and arrows by photo, count and width.
    void visor_data()
    {
        QTest::addColumn<int>("indice");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("largura");
        QTest::addColumn<QString>("esperado"); // counter|previous|next
        QTest::newRow("last of three, wide") << 2 << 3 << 1024 << "3 / 3|y|-";
        QTest::newRow("first of three, wide") << 0 << 3 << 1024 << "1 / 3|-|y";
        QTest::newRow("middle, 600 wide") << 1 << 3 << 600 << "2 / 3|-|-";
        QTest::newRow("one photo") << 0 << 1 << 1024 << "|-|-";
    }
    void visor()
    {
        QFETCH(int, indice);
        QFETCH(int, total);
        QFETCH(int, largura);
        QFETCH(QString, esperado);
        const VisaoGaleria v = OcorrenciaLogic::visaoGaleria(indice, total, largura);
        QCOMPARE(v.contador + "|" + (v.anterior ? "y" : "-") + "|" + (v.proxima ? "y" : "-"), esperado);
    }

    // The detail: open in any letter case; resolution texts by default; the panel for staff only;
    // an empty resolution refused under the field; a resolution of an incident the controller
    // no longer holds refused with the red message, the screen kept.
    void detalhe()
    {
        Fixture f;
        OcorrenciaDetalhesState d;
        d.setApp(f.app.get());
        d.setOcorrencia(vista("i1", {{"status", "ABERTA"}, {"descricao", "[Alta] Cano"}, {"obra_id", "o1"}}));
        QVERIFY(d.aberta());
        QVERIFY(d.mostraPainel());
        QCOMPARE(d.descricaoExibida(), QStringLiteral("Alta\n\nCano"));
        d.setIsCliente(true);
        QVERIFY(!d.mostraPainel());
        d.setOcorrencia(vista("i2", {{"status", "Em Análise"}, {"resolucao_descricao", QVariant::fromValue(nullptr)}}));
        QVERIFY(!d.aberta());
        QCOMPARE(d.resolvidoPor(), d.catalogue().occDefaultTeam());
        QCOMPARE(d.solucao(), d.catalogue().occDetailNoDescription());
        QVERIFY(d.fotosSolucao().isEmpty());

        d.setIsCliente(false);
        d.setOcorrencia(vista("sumiu", {{"status", "Aberta"}, {"obra_id", "o1"}}));
        OcorrenciaController c;
        c.setApp(f.app.get());
        d.setController(&c);
        QVERIFY(!await(d.executarResolver(QString())));
        QCOMPARE(d.erroResolucao(), d.catalogue().occDetailResolutionError());
        QVERIFY(!await(d.executarResolver(QStringLiteral("feito"))));
        QVERIFY(d.erroResolucao().isEmpty());
    }

    // The detail's texts reach a screen reader: its title, description and data rows.
    void detalheExpoeSeusTextos()
    {
        Fixture f;
        auto tela = Scene::load(moduleUrl(u"screens/ocorrencias/OcorrenciaDetalhesScreen.qml"),
                                {{"ocorrencia", QVariant::fromValue(vista("i1", {{"obra_id", "o1"}, {"status", "Aberta"},
                                                                                 {"titulo", "Vazamento na cozinha"}, {"descricao", "Cano rompido"},
                                                                                 {"categoria", "Hidráulica"}}))}},
                                QSize(900, 1200));
        QVERIFY2(tela->root(), qPrintable(tela->loadError()));
        QVERIFY(tela->waitFor(QStringLiteral("Vazamento na cozinha")));
        QVERIFY(tela->waitFor(QStringLiteral("Cano rompido")));
        QVERIFY(tela->waitFor(AppLocalizations::lookup(u"pt", u"BR").occDetailTitle().toUpper()));
        VERIFY_SCENE_QUIET(*tela);
    }

    // The form: an empty title or description is refused under its field; with other members
    // offered a recipient is required; a chosen file that is not an image is refused at once; a
    // start the controller refuses keeps every field and photo and shows the red message.
    void formulario()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString eu = entrarVerificado(b, "eu@obra.com").uid;
        await(b.adminDb().doc("obras/o1").set({{"usuario_id", eu}, {"membros", QVariantList{membro("rdo@obra.com", "Equipe (RDO)"),
                                                                                          membro("cli@obra.com", "Cliente (Visualizador)")}}}));
        OcorrenciaController c;
        c.setApp(f.app.get());
        ModalNovaOcorrenciaState s;
        // The chips follow the members, the visibility and the choices.
        QAbstractItemModelTester chips(s.modeloOferecidos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        s.setObraId("o1");
        s.setController(&c);
        s.setApp(f.app.get());
        // The list's page, under the sheet: the form's messages show while it is shown.
        s.setPageId(f.app->navigator()->push(moduleUrl(u"screens/ocorrencias/OcorrenciasMasterScreen.qml")));
        s.start();
        QTRY_VERIFY(!s.carregandoMembros());
        QCOMPARE(s.destinatarios(), QStringList({"rdo@obra.com"}));
        QCOMPARE(s.oferecidos().size(), 1);
        QVERIFY(s.exigeDestinatario());
        QTRY_VERIFY(s.travaConhecida());
        s.setVisibilidadeCliente(true);
        QCOMPARE(s.oferecidos().size(), 2);
        QCOMPARE(s.modeloOferecidos()->count(), 2);
        QCOMPARE(s.destinatarios(), QStringList({"rdo@obra.com"}));
        s.alternarMembro("cli@obra.com");
        s.setVisibilidadeCliente(false);
        QCOMPARE(s.destinatarios(), QStringList({"rdo@obra.com"}));

        QVERIFY(!await(s.executarSalvar(QString(), QStringLiteral("x"))));
        QCOMPARE(s.erroTitulo(), s.catalogue().occFormTitleError());
        s.alternarMembro("rdo@obra.com");
        QVERIFY(!await(s.executarSalvar(QStringLiteral("Porta"), QStringLiteral("x"))));
        QCOMPARE(s.erro(), s.catalogue().occFormNotifyRequired());
        s.alternarMembro("rdo@obra.com");
        QVERIFY(s.erro().isEmpty());

        // A chosen file that is not an image is left out at once, with its message; the images
        // chosen with it are kept.
        const QString texto = writeFile(f.dir.filePath("nota.jpg"), "texto");
        const QString foto = writeFile(f.dir.filePath("foto.jpg"), encodedImage(QImage(8, 8, QImage::Format_RGB32), "JPEG"));
        AppServices servicos = AppServices::fromApp(*f.app);
        servicos.pickImages = [texto, foto](int) -> QCoro::Task<QStringList> { co_return QStringList{texto, foto}; };
        s.setServices(servicos);
        await(s.executarEscolha(false));
        QCOMPARE(s.fotos(), QStringList({foto}));
        QCOMPARE(f.app->messages()->current().text, s.catalogue().rdoErrNotImage());

        // A start the controller refuses (nobody signed in any more): the red message, every
        // field and photo kept.
        await(b.auth().signOut());
        QVERIFY(!await(s.executarSalvar(QStringLiteral("Porta"), QStringLiteral("Emperrada"))));
        QCOMPARE(s.fotos(), QStringList({foto}));
        QCOMPARE(s.destinatarios(), QStringList({"rdo@obra.com"}));
        QCOMPARE(f.app->messages()->current().text, s.catalogue().occErrSave("Exception: " + s.catalogue().occMsgErrorServer()));
        QVERIFY(c.trabalhosPendentes().isEmpty());
    }

    // The screens as drawn: the list's bar keeps the back button, the badge and the title
    // together on the left; in the hub the list is as tall as its cards; the form offers the tile that adds photos even with none picked, opening the source sheet, and
    // names the visibility switch once (its title beside it, no text of its own).
    void cenas()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString eu = entrarVerificado(b, "eu@obra.com").uid;
        await(b.adminDb().doc("obras/o1").set({{"usuario_id", eu}, {"nome", "Casa"},
                                               {"membros", QVariantList{membro("rdo@obra.com", "Equipe (RDO)")}}}));
        OcorrenciaController c;
        c.setApp(f.app.get());
        RootObjects raiz(&c, nullptr);
        RootObjects::setCurrent(&raiz);
        const auto fim = qScopeGuard([] { RootObjects::setCurrent(nullptr); });

        auto lista = Scene::load(moduleUrl(u"screens/ocorrencias/OcorrenciasMasterScreen.qml"), {{"obraId", "o1"}}, QSize(1200, 700));
        QVERIFY2(lista->root(), qPrintable(lista->loadError()));
        QQuickItem *titulo = lista->waitFor(QStringLiteral("ocorrenciasTitulo"));
        QVERIFY(titulo);
        QVERIFY(lista->waitFor(QStringLiteral("semOcorrencias")));
        QVERIFY2(lista->sceneRect(titulo).left() < 200, qPrintable(QString::number(lista->sceneRect(titulo).left())));
        VERIFY_SCENE_NAMED(*lista);
        VERIFY_SCENE_QUIET(*lista);

        // In the hub: as tall as its cards, the button under the last one (not over it).
        for (int i = 0; i < 3; ++i)
            await(b.adminDb().doc(QStringLiteral("obras/o1/ocorrencias/i%1").arg(i))
                      .set({{"obra_id", "o1"}, {"titulo", QStringLiteral("Porta %1").arg(i)}, {"status", "Aberta"},
                            {"descricao", "x"}, {"autor_id", eu}, {"data_abertura", QDateTime::currentDateTimeUtc()}}));
        auto aba = Scene::load(moduleUrl(u"screens/ocorrencias/OcorrenciasMasterScreen.qml"), {{"obraId", "o1"}, {"embedded", true}},
                               QSize(900, 900));
        QVERIFY2(aba->root(), qPrintable(aba->loadError()));
        QQuickItem *ultimo = aba->waitFor(QStringLiteral("ocorrencia_i0"));
        QVERIFY(ultimo);
        QVERIFY(!aba->find(QStringLiteral("ocorrenciasTitulo")));
        const QRectF botao = aba->sceneRect(aba->waitFor(QStringLiteral("novaOcorrencia")));
        QVERIFY2(botao.top() >= aba->sceneRect(ultimo).bottom(), qPrintable(QString::number(botao.top())));
        QVERIFY(aba->root()->property("implicitHeight").toReal() >= aba->sceneRect(ultimo).bottom());
        VERIFY_SCENE_QUIET(*aba);

        auto form = Scene::load(moduleUrl(u"screens/ocorrencias/ModalNovaOcorrencia.qml"), {{"obraId", "o1"}}, QSize(700, 1000));
        QVERIFY2(form->root(), qPrintable(form->loadError()));
        QVERIFY(form->waitFor(QStringLiteral("membro_rdo@obra.com")));
        QVERIFY(form->waitFor(QStringLiteral("adicionarFoto"), 3000));
        // The tile opens the photo source sheet (its title, camera, gallery); an entry closes it.
        QVERIFY(form->click(QStringLiteral("adicionarFoto")));
        QVERIFY(form->waitForText(QStringLiteral("Escolher Origem")));
        QVERIFY(form->waitFor(QStringLiteral("fotoCamera")));
        VERIFY_SCENE_NAMED(*form);
        QVERIFY(form->click(QStringLiteral("fotoGaleria")));
        QVERIFY(form->waitGone(QStringLiteral("fotoGaleria")));
        const QString rotulo = QStringLiteral("Visível para o Cliente");
        const auto comRotulo = form->findAll([&](QQuickItem *i) { return i->property("text").toString() == rotulo; });
        QCOMPARE(comRotulo.size(), 1);
        VERIFY_SCENE_NAMED(*form);

        // A submit with both fields empty marks both; each message goes once its field is filled,
        // the other stays until its own field is.
        QVERIFY(form->click(QStringLiteral("registrarOcorrencia")));
        QQuickItem *erroTitulo = form->waitFor(QStringLiteral("erroTituloOcorrencia"));
        QQuickItem *erroDescricao = form->waitFor(QStringLiteral("erroDescricaoOcorrencia"));
        QTRY_VERIFY(form->isShown(erroTitulo) && form->isShown(erroDescricao));
        QVERIFY(form->typeInto(form->waitFor(QStringLiteral("campoTituloOcorrencia")), QStringLiteral("Porta")));
        QTRY_VERIFY(!form->isShown(erroTitulo));
        QVERIFY(form->isShown(erroDescricao));
        QVERIFY(form->typeInto(form->waitFor(QStringLiteral("campoDescricaoOcorrencia")), QStringLiteral("Emperrada")));
        QTRY_VERIFY(!form->isShown(erroDescricao));
        VERIFY_SCENE_QUIET(*form);
    }

    // A list window taller than its first page goes on to the next pages by itself, so that
    // incidents beyond the tenth are reached in a portrait window with nothing to scroll.
    void listaAltaCarregaTudo()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString eu = entrarVerificado(b, "eu@obra.com").uid;
        await(b.adminDb().doc("obras/o1").set({{"usuario_id", eu}, {"nome", "Casa"}}));
        const QDateTime primeiro(QDate(2026, 1, 2), QTime(9, 0), Qt::UTC);
        for (int i = 0; i < 14; ++i)
            await(b.adminDb().doc(QStringLiteral("obras/o1/ocorrencias/i%1").arg(i, 2, 10, QLatin1Char('0')))
                      .set({{"obra_id", "o1"}, {"titulo", QStringLiteral("Porta %1").arg(i)}, {"status", "Aberta"},
                            {"descricao", "x"}, {"autor_id", eu}, {"data_abertura", primeiro.addDays(i)}}));
        OcorrenciaController c;
        QAbstractItemModelTester paginas(c.ocorrencias(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        c.setApp(f.app.get());
        RootObjects raiz(&c, nullptr);
        RootObjects::setCurrent(&raiz);
        const auto fim = qScopeGuard([] { RootObjects::setCurrent(nullptr); });
        auto lista = Scene::load(moduleUrl(u"screens/ocorrencias/OcorrenciasMasterScreen.qml"), {{"obraId", "o1"}}, QSize(1200, 1700));
        QVERIFY2(lista->root(), qPrintable(lista->loadError()));
        QVERIFY(lista->waitFor(QStringLiteral("ocorrencia_i13")));
        // The pause after a page runs on the application's clock.
        QTRY_VERIFY_WITH_TIMEOUT((f.clock.advance(100), lista->find(QStringLiteral("ocorrencia_i00")) != nullptr), 30000);
        QCOMPARE(c.ocorrencias()->count(), 14);
        VERIFY_SCENE_QUIET(*lista);
    }

    // The client lock follows the project while the list is open; staff are never locked.
    void travaDoCliente()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        entrarVerificado(b, "cli@obra.com");
        await(b.adminDb().doc("obras/o1").set({{"usuario_id", "dono"}, {"membros", QVariantList{membro("cli@obra.com", "Cliente (Visualizador)")}}}));
        OcorrenciasMasterState s;
        s.setObraId("o1");
        s.setIsCliente(true);
        s.setApp(f.app.get());
        s.start();
        QVERIFY(s.travado());
        await(b.adminDb().doc("obras/o1").update({{"config_cliente_cria_ocorrencia", true}}));
        QTRY_VERIFY(!s.travado());
        await(b.adminDb().doc("obras/o1").update({{"config_cliente_cria_ocorrencia", false}}));
        QTRY_VERIFY(s.travado());
        s.setIsCliente(false);
        QVERIFY(!s.travado());
    }
};

QTEST_MAIN(TestOcorrenciasTelas)
#include "tst_ocorrencias_telas.moc"
