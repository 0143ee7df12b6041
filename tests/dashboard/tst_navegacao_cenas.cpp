// The home's navigation on screen, headless: the help centre with its forms, list and details,
// the side menus in their variants, the about screen, the tutorials with their module sheet, and
// the reminders screen with the notes list and the note form. Every control named, no warning.
//
// With VINDRAL_SHOTS set to a folder, the scenes leave pictures of themselves there.

#include "DashboardTestSupport.h"

#include "domain/notas/NotaModel.h"
#include "domain/conta/TicketSuporte.h"
#include "screens/dashboard/HelpSectionState.h"
#include "screens/dashboard/TicketsListState.h"
#include "screens/tutoriais/TutorialController.h"
#include "shell/DialogHost.h"
#include "support/Scene.h"
#include "widgets/SidebarMenuState.h"
#include "widgets/notas/NotasViewState.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickStyle>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// In a static build nothing else refers to the plugin's class, so the linker could drop it and the
// module's QML types would be unknown. This macro keeps it linked.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

// Does nothing unless pictures were asked for, so the scenes call it unconditionally. The name
// alone makes the file name, so two scenes must not share one.
void foto(const Scene &cena, const QString &nome)
{
    // An unset variable and an empty one both read as an empty string, and both mean no pictures.
    const QString pasta = qEnvironmentVariable("VINDRAL_SHOTS");
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    // The wait comes before the shot so that images still loading make it into the picture.
    cena.waitImagesLoaded();
    cena.saveShot(pasta + QLatin1Char('/') + nome + QStringLiteral(".png"));
}

// Returns the scene even when the load failed. Its root is then null and settling is skipped, so
// callers check root() before using the scene and can print loadError().
std::unique_ptr<Scene> abrir(const QUrl &url, const QVariantMap &props = {}, QSize tamanho = QSize(1280, 860))
{
    auto cena = Scene::load(url, props, tamanho);
    if (cena->root())
        cena->settle();
    return cena;
}

// The dialog the host shows on top, loaded in a scene of its own with the host's properties.
std::unique_ptr<Scene> dialogoNoTopo(Home &h, const QUrl &esperado)
{
    const auto &entradas = h.f.app->dialogs()->entries();
    // Null covers both no dialog at all and another dialog on top, so callers test the pointer
    // before they ask for root().
    if (entradas.empty() || entradas.back().source != esperado)
        return {};
    // A copy of the properties, so that the id added below does not end up in the host's own
    // entry.
    QVariantMap props = entradas.back().properties;
    // The id ties this separately loaded dialog to the host's entry: the scenes press a button
    // here and then wait for the host's list to empty.
    props.insert(QStringLiteral("dialogId"), entradas.back().id);
    return abrir(esperado, props, QSize(900, 860));
}

const QUrl kHome = moduleUrl(u"screens/dashboard/DashboardScreen.qml");

} // namespace

