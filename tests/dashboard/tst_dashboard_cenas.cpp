// The manager's home on screen, headless: both layouts with their controls named and no QML
// warning, the cards kept across a re-read, the layout switch at 1024 keeping the filters, the
// bells, the notification panel and dialog, and the status editor's sheet.
//
// With VINDRAL_SHOTS set to a folder, the scenes leave pictures of themselves there.

#include "DashboardTestSupport.h"

#include "device/Device.h"
#include "shell/DialogHost.h"
#include "support/Scene.h"
#include "theme/ThemeService.h"

#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The module is linked in statically, so this reference makes the linker keep its plugin; without
// it the screens could not resolve the module's types at load time. It has to stay at file scope,
// outside any namespace.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

using K = Obra::Chave;

const QUrl kHome = moduleUrl(u"screens/dashboard/DashboardScreen.qml");

// Does nothing while the variable is unset, so no check may depend on a picture having been taken.
// Names come without folder or extension and must differ between scenes, or a later shot replaces
// an earlier one.
void foto(const Scene &cena, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("VINDRAL_SHOTS");
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    // Images load asynchronously, so a shot taken earlier could show empty frames.
    cena.waitImagesLoaded();
    cena.saveShot(pasta + QLatin1Char('/') + nome + QStringLiteral(".png"));
}

// Three projects: one's own, one shared by another owner (co-management), one completed.
void projetosDeExemplo(Home &h)
{
    // The values here are what the tests look for: 0.456 has to read "45.6%" on the card, and this
    // name and address both lack the word "casa", which the search test types.
    h.criar(obra(h.user.uid, "Residencial Alphaville", inicio(2025, 3, 1),
                 {{K::progresso, 0.456}, {K::endereco, "Rua das Flores, 100"}, {K::valorContrato, 350000.0},
                  {K::areaTotal, 180.0}, {K::status, "em_andamento"},
                  {K::servicosContratados, QVariantMap{{"scope_admin", QVariantList{"scope_admin_rdo", "scope_admin_team"}}}}}));
    // Owned by another uid, this project reaches the signed-in user only through the e-mail in the
    // member lists; the role beside it is what makes it co-managed.
    h.criar(obra(QStringLiteral("outroDono"), "Galpão Industrial", inicio(2025, 2, 1),
                 {{K::progresso, 0.1}, {K::membrosEmails, QVariantList{kAna}},
                  {K::membros, QVariantList{QVariantMap{{"email", kAna}, {"funcao", "Engenheiro (Admin)"}}}}}));
    // No status is stored here, only full progress, and the project still has to pass the
    // "Concluídas" filter. It is also the only one of the three with "casa" in its name.
    h.criar(obra(h.user.uid, "Reforma Casa Azul", inicio(2024, 6, 1), {{K::progresso, 1.0}}));
}

// The home in a window of its own, for the signed-in user of `h`.
std::unique_ptr<Scene> home(QSize tamanho)
{
    // No properties are passed in, so the controller is the one the screen exposes itself, read
    // back through controladorDe. After a failed load the scene is returned unsettled, because a
    // QVERIFY in here would only leave this helper; each caller checks root() and reports
    // loadError().
    auto cena = Scene::load(kHome, {}, tamanho);
    if (cena->root())
        cena->settle();
    return cena;
}

// A window resized by the user: the page follows it.
void redimensionar(Scene &cena, QSize tamanho)
{
    // Window and root item are both given the new size, so the page's width changes along with the
    // window's. The scene must have loaded with a QQuickItem as its root, since the cast is used
    // unchecked. Settling afterwards lets the layout switch finish before the caller looks for
    // controls.
    cena.window()->resize(tamanho);
    qobject_cast<QQuickItem *>(cena.root())->setSize(QSizeF(tamanho));
    cena.settle();
}

// Null when the scene failed to load or the root has no controller of this type, so call it after
// the root has been verified.
DashboardController *controladorDe(const Scene &cena)
{
    return cena.root() ? cena.root()->property("controller").value<DashboardController *>() : nullptr;
}

// Cards are matched by the start of their class name because the QML engine appends a generated
// suffix to it, as in "ObraGridCard_QMLTYPE_12", whose number may change between runs. A type
// whose longer name begins the same way would match too.
QList<QQuickItem *> cartoes(const Scene &cena, const char *tipo)
{
    return cena.findAll([tipo](QQuickItem *i) { return QString::fromLatin1(i->metaObject()->className()).startsWith(QLatin1String(tipo)); });
}

} // namespace