// Each method builds a Home first and then loads its scene. abrir() is not given the Home, yet the
// scene shows its data, so that order matters; it also means that the scenes are destroyed before
// the Home. A dialog opened by a click is found in the host's entries and loaded by
// dialogoNoTopo() in a second scene, while the first stays alive to show the result.
class TestNavegacaoCenas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The controls' style has to be chosen before any QML using Qt Quick Controls is loaded, and
    // initTestCase runs ahead of the other test functions.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // A ticket filed from the help centre shows in the list once the help section is made anew.
    void centralDeAjuda()
    {
        Home h;
        auto cena = abrir(kHome);
        // The loader's own error becomes the failure message; without it a broken QML file would
        // show only as a null root.
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QVERIFY(cena->click(QStringLiteral("menuHelp")));
        QVERIFY(cena->waitFor(QStringLiteral("helpCard_tutoriais")));
        // The Home starts without tickets, so the empty state must be visible, not just present in
        // the tree.
        QVERIFY(cena->isShown(cena->waitFor(QStringLiteral("ticketsEmpty"))));
        QVERIFY(cena->isShown(cena->find(QStringLiteral("helpFaq_0"))));
        foto(*cena, QStringLiteral("help_desktop"));
        VERIFY_SCENE_NAMED(*cena);

        QVERIFY(cena->click(QStringLiteral("helpCard_tecnico")));
        auto ticket = dialogoNoTopo(h, HelpSectionState::ticketUrl());
        QVERIFY(ticket && ticket->root());
        QVERIFY(ticket->waitForText(QStringLiteral("Relatar Problema Técnico")));
        // The text fields are found by their Portuguese label, the buttons by identifiers such as
        // ticketSubmit. Rewording a label in the form means changing the string here too.
        QVERIFY(ticket->typeInto(ticket->waitFor(QStringLiteral("Assunto principal")), QStringLiteral("Tela travou")));
        QVERIFY(ticket->typeInto(ticket->waitFor(QStringLiteral("Descreva a situação detalhadamente")), QStringLiteral("Ao abrir o RDO")));
        foto(*ticket, QStringLiteral("help_ticket"));
        VERIFY_SCENE_NAMED(*ticket);
        QVERIFY(ticket->click(QStringLiteral("ticketSubmit")));
        // Sending finishes some time after the click. The host's entry goes away then, but the
        // scene in `ticket` is owned here and can still be checked for warnings.
        QTRY_VERIFY(h.f.app->dialogs()->entries().empty());
        VERIFY_SCENE_QUIET(*ticket);

        // Going to the tools and back is what makes the help section anew.
        QVERIFY(cena->click(QStringLiteral("menuTools")));
        QVERIFY(cena->click(QStringLiteral("menuHelp")));
        QVERIFY(cena->waitForText(QStringLiteral("Tela travou")));
        // Rows are numbered from 0, and the ticket just filed is the only one.
        QVERIFY(cena->click(QStringLiteral("ticket_0")));
        auto detalhes = dialogoNoTopo(h, TicketsListState::detalhesUrl());
        QVERIFY(detalhes && detalhes->root());
        QVERIFY(detalhes->waitForText(QStringLiteral("Meu Chamado")));
        QVERIFY(detalhes->waitForText(QStringLiteral("Ao abrir o RDO")));
        VERIFY_SCENE_NAMED(*detalhes);
        // Nothing was pressed in the details scene to close it, so the host's entry is removed
        // here before the next card opens another dialog.
        h.f.app->dialogs()->closeAll();

        QVERIFY(cena->click(QStringLiteral("helpCard_sugestao")));
        auto sugestao = dialogoNoTopo(h, HelpSectionState::sugestaoUrl());
        QVERIFY(sugestao && sugestao->root());
        QVERIFY(sugestao->waitForText(QStringLiteral("Ajude-nos a melhorar o Vindral.")));
        VERIFY_SCENE_NAMED(*sugestao);
        VERIFY_SCENE_QUIET(*sugestao);
        h.f.app->dialogs()->closeAll();

        QVERIFY(cena->click(QStringLiteral("helpCard_tutoriais")));
        // Compared without retrying: the page must already be on the navigator when the click
        // returns. Only its address is checked here; the page itself is loaded in telas().
        QCOMPARE(h.f.app->navigator()->pages().back().source, HelpSectionState::tutoriaisUrl());
        VERIFY_SCENE_QUIET(*cena);
    }

    // The two widths lie on either side of the 1024 limit that menus() uses to tell the drawer
    // from the fixed menu, and each is run with and without the administrator.
    void menus_data()
    {
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<bool>("admin");
        QTest::newRow("desktop") << QSize(1280, 860) << false;
        QTest::newRow("desktop, administrator") << QSize(1280, 860) << true;
        QTest::newRow("mobile drawer") << QSize(420, 860) << false;
        QTest::newRow("mobile drawer, administrator") << QSize(420, 860) << true;
    }

    // The entries of both menus; the console only for the administrator; the about entry opens
    // the about screen.
    void menus()
    {
        QFETCH(QSize, tamanho);
        QFETCH(bool, admin);
        Home h(admin ? kAdmin : kAna);
        // The user's document is stored under the uid that Home signed in with, and awaited, so it
        // exists before the scene first reads it.
        await(h.b->adminDb().doc(QStringLiteral("usuarios/") + h.user.uid).set({{"nome", "Chefe"}}));
        auto cena = abrir(kHome, {}, tamanho);
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        // At 420 wide the menu sits behind a button and must be opened first; at 1280 this block
        // is skipped.
        if (tamanho.width() < 1024) {
            QVERIFY(cena->click(QStringLiteral("menuButton")));
            QVERIFY(cena->waitFor(QStringLiteral("menuProjects")));
            // The entries can be found before the drawer has finished opening, so the popup's
            // state is awaited before anything in it is checked or clicked.
            QTRY_VERIFY(cena->popupOpen(cena->find(QStringLiteral("menuProjects"))));
            QCOMPARE(cena->find(QStringLiteral("menuAdminTag")) != nullptr, admin);
        }
        for (const char *n : {"menuTools", "menuProjects", "menuTeam", "menuInventory", "menuHelp", "menuAbout", "menuLogout"})
            QVERIFY2(cena->isShown(cena->waitFor(QLatin1String(n))), n);
        // Retried because the administrator's entry may appear later than the rest of the menu.
        // Comparing with nullptr turns the lookup into a bool that matches the column.
        QTRY_COMPARE(cena->find(QStringLiteral("menuAdmin")) != nullptr, admin);
        // Four distinct names result: menu_1280, menu_1280_admin, menu_420 and menu_420_admin.
        foto(*cena, QStringLiteral("menu_%1%2").arg(tamanho.width()).arg(admin ? "_admin" : ""));
        VERIFY_SCENE_NAMED(*cena);
        QVERIFY(cena->click(QStringLiteral("menuAbout")));
        QCOMPARE(h.f.app->navigator()->pages().back().source, SidebarMenuState::aboutUrl());
        VERIFY_SCENE_QUIET(*cena);
    }

    // Each title is a text the opened screen must show. Qt Test stores a plain literal as a
    // QString, which is why that column has this type.
    void telas_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("about") << moduleUrl(u"screens/sobre_app_tela/SobreAppTela.qml") << "SOBRE O APP";
        QTest::newRow("tutorials") << moduleUrl(u"screens/tutoriais/TutorialScreen.qml") << "Tutoriais Rápidos";
        QTest::newRow("team") << SidebarMenuState::teamUrl() << "MINHA EQUIPE";
        QTest::newRow("tool store") << SidebarMenuState::toolStoreUrl() << "ALMOXARIFADO";
    }

    void telas()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, titulo);
        Home h;
        auto cena = abrir(url);
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QVERIFY(cena->waitForText(titulo));
        // baseName() cuts at the first dot, so SobreAppTela.qml gives the picture
        // SobreAppTela.png.
        foto(*cena, QFileInfo(url.path()).baseName());
        VERIFY_SCENE_NAMED(*cena);
        VERIFY_SCENE_QUIET(*cena);
    }

    // The about screen's questions open one by one, several at once.
    void perguntasDoSobre()
    {
        Home h;
        auto cena = abrir(moduleUrl(u"screens/sobre_app_tela/SobreAppTela.qml"), {}, QSize(799, 900));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        // The questions are clicked by their full text, so the wording here must match the screen
        // exactly.
        QVERIFY(cena->click(cena->waitFor(QStringLiteral("A aplicação consome muitos dados móveis?"))));
        QVERIFY(cena->click(cena->waitFor(QStringLiteral("Os meus dados e documentos estão seguros?"))));
        QVERIFY(cena->waitForText(QStringLiteral("Absolutamente. Os seus dados ficam guardados com segurança no servidor configurado para esta "
                                                 "instalação, com criptografia avançada. Apenas você e as pessoas que convidar têm acesso às "
                                                 "informações da obra.")));
        // Looked up without waiting, after the second answer is already open: the first answer
        // must still be there, which shows that opening one question does not close another.
        QVERIFY(cena->findText(QStringLiteral("Não! O Vindral é extremamente otimizado. Além disso, pode usar o Modo Offline na obra e deixar "
                                              "para sincronizar os dados e enviar as fotos apenas quando estiver ligado a uma rede Wi-Fi.")));
        foto(*cena, QStringLiteral("about_799"));
        VERIFY_SCENE_QUIET(*cena);
    }

    // The tutorials' module sheet chooses the module.
    void folhaDeModulos()
    {
        Home h;
        // The first tutorial has a link and the second has none. The list must offer a watch
        // button for row 0 and show "EM BREVE" for the other.
        await(h.b->adminDb().collection(QStringLiteral("tutoriais")).add(
            {{"modulo", "Primeiros Passos"}, {"ordem", qint64(1)}, {"titulo_pt", "Criar a primeira obra"}, {"link_pt", "https://v/1"}}));
        await(h.b->adminDb().collection(QStringLiteral("tutoriais")).add(
            {{"modulo", "Primeiros Passos"}, {"ordem", qint64(2)}, {"titulo_pt", "Convidar o cliente"}}));
        auto cena = abrir(moduleUrl(u"screens/tutoriais/TutorialScreen.qml"));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QVERIFY(cena->waitForText(QStringLiteral("Criar a primeira obra")));
        QVERIFY(cena->waitFor(QStringLiteral("tutorialWatch_0")));
        QVERIFY(cena->waitForText(QStringLiteral("EM BREVE")));
        foto(*cena, QStringLiteral("tutorials_list"));
        VERIFY_SCENE_NAMED(*cena);
        QVERIFY(cena->click(QStringLiteral("tutorialModuleSelector")));
        auto folha = dialogoNoTopo(h, TutorialController::seletorUrl());
        QVERIFY(folha && folha->root());
        // Indexes start at 0, so finding number 4 proves that the sheet lists at least five
        // modules.
        QVERIFY(folha->waitFor(QStringLiteral("tutorialModule_4")));
        VERIFY_SCENE_NAMED(*folha);
        QVERIFY(folha->click(QStringLiteral("tutorialModule_2")));
        // Index 2 is the module titled number 3. The sheet runs in a scene of its own, so the new
        // heading in `cena` shows that the choice reached the screen.
        QVERIFY(cena->waitForText(QStringLiteral("Módulo 3 - Financeiro")));
        // Both stored tutorials belong to "Primeiros Passos", so this module has nothing to list.
        QVERIFY(cena->waitFor(QStringLiteral("tutorialsEmpty")));
        VERIFY_SCENE_QUIET(*folha);
        VERIFY_SCENE_QUIET(*cena);
    }

    // Reminders: choose a project, write a restricted note with a reminder, see it listed.
    void lembretes()
    {
        Home h;
        // The member is stored twice: as a map with the role, and in the plain list of e-mails.
        // Both hold the same address.
        const QString id = h.criar(obra(h.user.uid, "Casa Verde", inicio(2025, 1, 1),
                                        {{Obra::Chave::membros, QVariantList{QVariantMap{{"email", "bia@obra.com"}, {"funcao", "Cliente (Visualizador)"}}}},
                                         {Obra::Chave::membrosEmails, QVariantList{"bia@obra.com"}}}));
        auto cena = abrir(moduleUrl(u"screens/lembretes/LembretesMasterScreen.qml"));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QVERIFY(cena->waitForText(QStringLiteral("LEMBRETES DA OBRA")));
        QVERIFY(cena->click(QStringLiteral("remindersProject_") + id));
        QVERIFY(cena->waitFor(QStringLiteral("notesEmpty")));
        // waitFor() above only finds the item; its visibility may follow later and is retried
        // separately.
        QTRY_VERIFY(cena->isShown(cena->find(QStringLiteral("notesEmpty"))));
        VERIFY_SCENE_NAMED(*cena);
        QVERIFY(cena->click(QStringLiteral("notesNew")));
        auto form = dialogoNoTopo(h, NotasViewState::formUrl());
        QVERIFY(form && form->root());
        QVERIFY(form->typeInto(form->waitFor(QStringLiteral("Título do Lembrete")), QStringLiteral("Vistoria")));
        // Switching the public flag off brings up the choice of members, each named by its e-mail.
        QVERIFY(form->click(QStringLiteral("notePublicSwitch")));
        QVERIFY(form->waitFor(QStringLiteral("noteMember_bia@obra.com")));
        QVERIFY(form->click(QStringLiteral("noteReminderSwitch")));
        // The calendar appearing is enough. No day is clicked, so the valid reminder date checked
        // further down comes from the switch alone.
        QVERIFY(form->waitFor(QStringLiteral("noteDay_1")));
        QVERIFY(form->click(QStringLiteral("noteColor_pink")));
        foto(*form, QStringLiteral("note_form"));
        VERIFY_SCENE_NAMED(*form);
        QVERIFY(form->click(QStringLiteral("noteSave")));
        QTRY_VERIFY(h.f.app->dialogs()->entries().empty());
        VERIFY_SCENE_QUIET(*form);
        QVERIFY(cena->waitForText(QStringLiteral("Vistoria")));
        // Read directly from the database, past the screen. The list already shows the note, so it
        // has been written.
        const auto notas = await(h.b->adminDb().collection(Obra::caminhoSub(id, NotaModel::Colecao)).get()).docs();
        QCOMPARE(notas.size(), qsizetype(1));
        const QVariantMap nota = notas.first().data();
        QCOMPARE(nota.value("cor").toString(), QStringLiteral("pink"));
        // The author comes first, then the member, although neither was clicked: restricting a
        // note starts with both allowed. The order counts, and the extra parentheses keep the
        // macro from splitting at the comma.
        QCOMPARE(nota.value("emails_permitidos").toList(), (QVariantList{kAna, "bia@obra.com"}));
        QVERIFY(nota.value("dataLembrete").toDateTime().isValid());
        foto(*cena, QStringLiteral("reminders_notes"));
        VERIFY_SCENE_NAMED(*cena);

        // Editing hands the note to the form and back: the same note, its other fields kept.
        QVERIFY(cena->click(QStringLiteral("noteEdit_0")));
        // The same address serves new notes and edits. The host was empty after the save, so this
        // entry can only be the one opened by the edit button.
        auto edicao = dialogoNoTopo(h, NotasViewState::formUrl());
        QVERIFY(edicao && edicao->root());
        QVERIFY(edicao->waitFor(QStringLiteral("noteMember_bia@obra.com")));
        QVERIFY(edicao->click(QStringLiteral("noteColor_green")));
        QVERIFY(edicao->click(QStringLiteral("noteSave")));
        QTRY_VERIFY(h.f.app->dialogs()->entries().empty());
        VERIFY_SCENE_QUIET(*edicao);
        // Reads the document again on each try, because the dialog closing does not prove that the
        // change is stored. The path comes from the first read, so a copy saved under another id
        // would not pass.
        QTRY_COMPARE(await(h.b->adminDb().doc(notas.first().reference().path()).get()).data().value("cor").toString(),
                     QStringLiteral("green"));
        const QVariantMap editada = await(h.b->adminDb().doc(notas.first().reference().path()).get()).data();
        // Only the colour was changed in the form; title and allowed e-mails must come back as
        // they were.
        QCOMPARE(editada.value("titulo").toString(), QStringLiteral("Vistoria"));
        QCOMPARE(editada.value("emails_permitidos").toList(), (QVariantList{kAna, "bia@obra.com"}));

        QVERIFY(cena->click(QStringLiteral("noteDelete_0")));
        auto exclusao = dialogoNoTopo(h, NotasViewState::exclusaoUrl());
        QVERIFY(exclusao && exclusao->root());
        VERIFY_SCENE_NAMED(*exclusao);
        QVERIFY(exclusao->click(QStringLiteral("noteDeleteConfirm")));
        QVERIFY(cena->waitFor(QStringLiteral("notesEmpty")));
        // Leads back from the project's notes to the choice of projects, where the same row must
        // appear again.
        QVERIFY(cena->click(QStringLiteral("bannerSwitch")));
        QVERIFY(cena->waitFor(QStringLiteral("remindersProject_") + id));
        VERIFY_SCENE_QUIET(*cena);
    }
};

QTEST_MAIN(TestNavegacaoCenas)
#include "tst_navegacao_cenas.moc"