// Each test builds its own Home, so no data, theme choice or open dialog is meant to carry over
// from one to the next. Home is declared before the scenes, so the scenes are destroyed first;
// keep that order, since they use the controller and services Home holds. Sheets and dialogs are
// not looked for inside the home scene: a test takes the entry from the dialog host and loads its
// source in a second Scene with the entry's properties.
class TestDashboardCenas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The style can only be chosen before any Qt Quick Controls type is loaded, and Qt Test
        // runs this slot ahead of the tests.
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void layouts_data()
    {
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<bool>("escuro");
        QTest::newRow("desktop 1280") << QSize(1280, 860) << false;
        QTest::newRow("desktop 1280, dark") << QSize(1280, 860) << true;
        // 1024 and 1023 sit on either side of the switch: the first must still give the desktop
        // layout, the second already the mobile one.
        QTest::newRow("desktop 1024") << QSize(1024, 800) << false;
        QTest::newRow("mobile 1023") << QSize(1023, 800) << false;
        QTest::newRow("mobile 420, dark") << QSize(420, 860) << true;
    }

    // Both layouts show the home with its cards, named controls and no warning.
    void layouts()
    {
        QFETCH(QSize, tamanho);
        QFETCH(bool, escuro);
        Home h;
        // Theme, projects and notification are all in place before the screen loads, so its first
        // read finds them.
        h.f.app->theme()->setThemeMode(escuro ? ThemeService::Dark : ThemeService::Light);
        projetosDeExemplo(h);
        await(h.b->adminDb().collection(QStringLiteral("notificacoes")).add({{"usuario_id", h.user.uid}, {"lida", false}}));
        auto cena = home(tamanho);
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        const bool desktop = tamanho.width() >= 1024;
        // The side menu's tools entry and the first destination of the bottom bar tell the layouts
        // apart, so waiting for one confirms which layout came up.
        QVERIFY(cena->waitFor(desktop ? QStringLiteral("menuTools") : QStringLiteral("navDestination0")));
        // The projects arrive asynchronously, hence the retry. The card type depends on the
        // layout, but the count does not: own, co-managed and completed projects all show.
        QTRY_COMPARE(cartoes(*cena, desktop ? "ObraGridCard" : "ObraCardLargo").size(), 3);
        QVERIFY(cena->isShown(cena->find(QStringLiteral("notificationBell"))));
        QTRY_VERIFY(cena->isShown(cena->find(QStringLiteral("unreadDot"))));
        // Not the super administrator: no support bell.
        QVERIFY(!cena->isShown(cena->find(QStringLiteral("supportBell"))));
        QVERIFY(cena->find(QStringLiteral("Galpão Industrial")));
        // Size and theme go into the name to keep the rows' pictures apart, for example
        // "home_1280x860_dark".
        foto(*cena, QStringLiteral("home_%1x%2%3").arg(tamanho.width()).arg(tamanho.height()).arg(escuro ? "_dark" : ""));
        VERIFY_SCENE_NAMED(*cena);
        VERIFY_SCENE_QUIET(*cena);
    }

    // The wide cards of the projects section, in both of their forms.
    void cartoesLargos_data()
    {
        QTest::addColumn<QSize>("tamanho");
        // Both widths are below 1024, so the mobile layout shows in each row and only the form of
        // its cards differs.
        QTest::newRow("wide form") << QSize(1000, 900);
        QTest::newRow("narrow form") << QSize(560, 1400);
    }

    void cartoesLargos()
    {
        QFETCH(QSize, tamanho);
        Home h;
        projetosDeExemplo(h);
        auto cena = home(tamanho);
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        // The mobile projects tab.
        QTRY_COMPARE(cartoes(*cena, "ObraCardLargo").size(), 3);
        QVERIFY(cena->waitForText(QStringLiteral("45.6%")));
        // Only "Galpão Industrial" can carry this tag, as the other two sample projects belong to
        // the signed-in user.
        QVERIFY(cena->findText(QStringLiteral("CO-GESTÃO")));
        foto(*cena, QStringLiteral("cards_%1").arg(tamanho.width()));
        VERIFY_SCENE_NAMED(*cena);
        VERIFY_SCENE_QUIET(*cena);
    }

    // A re-read with one changed project re-creates no card and counts no report again.
    void releituraMantemOsCartoes()
    {
        Home h;
        projetosDeExemplo(h);
        auto cena = home(QSize(1280, 860));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QTRY_COMPARE(cartoes(*cena, "ObraGridCard").size(), 3);
        // A QPointer turns null when its item is destroyed, so a card that was deleted and rebuilt
        // is caught even if the new one lands at the same address.
        QList<QPointer<QQuickItem>> antes;
        for (QQuickItem *c : cartoes(*cena, "ObraGridCard"))
            antes << c;
        // From now on the counts go through this test.
        DashboardController *c = controladorDe(*cena);
        int contagens = 0;
        // The counter is replaced only once the three cards are up, which keeps the counts of the
        // first load out of the tally. Whatever is tallied from here on comes from the re-read.
        c->projetos()->setContador([&contagens](QString) -> QCoro::Task<qint64> {
            ++contagens;
            co_return 0;
        });
        const QString id = c->projetos()->records().first().id;
        // The write goes through the admin database, behind the controller's back, so the new
        // progress can reach the card only by a re-read.
        await(h.b->adminDb().doc(Obra::caminho(id)).update({{K::progresso, 0.9}}));
        h.passar(5000);
        // Seeing "90%" proves that the re-read reached the screen. Without this wait the
        // comparison below could pass simply because nothing had happened yet.
        QVERIFY(cena->waitForText(QStringLiteral("90%")));
        const QList<QQuickItem *> depois = cartoes(*cena, "ObraGridCard");
        QCOMPARE(depois.size(), antes.size());
        // Order is left out of the check: each old card must still be alive and among the current
        // ones, wherever it now stands.
        for (const QPointer<QQuickItem> &p : antes)
            QVERIFY(p && depois.contains(p.data()));
        QCOMPARE(contagens, 0);
        VERIFY_SCENE_QUIET(*cena);
    }

    // Crossing 1024 switches the layout; the section, the search and the status filter stay,
    // and a new filter bar opens the panels of the filters in force.
    void trocaDeLayoutMantemOsFiltros()
    {
        Home h;
        projetosDeExemplo(h);
        auto cena = home(QSize(1280, 860));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        DashboardController *c = controladorDe(*cena);
        QVERIFY(cena->click(QStringLiteral("searchToggle")));
        QQuickItem *busca = cena->waitFor(QStringLiteral("searchField"));
        // The field sits in a container that grows as it slides in; equal heights mean the slide
        // is over and the field can take input.
        QTRY_COMPARE(busca->parentItem()->height(), busca->height()); // slid in
        QVERIFY(cena->typeInto(busca, QStringLiteral("CASA")));
        // The filter text is the typed text in lower case, while the field keeps it as typed,
        // which is why "CASA" is expected again after the resize.
        QCOMPARE(c->filtroTexto(), QStringLiteral("casa"));
        QVERIFY(cena->click(QStringLiteral("filterToggle")));
        QQuickItem *concluidas = cena->waitFor(QStringLiteral("statusFilter_Concluídas"));
        // The same wait for the slide, except that the status button lies two levels below the
        // container that grows. A click during the slide could miss it.
        QTRY_COMPARE(concluidas->parentItem()->parentItem()->height(), concluidas->height());
        QVERIFY(cena->click(concluidas));
        QCOMPARE(c->statusFiltro(), QStringLiteral("Concluídas"));
        // Of the three projects only "Reforma Casa Azul" is both completed and matched by "casa".
        QTRY_COMPARE(cartoes(*cena, "ObraGridCard").size(), 1);

        redimensionar(*cena, QSize(1023, 860));
        QVERIFY(cena->waitFor(QStringLiteral("navDestination0")));
        // The same controller must serve both layouts, because the section, the search and the
        // status filter are read from it after the switch.
        QCOMPARE(controladorDe(*cena), c);
        // The field is looked up again rather than reusing `busca`, which belonged to the desktop
        // layout's filter bar.
        QQuickItem *campo = cena->waitFor(QStringLiteral("searchField"));
        QVERIFY(cena->isShown(campo));
        QCOMPARE(campo->property("text").toString(), QStringLiteral("CASA"));
        QVERIFY(cena->isShown(cena->waitFor(QStringLiteral("statusFilter_Concluídas"))));
        QVERIFY(cena->find(QStringLiteral("filterToggle"))->property("ativo").toBool());
        QTRY_COMPARE(cartoes(*cena, "ObraCardLargo").size(), 1);
        foto(*cena, QStringLiteral("filters_mobile"));

        // The mobile bar: another tab clears the search, not the status filter.
        QVERIFY(cena->click(QStringLiteral("navDestination1")));
        QCOMPARE(c->menuIndex(), 1);
        QCOMPARE(c->textoBusca(), QString());
        QCOMPARE(c->statusFiltro(), QStringLiteral("Concluídas"));
        VERIFY_SCENE_QUIET(*cena);
    }

    // The side menu highlights the section shown, numbered as the mobile tabs are, so that a
    // window resized across the layouts keeps the same section.
    void menuLateralDestacaASecao()
    {
        Home h;
        auto cena = home(QSize(1280, 860));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QVERIFY(cena->waitFor(QStringLiteral("menuProjects")));
        // The menu entries expose `selecionada` and the bottom destinations `selecionado`; the two
        // spellings are separate properties and cannot be swapped.
        QVERIFY(cena->find(QStringLiteral("menuProjects"))->property("selecionada").toBool());
        QVERIFY(!cena->find(QStringLiteral("menuTools"))->property("selecionada").toBool());
        QVERIFY(cena->isShown(cena->find(QStringLiteral("overviewScroll"))));
        QVERIFY(cena->click(QStringLiteral("menuTools")));
        QCOMPARE(controladorDe(*cena)->menuIndex(), 1);
        QVERIFY(cena->waitFor(QStringLiteral("toolsScroll")));
        QVERIFY(cena->find(QStringLiteral("menuTools"))->property("selecionada").toBool());
        // Index 1 was set from the side menu, so at 800 wide the second bottom destination must be
        // the highlighted one.
        redimensionar(*cena, QSize(800, 860));
        QVERIFY(cena->waitFor(QStringLiteral("navDestination1")));
        QVERIFY(cena->find(QStringLiteral("navDestination1"))->property("selecionado").toBool());
        VERIFY_SCENE_QUIET(*cena);
    }

    // An index that matches no section is handled differently by each layout: mobile falls back to
    // its first tab, while desktop leaves the area empty. The index is set straight on the
    // controller, as no click here leads to 3.
    void secaoForaDaFaixa()
    {
        Home h;
        auto cena = home(QSize(800, 800));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        controladorDe(*cena)->setMenuIndex(3);
        cena->settle();
        // Mobile: the projects tab, with the first destination highlighted.
        QVERIFY(cena->isShown(cena->find(QStringLiteral("projectsTab"))));
        QVERIFY(cena->find(QStringLiteral("navDestination0"))->property("selecionado").toBool());
        redimensionar(*cena, QSize(1280, 800));
        // Waiting for the side menu first matters: the check that follows looks for absent items,
        // and would also pass on a page still switching layouts.
        QVERIFY(cena->waitFor(QStringLiteral("menuTools")));
        // Desktop: nothing under the header.
        QVERIFY(!cena->find(QStringLiteral("overviewScroll")) && !cena->find(QStringLiteral("toolsScroll")));
        VERIFY_SCENE_QUIET(*cena);
    }

    // The administrator's home adds the support bell, its dot for an open ticket and the admin
    // menu entry. Profile and ticket are written before the home loads; the bell and dot are
    // retried because they depend on data read asynchronously.
    void sinoDoAdministrador()
    {
        Home h(kAdmin);
        await(h.b->adminDb().doc(QStringLiteral("usuarios/") + h.user.uid).set({{"nome", "Chefe Geral"}}));
        await(h.b->adminDb().collection(QStringLiteral("tickets_suporte")).add({{"status", "aberto"}}));
        auto cena = home(QSize(1280, 800));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QTRY_VERIFY(cena->isShown(cena->find(QStringLiteral("supportBell"))));
        QTRY_VERIFY(cena->isShown(cena->find(QStringLiteral("supportDot"))));
        QVERIFY(cena->isShown(cena->find(QStringLiteral("menuAdmin"))));
        foto(*cena, QStringLiteral("home_admin"));
        QVERIFY(cena->click(QStringLiteral("supportBell")));
        // The last page in the navigator is the newest one, so this shows that the click on the
        // bell opened the administration screen.
        QCOMPARE(h.f.app->navigator()->pages().back().source, DashboardController::adminUrl());
        VERIFY_SCENE_QUIET(*cena);
    }

    // The bell opens the panel; a tap on an item opens the dialog with its download link.
    void painelEDialogo()
    {
        Home h;
        auto notificacoes = h.b->adminDb().collection(QStringLiteral("notificacoes"));
        // A file is really stored so that the notification carries a link issued by the file
        // service instead of a made-up string.
        const StorageMetadata zip = await(h.b->files().putData(QStringLiteral("obras/o1/zips/fotos.zip"), "zip"));
        const QString link = await(h.b->files().downloadUrl(zip.fullPath));
        await(notificacoes.add({{"usuario_id", h.user.uid}, {"titulo", "Fotos prontas"}, {"mensagem", "O arquivo está pronto."},
                                {"lida", false}, {"data", inicio(2025, 3, 4)}, {"link_acao", link}}));
        // The counterpart of the first notification: already read, without a title and without a
        // link. It drives the "Aviso" check and the single download button further down.
        await(notificacoes.add({{"usuario_id", h.user.uid}, {"mensagem", "Sem título"}, {"lida", true}, {"data", inicio(2025, 3, 1)}}));
        auto cena = home(QSize(1280, 800));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QVERIFY(cena->click(QStringLiteral("notificationBell")));
        const DialogHost::Entry sheet = h.f.app->dialogs()->entries().back();
        QCOMPARE(sheet.source, DashboardController::painelNotificacoesUrl());
        QCOMPARE(sheet.kind, DialogHost::BottomSheet);

        // The panel gets the same id and controller the host recorded, so closing it acts on the
        // real entry and its changes reach the home's controller.
        auto painel = Scene::load(sheet.source, {{"dialogId", sheet.id}, {"controller", sheet.properties.value("controller")}},
                                  QSize(800, 900));
        QVERIFY2(painel->root(), qPrintable(painel->loadError()));
        QVERIFY(painel->waitForText(QStringLiteral("Fotos prontas")));
        // "Aviso" stands in for the title the second notification lacks.
        QVERIFY(painel->waitForText(QStringLiteral("Aviso")));
        // The panel asks for three quarters of the window's height: 900 * 0.75 = 675.
        QCOMPARE(painel->root()->property("implicitHeight").toReal(), 900 * 0.75);
        foto(*painel, QStringLiteral("panel"));
        VERIFY_SCENE_NAMED(*painel);
        // Only the notification with a link offers the download on its row.
        const auto botoes = painel->findAll([&](QQuickItem *i) {
            // Visibility is part of the match, so a button that exists but is hidden on a row
            // without a link does not count.
            return i->objectName().startsWith(QLatin1String("download_")) && painel->isShown(i);
        });
        QCOMPARE(botoes.size(), qsizetype(1));
        QVERIFY(painel->click(QStringLiteral("Fotos prontas")));
        const DialogHost::Entry aberto = h.f.app->dialogs()->entries().back();
        QCOMPARE(aberto.source, DashboardController::modalNotificacaoUrl());

        QVariantMap props = aberto.properties;
        // The entry's properties do not include its own id, so it is added here; the dialog needs
        // it to close itself.
        props.insert(QStringLiteral("dialogId"), aberto.id);
        auto dialogo = Scene::load(aberto.source, props, QSize(600, 500));
        QVERIFY2(dialogo->root(), qPrintable(dialogo->loadError()));
        QVERIFY(dialogo->isShown(dialogo->waitFor(QStringLiteral("sentAt"))));
        QVERIFY(dialogo->findText(QStringLiteral("O arquivo está pronto.")));
        foto(*dialogo, QStringLiteral("notification"));
        VERIFY_SCENE_NAMED(*dialogo);
        QVERIFY(dialogo->click(QStringLiteral("Baixar ZIP")));
        QTRY_VERIFY(!h.f.app->dialogs()->isOpen(aberto.id));
        // Exactly one link went to the fake launcher, so the download is handed to the device once
        // and nothing is really opened.
        QCOMPARE(h.f.device().fakeLauncher()->opened.size(), 1);

        // "Mark all as read" closes the panel at once.
        QVERIFY(painel->click(QStringLiteral("markAllRead")));
        // Checked without a retry, because the panel must not wait for the writes. The unread
        // state below is retried, since it changes only when they have gone through.
        QVERIFY(!h.f.app->dialogs()->isOpen(sheet.id));
        QTRY_VERIFY(!controladorDe(*cena)->temNaoLidas());
        VERIFY_SCENE_QUIET(*painel);
        VERIFY_SCENE_QUIET(*dialogo);
        VERIFY_SCENE_QUIET(*cena);
    }

    // A panel taller than its first page of notifications goes on to the next pages by itself:
    // there is nothing to scroll that would ask for them.
    void painelAltoCarregaTudo()
    {
        Home h;
        auto notificacoes = h.b->adminDb().collection(QStringLiteral("notificacoes"));
        // The dates are a minute apart, so the notifications have a definite order: N0 at the
        // start, N24 1440 seconds later.
        for (int i = 0; i < 25; ++i)
            await(notificacoes.add({{"usuario_id", h.user.uid}, {"titulo", QStringLiteral("N%1").arg(i)}, {"lida", false},
                                    {"data", inicio(2025, 1, 1).addSecs(i * 60)}}));
        // No home is loaded here; the panel works directly with the controller held by Home,
        // passed as a plain QObject pointer, so `h` must outlive the scene.
        auto painel = Scene::load(DashboardController::painelNotificacoesUrl(),
                                  {{"controller", QVariant::fromValue<QObject *>(h.c.get())}}, QSize(800, 4000));
        QVERIFY2(painel->root(), qPrintable(painel->loadError()));
        QQuickItem *lista = painel->waitFor(QStringLiteral("notificationList"));
        QVERIFY(lista);
        QTRY_COMPARE(lista->property("count").toInt(), 25);
        // Content shorter than the list confirms that scrolling was impossible, so the later pages
        // cannot have been requested by a scroll.
        QVERIFY(lista->property("contentHeight").toReal() < lista->height());
        VERIFY_SCENE_QUIET(*painel);
    }

    // With no notification stored for the user, the panel shows its empty state in place of the
    // list.
    void painelVazio()
    {
        Home h;
        auto painel = Scene::load(DashboardController::painelNotificacoesUrl(),
                                  {{"controller", QVariant::fromValue<QObject *>(h.c.get())}}, QSize(600, 800));
        QVERIFY2(painel->root(), qPrintable(painel->loadError()));
        QVERIFY(painel->isShown(painel->waitFor(QStringLiteral("emptyNotifications"))));
        VERIFY_SCENE_QUIET(*painel);
    }

    // The card's status badge opens the sheet for the owner; a row selects, the save writes and
    // closes.
    void editorDeStatus_data()
    {
        QTest::addColumn<bool>("escuro");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void editorDeStatus()
    {
        QFETCH(bool, escuro);
        Home h;
        h.f.app->theme()->setThemeMode(escuro ? ThemeService::Dark : ThemeService::Light);
        // Only the progress is stored, not a status. The badge and the sheet must therefore both
        // derive "concluida" from 1.0, and the later check for an unwritten status has an absent
        // field to compare with.
        const QString id = h.criar(obra(h.user.uid, "Casa", inicio(2025, 1, 1), {{K::progresso, 1.0}}));
        // The wide cards: the projects tab of the mobile layout.
        auto cena = home(QSize(1000, 800));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QVERIFY(cena->click(QStringLiteral("CONCLUÍDA")));
        const DialogHost::Entry sheet = h.f.app->dialogs()->entries().back();
        QCOMPARE(sheet.source, DashboardController::modalStatusUrl());
        QCOMPARE(sheet.properties.value("statusAtual").toString(), QStringLiteral("concluida"));

        QVariantMap props = sheet.properties;
        props.insert(QStringLiteral("dialogId"), sheet.id);
        auto editor = Scene::load(sheet.source, props, QSize(520, 560));
        QVERIFY2(editor->root(), qPrintable(editor->loadError()));
        // The sheet opens with the current status already selected, here the derived one.
        QVERIFY(editor->find(QStringLiteral("status_concluida"))->property("selecionada").toBool());
        QVERIFY(editor->click(QStringLiteral("Paralisada")));
        QVERIFY(editor->find(QStringLiteral("status_paralisada"))->property("selecionada").toBool());
        // An invalid QVariant means the field is still absent from the document, so the selection
        // lives only in the sheet until it is saved.
        QCOMPARE(await(h.b->adminDb().doc(Obra::caminho(id)).get()).get(K::status), QVariant()); // a tap writes nothing
        foto(*editor, escuro ? QStringLiteral("status_dark") : QStringLiteral("status"));
        VERIFY_SCENE_NAMED(*editor);
        QVERIFY(editor->click(QStringLiteral("saveButton")));
        // The save is asynchronous; the document is read back only after the sheet has closed.
        QTRY_VERIFY(!h.f.app->dialogs()->isOpen(sheet.id));
        QCOMPARE(await(h.b->adminDb().doc(Obra::caminho(id)).get()).get(K::status), QVariant("paralisada"));
        // The card shows it once the list is read again.
        h.passar(5000);
        QVERIFY(cena->waitForText(QStringLiteral("PARALISADA")));
        VERIFY_SCENE_QUIET(*editor);
        VERIFY_SCENE_QUIET(*cena);
    }

    // A member who does not run the project gets no editor from the badge.
    void membroSemEditor()
    {
        Home h;
        // With neither progress nor status stored, the badge reads "EM ANDAMENTO". The member's
        // role is "Equipe (RDO)", unlike the "Engenheiro (Admin)" of the co-managed sample
        // project.
        h.criar(obra(QStringLiteral("outroDono"), "Obra Alheia", inicio(2025, 1, 1),
                     {{K::membrosEmails, QVariantList{kAna}},
                      {K::membros, QVariantList{QVariantMap{{"email", kAna}, {"funcao", "Equipe (RDO)"}}}}}));
        auto cena = home(QSize(1000, 800));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QVERIFY(cena->click(QStringLiteral("EM ANDAMENTO")));
        // The click itself has to succeed, so the badge is there and reachable, yet no entry may
        // appear in the dialog host.
        QCOMPARE(h.f.app->dialogs()->entries().size(), size_t(0));
        VERIFY_SCENE_QUIET(*cena);
    }

    void listaVaziaEErro()
    {
        Home h;
        auto cena = home(QSize(1280, 800));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        // Nothing was created for this user; the wait gives the first read time to finish before
        // the empty state is expected.
        QVERIFY(cena->isShown(cena->waitFor(QStringLiteral("emptyList"))));
        QVERIFY(cena->findText(QStringLiteral("Nenhuma Obra")));
        VERIFY_SCENE_QUIET(*cena);
    }

    // The stand-ins of the screens the home opens load and name themselves.
    void telasQueOInicioAbre()
    {
        Home h;
        auto cadastro = Scene::load(DashboardController::cadastroObraUrl(), {}, QSize(800, 700));
        QVERIFY2(cadastro->root(), qPrintable(cadastro->loadError()));
        QVERIFY(cadastro->findText(QStringLiteral("Nova Obra")));
        VERIFY_SCENE_NAMED(*cadastro);
        // No project "o1" is stored in this test, so the title can come only from the `dadosObra`
        // passed in, not from a read by id.
        auto hub = Scene::load(DashboardController::obraHubUrl(),
                               {{"obraId", "o1"}, {"dadosObra", QVariant::fromValue(Obra::fromDocument("o1", {{K::nome, "Casa Azul"}}))}},
                               QSize(800, 700));
        QVERIFY2(hub->root(), qPrintable(hub->loadError()));
        QVERIFY(hub->isShown(hub->find(QStringLiteral("hubTitle"))));
        QCOMPARE(hub->find(QStringLiteral("hubTitle"))->property("text").toString(), QStringLiteral("Casa Azul"));
        VERIFY_SCENE_NAMED(*hub);
        VERIFY_SCENE_QUIET(*cadastro);
        VERIFY_SCENE_QUIET(*hub);
    }
};

// Supplies main(), which creates the application and runs the slots. The moc include below is
// needed because a class with Q_OBJECT is defined in a .cpp file, and it must come after that
// class.
QTEST_MAIN(TestDashboardCenas)
#include "tst_dashboard_cenas.moc"
