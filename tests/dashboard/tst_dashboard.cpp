// The manager's home in C++: the list's filter and order, the greeting and the short name, the
// layout decisions, the card figures, the one query of own and shared projects with its 5-second
// re-reads and report counts, the user document, the notification panel and dialog, "mark all as
// read", the status editor's writes and refusals, and signing out.

#include "DashboardTestSupport.h"

#include "domain/DataContext.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/obras/ObrasRepository.h"
#include "device/Device.h"
#include "device/UrlLauncher.h"
#include "l10n/AppLocalizations.h"
#include "shell/MessageBarService.h"
#include "screens/dashboard/PainelNotificacoesState.h"
#include "shell/DialogHost.h"
#include "widgets/DocumentListModel.h"
#include "widgets/ModalStatusObraState.h"
#include "widgets/ObraCartao.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace vindral;
using namespace vindral::test;

namespace {

using K = Obra::Chave;

// Looks the dialog up by its source and returns the properties of the first match. If none is open
// the map is empty, so reading a key gives an empty text or false instead of failing;
// `quemAbreOEditor` uses that to see that no editor was opened.
QVariantMap dialogo(Fixture &f, const QUrl &fonte)
{
    for (const DialogHost::Entry &e : f.app->dialogs()->entries())
        if (e.source == fonte)
            return e.properties;
    return {};
}

} // namespace

// Tests of the controller, the list model, the card figures and the two dialog states. Those on
// static functions need no backend; the ones over the backend build a Home per row, whose clock is
// moved by hand, so the 5-second reading takes no real time.
class TestDashboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- the list's filter and order ----

    void filtroEOrdem_data()
    {
        // `esperado` lists the names in the order shown, so a row checks both the choice and the
        // sorting.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("everything, newest first") << "" << "Todas" << QStringList{"Reforma CASA Azul", "Galpão", "Loja", "Antiga"};
        QTest::newRow("text in any case") << "casa" << "Todas" << QStringList{"Reforma CASA Azul"};
        QTest::newRow("text matches nothing") << "prédio" << "Todas" << QStringList{};
        // The limit is on progress alone: "Loja" at 0.999 is completed although its status says in
        // progress, "Galpão" at 0.9989 is not, and "Reforma CASA Azul" at 0.5 is not either,
        // although its status says completed.
        QTest::newRow("completed from 0.999") << "" << "Concluídas" << QStringList{"Loja"};
        QTest::newRow("in progress below 0.999, status ignored")
            << "" << "Em Andamento" << QStringList{"Reforma CASA Azul", "Galpão", "Antiga"};
        // All four names contain an "a", so the text lets every project through and the status
        // then drops "Loja". Both conditions have to hold.
        QTest::newRow("text and status together") << "a" << "Em Andamento" << QStringList{"Reforma CASA Azul", "Galpão", "Antiga"};
    }

    void filtroEOrdem()
    {
        QFETCH(QString, texto);
        QFETCH(QString, status);
        QFETCH(QStringList, esperado);
        // The projects are given with start dates of 2024, 2023, 2025 and none, so the expected
        // order, newest first, cannot come from the order of input.
        const QList<Obra> projetos{
            Obra::fromDocument("o1", obra("u", "Galpão", inicio(2024, 5, 1), {{K::progresso, 0.9989}})),
            // Completed by its progress, whatever its status says.
            Obra::fromDocument("o2", obra("u", "Loja", inicio(2023, 1, 1), {{K::progresso, 0.999}, {K::status, "em_andamento"}})),
            Obra::fromDocument("o3", obra("u", "Reforma CASA Azul", inicio(2025, 2, 1), {{K::status, "concluida"}, {K::progresso, 0.5}})),
            // No start date: after every project started in 2000 or later.
            Obra::fromDocument("o4", QVariantMap{{K::nome, "Antiga"}}),
        };
        QStringList nomes;
        for (const Obra &o : ProjectListModel::filtrarEOrdenar(projetos, texto, status))
            nomes << o.nome();
        QCOMPARE(nomes, esperado);
    }

    // ---- the components' decisions ----

    void saudacao_data()
    {
        // The three limits, 5, 12 and 18 hours, belong to the greeting that begins there, and each
        // is tested with the minute before it. Midnight shows that the night greeting runs across
        // the change of day.
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<QString>("texto");
        QTest::newRow("04:59") << QTime(4, 59) << "Boa noite";
        QTest::newRow("05:00") << QTime(5, 0) << "Bom dia";
        QTest::newRow("11:59") << QTime(11, 59) << "Bom dia";
        QTest::newRow("12:00") << QTime(12, 0) << "Boa tarde";
        QTest::newRow("17:59") << QTime(17, 59) << "Boa tarde";
        QTest::newRow("18:00") << QTime(18, 0) << "Boa noite";
        QTest::newRow("00:00") << QTime(0, 0) << "Boa noite";
    }

    void saudacao()
    {
        QFETCH(QTime, hora);
        QFETCH(QString, texto);
        Fixture f;
        // The row's hour is local, while the clock is set in UTC, so the greeting must convert
        // back, and the test holds in any time zone. Three hours behind UTC, 04:59 is set as 07:59
        // UTC and must still give "Boa noite".
        f.clock.setNow(QDateTime(QDate(2026, 1, 15), hora, Qt::LocalTime).toUTC());
        DashboardController c;
        c.setServices(AppServices::fromApp(*f.app));
        c.setApp(f.app.get());
        QCOMPARE(c.saudacaoAgora(), texto);
    }

    void nomeCurto_data()
    {
        // The first and the last part are kept and those between dropped. A single word is not
        // repeated as its own last part, and blanks around it do not count as parts.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("curto");
        QTest::newRow("four parts") << "Maria da Silva Souza" << "Maria Souza";
        QTest::newRow("three parts") << "Ana Maria Souza" << "Ana Souza";
        QTest::newRow("one word with blanks around") << "  Ana  " << "Ana";
        QTest::newRow("empty") << "" << "";
    }

    void nomeCurto()
    {
        QFETCH(QString, nome);
        QFETCH(QString, curto);
        QCOMPARE(DashboardController::nomeCurto(nome), curto);
    }

    void larguras_data()
    {
        // One table serves several decisions: `decisao` picks the function, and the yes or no
        // answers are written as 1 and 0. The limits differ in kind: four columns need more than
        // 1400, while 900, 1024 and 600 already belong to the wider layout.
        QTest::addColumn<QString>("decisao");
        QTest::addColumn<qreal>("largura");
        QTest::addColumn<int>("esperado");
        QTest::newRow("grid 1401: 4 columns") << "colunas" << 1401.0 << 4;
        QTest::newRow("grid 1400: 3 columns") << "colunas" << 1400.0 << 3;
        QTest::newRow("grid 900: 3 columns") << "colunas" << 900.0 << 3;
        QTest::newRow("grid 899: 2 columns") << "colunas" << 899.0 << 2;
        QTest::newRow("body 1024: desktop") << "desktop" << 1024.0 << 1;
        QTest::newRow("body 1023: mobile") << "desktop" << 1023.0 << 0;
        QTest::newRow("header 600: one line") << "cabecalho" << 600.0 << 1;
        QTest::newRow("header 599: two lines") << "cabecalho" << 599.0 << 0;
        QTest::newRow("card 600: wide") << "cartao" << 600.0 << 1;
        QTest::newRow("card 599: narrow") << "cartao" << 599.0 << 0;
    }

    void larguras()
    {
        QFETCH(QString, decisao);
        QFETCH(qreal, largura);
        QFETCH(int, esperado);
        // Starts at a value that no row expects, so a decision that was not taken cannot pass as
        // "no".
        int r = -1;
        if (decisao == QLatin1String("colunas"))
            r = DashboardController::colunasGrid(largura);
        else if (decisao == QLatin1String("desktop"))
            r = DashboardController::layoutDesktop(largura);
        else if (decisao == QLatin1String("cabecalho"))
            r = DashboardController::cabecalhoLargo(largura);
        else
            r = ObraCartao::layoutLargo(largura);
        QCOMPARE(r, esperado);
    }

    // ---- the card figures ----

    void figurasDoCartao_data()
    {
        // `figura` is the name of a property of the wide card's figures and is looked up as text,
        // so renaming a property means renaming it here. Two names, "percentual" and
        // "coGestaoGrade", are read from the grid card's figures instead.
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<QString>("figura");
        QTest::addColumn<QVariant>("esperado");
        // "eu" is the user id that the test passes to the figures, so this is the viewer's own
        // project.
        const QVariantMap semStatus1{{K::usuarioId, "eu"}, {K::progresso, 1.0}};
        QTest::newRow("progress 1.0 without status: completed") << semStatus1 << "statusRotulo" << QVariant("CONCLUÍDA");
        QTest::newRow("progress 1.0 in green") << semStatus1 << "statusCor" << QVariant(QColor(0xFF00C853));
        QTest::newRow("progress 1.0 as 100.0%") << semStatus1 << "progressoTexto" << QVariant("100.0%");
        // The card is stricter than the list's filter: 0.999 without a status still reads as in
        // progress, while `filtrarEOrdenar` puts that progress under "Concluídas".
        QTest::newRow("progress 0.999: in progress") << QVariantMap{{K::progresso, 0.999}} << "status" << QVariant("em_andamento");
        // One decimal, and a point even though the locale is pt_BR; the contract value further
        // down does follow the locale.
        QTest::newRow("0.456 with a point") << QVariantMap{{K::progresso, 0.456}} << "progressoTexto" << QVariant("45.6%");
        // 45.6 is rounded to a whole number here, where the wide card keeps the decimal.
        QTest::newRow("0.456 rounded on the grid") << QVariantMap{{K::progresso, 0.456}} << "percentual" << QVariant("46%");
        QTest::newRow("no progress: 0.0%") << QVariantMap() << "progressoTexto" << QVariant("0.0%");
        QTest::newRow("no progress: 0% on the grid") << QVariantMap() << "percentual" << QVariant("0%");
        // The owner is not among the members but counts as one of the team: 3 + 1 = 4. With no
        // members the team is therefore 1.
        QTest::newRow("three members: four people")
            << QVariantMap{{K::membros, QVariantList{QVariantMap(), QVariantMap(), QVariantMap()}}} << "membrosTexto"
            << QVariant("4 Membros");
        QTest::newRow("nobody but the owner") << QVariantMap() << "equipe" << QVariant(1);
        // What is counted are the items in the lists, not the keys: 2 + 1 + 0 = 3. The key with
        // the empty list adds nothing and is also left out of the tooltip.
        const QVariantMap escopo{{K::servicosContratados,
                                  QVariantMap{{"scope_admin", QVariantList{"scope_admin_rdo", "scope_admin_team"}},
                                              {"scope_execution", QVariantList{"Pintura"}},
                                              {"scope_projects", QVariantList{}}}}};
        QTest::newRow("services count") << escopo << "escopoTexto" << QVariant("3 svcs");
        QTest::newRow("services tooltip")
            << escopo << "escopoDica" << QVariant("Serviços: scope_admin, scope_execution (+3 itens)");
        // A key with an empty list is not a contracted service, so the total is 0 although the map
        // is not empty.
        QTest::newRow("only empty lists: no indicator")
            << QVariantMap{{K::servicosContratados, QVariantMap{{"scope_admin", QVariantList{}}}}} << "escopoTotal" << QVariant(0);
        QTest::newRow("unknown status: fallback label") << QVariantMap{{K::status, "cancelada"}} << "statusRotulo"
                                                       << QVariant("DESCONHECIDO");
        QTest::newRow("unknown status in grey") << QVariantMap{{K::status, "cancelada"}} << "statusCor" << QVariant(QColor(0xFF9E9E9E));
        QTest::newRow("own project: no co-management") << QVariantMap{{K::usuarioId, "eu"}} << "coGestao" << QVariant(false);
        // The owner stands only under the older key. The wide card reads it and sees somebody
        // else's project; the grid card does not, so the two badges differ for the same document.
        const QVariantMap legado{{K::uidProprietario, "outro"}};
        QTest::newRow("older owner key: wide card badge") << legado << "coGestao" << QVariant(true);
        QTest::newRow("older owner key: no grid badge") << legado << "coGestaoGrade" << QVariant(false);
        // An empty thumbnail is a value and not a missing one: the full-size cover is not tried in
        // its place.
        QTest::newRow("empty thumbnail: no cover") << QVariantMap{{K::imagemCapaThumb, ""}, {K::imagemCapa, "http://x/c.jpg"}}
                                                   << "capa" << QVariant("");
        // The symbol and the amount are separated by a no-break space, written as an escape
        // because a plain space looks the same but would not compare equal.
        QTest::newRow("contract in the locale's money") << QVariantMap{{K::valorContrato, 1234.5}} << "valor"
                                                        << QVariant(QStringLiteral("R$\u00a01.234,50"));
        // Rounded to the nearest whole number, 120.6 giving 121, not cut to 120.
        QTest::newRow("area rounded") << QVariantMap{{K::areaTotal, 120.6}} << "areaTexto" << QVariant("121 m²");
        QTest::newRow("no name, no address") << QVariantMap() << "nome" << QVariant("Sem Nome");
    }

    void figurasDoCartao()
    {
        QFETCH(QVariantMap, obra);
        QFETCH(QString, figura);
        QFETCH(QVariant, esperado);
        const Obra projeto = Obra::fromDocument(QStringLiteral("o1"), obra);
        // Both cards' figures are worked out from the same project for the same viewer, so rows
        // that differ only in the figure show where the two cards differ.
        const FigurasObra f = ObraCartao::figuras(projeto, QStringLiteral("eu"), QStringLiteral("pt_BR"), false);
        const FigurasObraGrade grade = ObraCartao::figurasGrade(projeto, QStringLiteral("eu"), QStringLiteral("pt_BR"));
        // The figure by its property's name; the grid card's own figures under theirs.
        const auto ler = [](const QMetaObject &tipo, const void *figuras, const QString &nome) {
            // A name the type does not have gives index -1 and thus an invalid variant, which the
            // check after the lookup reports. `readOnGadget` takes an untyped pointer, so `tipo`
            // has to be the meta-object of the very type that `figuras` points to.
            const int i = tipo.indexOfProperty(nome.toLatin1().constData());
            return i < 0 ? QVariant() : tipo.property(i).readOnGadget(figuras);
        };
        // Both types have a `coGestao`, so the table calls the grid's one "coGestaoGrade" to keep
        // them apart.
        QVariant valor = figura == QLatin1String("percentual")
                             ? QVariant(grade.percentual)
                             : (figura == QLatin1String("coGestaoGrade") ? QVariant(grade.coGestao)
                                                                         : ler(FigurasObra::staticMetaObject, &f, figura));
        // Fails with the figure's name, so a misspelt row is not mistaken for a wrong value.
        QVERIFY2(valor.isValid(), qPrintable(figura));
        // Brings a colour figure to a variant of QColor, the type held in the table, so that like
        // is compared with like.
        if (esperado.metaType().id() == QMetaType::QColor)
            valor = QColor(valor.value<QColor>());
        QCOMPARE(valor, esperado);
    }

    void figuraDeRelatorios()
    {
        // The stored count until a counted one arrives; then the counted one, even 0.
        const Obra comTotal = Obra::fromDocument(QStringLiteral("o1"), {{K::totalRdos, qint64(7)}});
        // The middle argument tells "not counted yet" from "counted, and there are none", which
        // the number alone cannot: 0 with false gives the stored 7, 0 with true gives 0.
        QCOMPARE(ObraCartao::totalRdos(comTotal, false, 0), qint64(7));
        QCOMPARE(ObraCartao::totalRdos(comTotal, true, 0), qint64(0));
        // With neither a stored nor a counted figure the result is 0.
        QCOMPARE(ObraCartao::totalRdos(Obra(), false, 0), qint64(0));
        QCOMPARE(ObraCartao::rdosEmitidosTexto(3, QStringLiteral("pt_BR")), QStringLiteral("3 Emitidos"));
    }

    // ---- the list over the backend ----

    // Own projects and those shared with the account's address come back once each, newest
    // first; a project listing the address in another letter case is not shared with the user.
    void propriasECompartilhadasUmaVezCada()
    {
        Home h;
        const QString outro = QStringLiteral("outroDono");
        h.criar(obra(h.user.uid, "Minha", inicio(2025, 1, 10)));
        // Matches both ways, as the user's own project and by the listed address, so this is the
        // one that could come back twice.
        h.criar(obra(h.user.uid, "Minha e listada", inicio(2025, 3, 1), {{K::membrosEmails, QVariantList{kAna}}}));
        // Somebody else's project, brought in by the user's address in `membrosEmails`.
        h.criar(obra(outro, "Convite", inicio(2025, 2, 1),
                     {{K::membrosEmails, QVariantList{kAna}},
                      {K::membros, QVariantList{QVariantMap{{"email", kAna}, {"funcao", "Equipe (RDO)"}}}}}));
        // This project and the next start later than the three expected ones, so if either were
        // listed it would take the top place.
        h.criar(obra(outro, "Outra caixa", inicio(2025, 4, 1), {{K::membrosEmails, QVariantList{"Ana@Obra.com"}}}));
        h.criar(obra(outro, "Alheia", inicio(2025, 5, 1)));
        h.lerLista();
        QCOMPARE(h.nomesListados(), (QStringList{"Minha e listada", "Convite", "Minha"}));
        // Each shown project's reports were counted once.
        QCOMPARE(h.contagens.size(), 3);
    }

    // A re-read every 5 seconds: one changed project changes one row; no card is re-created and
    // no report is counted again.
    void releituraMudaSoOQueMudou()
    {
        Home h;
        // The id of "A" is kept because this is the project changed later. It starts first of the
        // three and so is the last row, which leaves the others above it to show an unwanted
        // change.
        const QString a = h.criar(obra(h.user.uid, "A", inicio(2025, 1, 1)));
        h.criar(obra(h.user.uid, "B", inicio(2025, 2, 1)));
        h.criar(obra(h.user.uid, "C", inicio(2025, 3, 1)));
        h.lerLista();
        // The counts must have arrived before the spies are attached; a late one would alter its
        // row and be taken for a change made by the re-read.
        QTRY_COMPARE(h.contagens.size(), 3);
        ProjectListModel *m = h.c->projetos();
        // The five spies cover the ways a model can report a change. Inserting, removing, moving
        // or resetting would make a view rebuild cards, while `dataChanged` lets it keep them.
        QSignalSpy inseridas(m, &QAbstractItemModel::rowsInserted);
        QSignalSpy removidas(m, &QAbstractItemModel::rowsRemoved);
        QSignalSpy movidas(m, &QAbstractItemModel::rowsMoved);
        QSignalSpy reiniciado(m, &QAbstractItemModel::modelReset);
        QSignalSpy mudadas(m, &QAbstractItemModel::dataChanged);

        // One whole period passes and the same documents are read again; equal data must not be
        // announced.
        h.passar(5000); // nothing changed
        QCOMPARE(mudadas.count(), 0);

        // Written right after a re-read, so the change has the full period before it: it is absent
        // at 4999 ms and there at 5000.
        await(h.b->adminDb().doc(Obra::caminho(a)).update({{K::progresso, 0.4}}));
        h.passar(4999);
        QCOMPARE(mudadas.count(), 0); // not yet: the list is read every 5 seconds
        h.passar(1);
        QCOMPARE(mudadas.count(), 1);
        // The row is looked up by id and not written as a number, since it depends on the sorting.
        QCOMPARE(mudadas.first().at(0).toModelIndex().row(), m->indexOf(a));
        // The changed project reaches the home's actions as its record, with the new value.
        const QVariant projeto = m->index(m->indexOf(a)).data(ProjectListModel::ProjetoRole);
        QCOMPARE(projeto.value<Obra>().id(), a);
        QCOMPARE(projeto.value<Obra>().progresso(), 0.4);
        // Views may refresh just the roles named in the signal, so the role carrying the whole
        // project has to be among them, or actions on the card would go on using the old record.
        QVERIFY(mudadas.first().at(2).value<QList<int>>().contains(ProjectListModel::ProjetoRole));
        // The sum is zero only if there was no insertion, removal, move or reset.
        QCOMPARE(inseridas.count() + removidas.count() + movidas.count() + reiniciado.count(), 0);
        QCOMPARE(h.contagens.size(), 3);

        // A new project is one new row, counted once.
        h.criar(obra(h.user.uid, "D", inicio(2025, 4, 1)));
        // The new project starts latest and goes in at the top as a single row. The counts go from
        // 3 to 4: those of the older projects are not repeated.
        h.passar(5000);
        QCOMPARE(inseridas.count(), 1);
        QCOMPARE(h.nomesListados(), (QStringList{"D", "C", "B", "A"}));
        QTRY_COMPARE(h.contagens.size(), 4);
    }

    // The filters apply to what was read, at once, and live in the controller.
    void filtrosDoControlador()
    {
        Home h;
        // Progress 1.0 makes this project completed, which the last check of the test depends on;
        // the other one has no progress.
        h.criar(obra(h.user.uid, "Reforma CASA Azul", inicio(2025, 1, 1), {{K::progresso, 1.0}}));
        h.criar(obra(h.user.uid, "Galpão", inicio(2025, 2, 1)));
        h.lerLista();
        // The text is kept twice: as typed for the search field, so that it is not rewritten under
        // the user's hands, and in small letters for the filter.
        h.c->setTextoBusca(QStringLiteral("CASA"));
        QCOMPARE(h.c->filtroTexto(), QStringLiteral("casa"));
        QCOMPARE(h.c->textoBusca(), QStringLiteral("CASA"));
        QCOMPARE(h.nomesListados(), QStringList{"Reforma CASA Azul"});
        h.c->setStatusFiltro(QStringLiteral("Concluídas"));
        // With the text cleared it is the status that still leaves one project out: "Galpão" would
        // be back in the list if the status filter had been reset as well.
        h.c->setMenuIndex(1);
        // Another section clears the search, field and filter, and keeps the status filter.
        QCOMPARE(h.c->filtroTexto(), QString());
        QCOMPARE(h.c->textoBusca(), QString());
        QCOMPARE(h.c->statusFiltro(), QStringLiteral("Concluídas"));
        QCOMPARE(h.nomesListados(), QStringList{"Reforma CASA Azul"});
    }

    // Reports are counted by a count aggregation; offline, by reading them; when both fail the
    // card keeps the stored figure.
    void contagemDeRelatorios()
    {
        Home h;
        // The stored 9 differs from the three reports added below, so a result shows which of the
        // two sources it came from.
        const QString id = h.criar(obra(h.user.uid, "A", inicio(2025, 1, 1), {{K::totalRdos, qint64(9)}}));
        for (int i = 0; i < 3; ++i)
            await(h.b->adminDb().collection(Obra::caminhoSub(id, Obra::Sub::diarios)).add({{"clima", "Sol"}}));
        const ObrasRepository obras(AppServices::fromApp(*h.f.app).data);
        QCOMPARE(await(obras.countSub(id, Obra::Sub::diarios)), qint64(3));
        // Both ways of counting have to agree on 3. The connection is restored afterwards because
        // the rest of the test is about failing counts, not about being offline.
        h.f.app->device().connectivity->setForcedOffline(true);
        QCOMPARE(await(obras.countSub(id, Obra::Sub::diarios)), qint64(3));
        h.f.app->device().connectivity->setForcedOffline(false);

        // Both fail (a project the user may not read): logged, the stored figure stays.
        Registro registro;
        // Takes the app's own services and replaces `data` alone, with a context whose function
        // throws instead of answering. It is installed before the list is read, so the first count
        // already meets the failure, while the list itself still shows the project.
        h.c->setServices([&] {
            AppServices r = AppServices::fromApp(*h.f.app);
            r.data = std::make_shared<const DataContext>(
                [](docdb::Database &) -> bool { throw BackendError(QStringLiteral("permission-denied")); }, h.f.clock);
            return r;
        }());
        h.lerLista();
        ProjectListModel *m = h.c->projetos();
        // Two ways of counting failed for one project, yet a single message is logged.
        QTRY_COMPARE(registro.contar(QStringLiteral("Erro fatal ao contar RDOs: ")), qsizetype(1));
        const QModelIndex linha = m->index(0);
        // The role stays false, and that is the state in which the card falls back to the stored
        // total: 9, neither 0 nor the real 3.
        QCOMPARE(linha.data(ProjectListModel::ContagemCarregadaRole).toBool(), false);
        QCOMPARE(ObraCartao::totalRdos(linha.data(ProjectListModel::ProjetoRole).value<Obra>(), false, 0), qint64(9));
    }

    // ---- the user ----

    void dadosDoUsuario_data()
    {
        // `foto_url` is used when the key `url_foto` is missing, not when it is empty. An empty
        // `url_foto` gives the account's own photo to a Google user and no photo to the others. A
        // missing `nome` is replaced by the account's display name.
        QTest::addColumn<QVariantMap>("doc");
        QTest::addColumn<bool>("google");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("foto");
        QTest::newRow("no nome: the display name") << QVariantMap() << false << "Ana da Conta" << "";
        QTest::newRow("nome and url_foto") << QVariantMap{{"nome", "Ana"}, {"url_foto", "http://x/a.jpg"}, {"foto_url", "http://x/b.jpg"}}
                                           << false << "Ana" << "http://x/a.jpg";
        QTest::newRow("older foto_url") << QVariantMap{{"foto_url", "http://x/b.jpg"}} << false << "Ana da Conta"
                                        << "http://x/b.jpg";
        QTest::newRow("Google, empty url_foto: Google photo") << QVariantMap{{"url_foto", ""}} << true << "Ana da Conta"
                                                              << "http://google/ana.png";
        QTest::newRow("e-mail account, empty url_foto: none") << QVariantMap{{"url_foto", ""}} << false << "Ana da Conta"
                                                              << "";
    }

    void dadosDoUsuario()
    {
        QFETCH(QVariantMap, doc);
        QFETCH(bool, google);
        QFETCH(QString, nome);
        QFETCH(QString, foto);
        AuthUser u;
        u.uid = QStringLiteral("u1");
        u.email = kAna;
        u.displayName = QStringLiteral("Ana da Conta");
        // Filled in for both kinds of account, so the row with an e-mail account shows that the
        // provider decides about this photo and not whether there is one.
        u.photoURL = QStringLiteral("http://google/ana.png");
        u.providers = {google ? providers::google : providers::password};
        const DashboardController::DadosUsuario d = DashboardController::dadosDoUsuario(PerfilUsuario::fromDocument(doc), u);
        QCOMPARE(d.nome, nome);
        QCOMPARE(d.foto, foto);
    }

    // The name follows the user document live; the super administrator's bell follows the open
    // support requests.
    void usuarioAoVivoESinoDeSuporte()
    {
        // Built with the administrator's account instead of the default one, since only this bell
        // follows support requests.
        Home h(kAdmin);
        // Even for this account the answer is false at first and has become true by the time the
        // name has arrived, so this check must come before the event loop runs.
        QVERIFY(!h.c->isAdmin());
        await(h.b->adminDb().doc(QStringLiteral("usuarios/") + h.user.uid).set({{"nome", "Chefe"}}));
        QTRY_COMPARE(h.c->nomeUsuario(), QStringLiteral("Chefe"));
        QVERIFY(h.c->isAdmin());
        QVERIFY(!h.c->temSuportePendente());
        // No reload is asked for: the new request has to reach the controller on its own, which is
        // why the next check waits.
        await(h.b->adminDb().collection(QStringLiteral("tickets_suporte")).add({{"status", "aberto"}}));
        QTRY_VERIFY(h.c->temSuportePendente());
    }

    // ---- notifications ----

    void painelCresceAoRolar()
    {
        Home h;
        // 25 notifications make two steps of 10 and a rest of 5. They are a minute apart, so "N24"
        // is the newest and heads the panel.
        for (int i = 0; i < 25; ++i)
            await(h.b->adminDb().collection(QStringLiteral("notificacoes"))
                      .add({{"usuario_id", h.user.uid}, {"titulo", QStringLiteral("N%1").arg(i)}, {"lida", false},
                            {"data", inicio(2025, 1, 1).addSecs(i * 60)}}));
        // Without `data`: not listed, but counted by the bell.
        await(h.b->adminDb().collection(QStringLiteral("notificacoes")).add({{"usuario_id", h.user.uid}, {"lida", false}}));
        PainelNotificacoesState painel;
        // Checks the model's signals against its contents and reports a mismatch as a test
        // failure. It is attached before the controller is set, so that the first filling is
        // covered as well as the growth.
        QAbstractItemModelTester tester(painel.notificacoes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Setting the controller starts the reading; nothing else has to be called.
        painel.setController(h.c.get());
        QTRY_VERIFY(painel.carregado());
        QCOMPARE(painel.notificacoes()->count(), 10);
        QCOMPARE(painel.notificacoes()->records().first().titulo, std::optional<QString>(QStringLiteral("N24")));
        // The three numbers work as position, content height and visible height. 1000 - 400 - 0
        // leaves 600 pixels below the visible part, so the limit stays at 10.
        painel.aoRolar(0, 1000, 400); // far from the end
        QCOMPARE(painel.limite(), 10);
        // 1000 - 400 - 551 leaves 49 pixels, within the 50 that ask for the next 10.
        painel.aoRolar(551, 1000, 400); // within 50 pixels of it
        QTRY_COMPARE(painel.notificacoes()->count(), 20);
        // At the very end the next step finds the remaining 5. The total is 25 and not 26, because
        // the notification without `data` stays out.
        painel.aoRolar(1600, 2000, 400);
        QTRY_COMPARE(painel.notificacoes()->count(), 25);
    }

    void abrirNotificacao_data()
    {
        // `zip` says whether the dialog offers the download: the link must hold more than blanks
        // and must not be marked used. A missing mark counts as not used.
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("zip");
        QTest::addColumn<bool>("comData");
        const QString link = QStringLiteral("http://x/arquivo.zip");
        QTest::newRow("no title: Aviso") << QVariantMap{{"mensagem", "m"}} << "Aviso" << false << true;
        QTest::newRow("link not used") << QVariantMap{{"titulo", "Fotos"}, {"link_acao", link}, {"download_usado", false}}
                                       << "Fotos" << true << true;
        QTest::newRow("link without the flag") << QVariantMap{{"titulo", "Fotos"}, {"link_acao", link}} << "Fotos" << true << true;
        QTest::newRow("link used") << QVariantMap{{"titulo", "Fotos"}, {"link_acao", link}, {"download_usado", true}} << "Fotos"
                                   << false << true;
        QTest::newRow("link of blanks") << QVariantMap{{"titulo", "Fotos"}, {"link_acao", "   "}} << "Fotos" << false << true;
    }

    // A tap marks the notification read and opens it with its sending time and, once, its link.
    void abrirNotificacao()
    {
        QFETCH(QVariantMap, dados);
        QFETCH(QString, titulo);
        QFETCH(bool, zip);
        QFETCH(bool, comData);
        Home h;
        // Given as local time, stored in UTC below and expected in local time again, so 14:05
        // comes back whatever the time zone.
        const QDateTime quando(QDate(2025, 3, 4), QTime(14, 5), Qt::LocalTime);
        // QFETCH gives a local copy, so adding keys leaves the table's row as it is. The user's id
        // is needed for the notification to be found, and `data` for it to be listed.
        dados.insert(QStringLiteral("usuario_id"), h.user.uid);
        dados.insert(QStringLiteral("data"), quando.toUTC());
        const docdb::DocumentReference ref = await(h.b->adminDb().collection(QStringLiteral("notificacoes")).add(dados));
        PainelNotificacoesState painel;
        painel.setController(h.c.get());
        QTRY_COMPARE(painel.notificacoes()->count(), 1);
        painel.abrir(0);
        // Read straight after the tap: the dialog opens without waiting for the read mark to be
        // written, and the checks further down wait for that.
        const QVariantMap aberto = dialogo(h.f, DashboardController::modalNotificacaoUrl());
        QCOMPARE(aberto.value("titulo").toString(), titulo);
        QCOMPARE(aberto.value("mostrarZip").toBool(), zip);
        QCOMPARE(aberto.value("enviadaEm").toString(), comData ? QStringLiteral("04/03/2025 14:05") : QString());
        // The macro evaluates its expression again on every try, so the document is fetched anew
        // each time.
        QTRY_COMPARE(await(ref.get()).get(QStringLiteral("lida")), QVariant(true));
        // The list behind the dialog shows it read at once.
        QTRY_COMPARE(painel.notificacoes()->records().first().lida, true);
    }

    void semDataSemLinhaDeEnvio()
    {
        Home h;
        // The invalid variants stand for a notification without time, link or mark. The sending
        // time then becomes an empty text and not a made-up date.
        h.c->lerNotificacao(QStringLiteral("n1"), QStringLiteral("t"), QStringLiteral("m"), QVariant(), QVariant(), QVariant());
        QCOMPARE(dialogo(h.f, DashboardController::modalNotificacaoUrl()).value("enviadaEm").toString(), QString());
    }

    // "store" and "otherBucket" are keywords that the test replaces, because those addresses
    // depend on a running file store and are not known while the table is built. The other links
    // are used as written.
    void baixarZip_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("aberto");
        QTest::newRow("this store's address") << "store" << true;
        QTest::newRow("another site") << "https://evil.example/x.zip" << false;
        QTest::newRow("another bucket on this host") << "otherBucket" << false;
        QTest::newRow("a local file") << "file:///etc/passwd" << false;
    }

    // "Baixar ZIP" marks the link used before anything else and follows only addresses of this
    // application's file store; the dialog closes either way.
    void baixarZip()
    {
        QFETCH(QString, link);
        QFETCH(bool, aberto);
        Home h;
        const QString base = h.b->files().baseUrl().toString();
        if (link == QLatin1String("store")) {
            // A file is stored first, so that the address is one made by the store itself and not
            // one put together by the test.
            const StorageMetadata meta = await(h.b->files().putData(QStringLiteral("obras/o1/zips/fotos.zip"), "zip"));
            link = await(h.b->files().downloadUrl(meta.fullPath));
        } else if (link == QLatin1String("otherBucket")) {
            // The host and the form of the path are those of this store and only the bucket
            // differs, so a check of the host alone would let it through. `%2F` is a slash inside
            // the file's name.
            link = base + QStringLiteral("/v0/b/outro/o/obras%2Fx.zip?alt=media&token=t");
        }
        const docdb::DocumentReference ref = await(h.b->adminDb().collection(QStringLiteral("notificacoes"))
                                                       .add({{"usuario_id", h.user.uid}, {"link_acao", link}}));
        // Opens the dialog as a tap would. Being the latest it is the top one, which gives the id
        // that the download has to close.
        h.c->lerNotificacao(ref.id(), QStringLiteral("t"), QStringLiteral("m"), QVariant(), link, QVariant());
        const int id = h.f.app->dialogs()->topId();
        Registro registro;
        await(h.c->executarBaixarZip(id, ref.id(), link));
        // Holds for the refused addresses too: the mark does not depend on whether the link was
        // followed.
        QCOMPARE(await(ref.get()).get(QStringLiteral("download_usado")), QVariant(true));
        FakeUrlLauncher *launcher = h.f.device().fakeLauncher();
        // The whole list is compared, so the link must have been opened once and nothing besides
        // it.
        QCOMPARE(launcher->opened, aberto ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});
        // A link that is not followed leaves exactly one line in the log, and one that is followed
        // leaves none.
        QCOMPARE(registro.contar(QStringLiteral("Não foi possível abrir o link: ")), qsizetype(aberto ? 0 : 1));
        QVERIFY(!h.f.app->dialogs()->isOpen(id));
    }

    // `oferece` and `aberto` are separate because the button depends on the link being filled and
    // unused, not on where it points. An address outside the store is therefore offered and marked
    // when tapped, yet not opened.
    void baixarDaLinha_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<bool>("oferece");
        QTest::addColumn<bool>("aberto");
        QTest::newRow("store link not used") << QVariantMap{{"link_acao", "store"}} << true << true;
        QTest::newRow("store link, flag false") << QVariantMap{{"link_acao", "store"}, {"download_usado", false}} << true << true;
        QTest::newRow("store link used") << QVariantMap{{"link_acao", "store"}, {"download_usado", true}} << false << false;
        QTest::newRow("another site") << QVariantMap{{"link_acao", "https://evil.example/x.zip"}} << true << false;
        QTest::newRow("script address") << QVariantMap{{"link_acao", "javascript:alert(1)"}} << true << false;
        QTest::newRow("blank link") << QVariantMap{{"link_acao", "  "}} << false << false;
        QTest::newRow("no link") << QVariantMap{} << false << false;
    }

    // The panel's row offers the one-time link itself: it marks it used and the notification read,
    // and opens only this application's store addresses; a used or blank link offers nothing and
    // writes nothing.
    void baixarDaLinha()
    {
        QFETCH(QVariantMap, dados);
        QFETCH(bool, oferece);
        QFETCH(bool, aberto);
        Home h;
        QString link;
        // The keyword gives way to a real address, in `dados` as well, because the panel takes the
        // link from the stored document.
        if (dados.value("link_acao") == QLatin1String("store")) {
            const StorageMetadata meta = await(h.b->files().putData(QStringLiteral("obras/o1/zips/rdos.zip"), "zip"));
            link = await(h.b->files().downloadUrl(meta.fullPath));
            dados.insert(QStringLiteral("link_acao"), link);
        } else {
            link = dados.value("link_acao").toString();
        }
        dados.insert(QStringLiteral("usuario_id"), h.user.uid);
        dados.insert(QStringLiteral("data"), inicio(2025, 3, 4));
        // Written as unread so that the bell has a dot to lose.
        dados.insert(QStringLiteral("lida"), false);
        const docdb::DocumentReference ref = await(h.b->adminDb().collection(QStringLiteral("notificacoes")).add(dados));
        PainelNotificacoesState painel;
        painel.setController(h.c.get());
        QTRY_COMPARE(painel.notificacoes()->count(), 1);
        // The dot has to be there before the download; otherwise its absence at the end would
        // prove nothing.
        QTRY_VERIFY(h.c->temNaoLidas());
        QCOMPARE(painel.temDownload(0), oferece);
        // Among the rows that offer nothing the mark may be missing or already true, so "nothing
        // written" is checked against the earlier value and not against a fixed one.
        const QVariant antes = await(ref.get()).get(QStringLiteral("download_usado"));
        // Not awaited: the download goes on while the event loop runs, so the checks on its
        // effects wait for them.
        painel.baixar(0);
        FakeUrlLauncher *launcher = h.f.device().fakeLauncher();
        if (oferece) {
            QTRY_COMPARE(await(ref.get()).get(QStringLiteral("download_usado")), QVariant(true));
            // The live row loses its button once the mark arrives, and the bell its dot: the
            // download read the notification.
            QTRY_VERIFY(!painel.temDownload(0));
            // No wait here: once the row has lost its button, the read mark must be stored too.
            QCOMPARE(await(ref.get()).get(QStringLiteral("lida")), QVariant(true));
            QTRY_VERIFY(!h.c->temNaoLidas());
        } else {
            QCOMPARE(await(ref.get()).get(QStringLiteral("download_usado")), antes);
            QCOMPARE(await(ref.get()).get(QStringLiteral("lida")), QVariant(false));
        }
        // The address is expected without blanks around it, and the list stays empty for links
        // that are not opened.
        QTRY_COMPARE(launcher->opened, aberto ? QList<QUrl>{QUrl(link.trimmed())} : QList<QUrl>{});
        // Downloading from the row does not pass through the notification's dialog, so none may be
        // open.
        QVERIFY(h.f.app->dialogs()->entries().empty());
    }

    // Our own archive that the desktop cannot open keeps its one-time link and says so.
    void baixarDaLinhaSemAplicativo()
    {
        Home h;
        const StorageMetadata meta = await(h.b->files().putData(QStringLiteral("obras/o1/zips/rdos.zip"), "zip"));
        const QString link = await(h.b->files().downloadUrl(meta.fullPath));
        const docdb::DocumentReference ref = await(h.b->adminDb().collection(QStringLiteral("notificacoes")).add(
            {{"usuario_id", h.user.uid}, {"data", inicio(2025, 3, 4)}, {"link_acao", link}}));
        PainelNotificacoesState painel;
        painel.setController(h.c.get());
        QTRY_COMPARE(painel.notificacoes()->count(), 1);
        // Makes the launcher fail for an address that is otherwise accepted, so this is a failed
        // opening and not a refusal of the link.
        h.f.device().fakeLauncher()->failing = true;
        painel.baixar(0);
        // The message serves as the sign that the attempt is over, so the mark is read after it.
        QTRY_VERIFY(h.f.app->messages()->isVisible());
        QCOMPARE(h.f.app->messages()->text(), AppLocalizations::lookup(u"pt", u"BR").filesErrOpenLink());
        // The document was created without this key, so `false` is a value written during the
        // attempt. With `true` the row would lose its button and the user could not try again.
        QCOMPARE(await(ref.get()).get(QStringLiteral("download_usado")), QVariant(false));
        QTRY_VERIFY(painel.temDownload(0));
    }

    void marcarTodasComoLidas()
    {
        Home h;
        auto notificacoes = h.b->adminDb().collection(QStringLiteral("notificacoes"));
        // None unread: nothing is written.
        const docdb::DocumentReference lida =
            await(notificacoes.add({{"usuario_id", h.user.uid}, {"lida", true}, {"titulo", "velha"}}));
        // The only notification is already read, so this call has nothing to mark.
        await(h.c->executarMarcarTodas());
        // Still the three fields it was created with; an added one would make four.
        QCOMPARE(await(lida.get()).data().size(), 3);

        await(notificacoes.add({{"usuario_id", h.user.uid}, {"lida", false}, {"data", inicio(2025, 1, 1)}}));
        // The panel does not list this one, but the bell counts it. Marking only what the panel
        // shows would leave the dot on.
        await(notificacoes.add({{"usuario_id", h.user.uid}, {"lida", false}})); // without `data`
        const docdb::DocumentReference alheia = await(notificacoes.add({{"usuario_id", "outro"}, {"lida", false}}));
        // Waits until the controller has seen the unread ones, so that the dot's absence
        // afterwards is an effect of the marking and not of a late reading.
        QTRY_VERIFY(h.c->temNaoLidas());
        await(h.c->executarMarcarTodas());
        // The bell's dot goes as soon as the last one is read; nobody else's is touched.
        QTRY_VERIFY(!h.c->temNaoLidas());
        QCOMPARE(await(alheia.get()).get(QStringLiteral("lida")), QVariant(false));
    }

    // ---- the status editor ----

    void quemAbreOEditor_data()
    {
        // An empty role makes the signed-in user the owner. "-" lists the address without an entry
        // in `membros`, so there is no role to go by.
        QTest::addColumn<QString>("funcao");
        QTest::addColumn<bool>("pode");
        QTest::newRow("owner") << "" << true;
        QTest::newRow("manager") << "Engenheiro (Admin)" << true;
        QTest::newRow("team") << "Equipe (RDO)" << false;
        QTest::newRow("client") << "Cliente (Visualizador)" << false;
        QTest::newRow("only invited") << "-" << false;
    }

    // Only the owner and the managers get the editor; the others' writes are refused by the
    // backend too.
    void quemAbreOEditor()
    {
        QFETCH(QString, funcao);
        QFETCH(bool, pode);
        Home h;
        // The address is listed in every row, so the project can be reached in each of them and
        // the outcome depends on ownership and role alone.
        QVariantMap dados = obra(funcao.isEmpty() ? h.user.uid : QStringLiteral("dono"), "Casa", inicio(2025, 1, 1),
                                 {{K::membrosEmails, QVariantList{kAna}}});
        if (!funcao.isEmpty() && funcao != QLatin1String("-"))
            dados.insert(K::membros, QVariantList{QVariantMap{{"email", kAna}, {"funcao", funcao}}});
        const QString id = h.criar(dados);
        const Obra projeto = Obra::fromDocument(id, dados);
        QCOMPARE(h.c->podeAlterarStatus(projeto), pode);
        // Called whatever the answer above: for those without the right it must open nothing, and
        // `dialogo` then returns an empty map, hence the empty id.
        h.c->abrirStatus(id, projeto);
        QCOMPARE(dialogo(h.f, DashboardController::modalStatusUrl()).value("obraId").toString(), pode ? id : QString());

        // Made directly and not through the controller, which has already turned some of these
        // users away; their writes get as far as the backend's own check this way.
        ModalStatusObraState editor;
        editor.setServices(AppServices::fromApp(*h.f.app));
        editor.setObraId(id);
        editor.setStatusAtual(DashboardController::statusDoCartao(projeto));
        editor.setTempStatus(QStringLiteral("paralisada"));
        QSignalSpy salvo(&editor, &ModalStatusObraState::statusAlterado);
        Registro registro;
        // A refused write ends as false and a line in the log, not as an exception reaching the
        // caller.
        QCOMPARE(await(editor.salvar()), pode);
        QCOMPARE(salvo.count(), pode ? 1 : 0);
        QCOMPARE(registro.contar(QStringLiteral("Erro ao atualizar status: ")), qsizetype(pode ? 0 : 1));
        // The project was stored without a status, so after a refusal there is still none.
        QCOMPARE(await(h.b->adminDb().doc(Obra::caminho(id)).get()).get(K::status),
                 pode ? QVariant("paralisada") : QVariant());
        // The busy flag has to be cleared after a failure as well as after a success.
        QVERIFY(!editor.salvando());
    }

    void editorGrava_data()
    {
        // An empty `escolha` saves without picking anything, and the status the card showed is
        // what gets written.
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QString>("escolha");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("same status again") << QVariantMap{{K::status, "paralisada"}} << "" << "paralisada";
        // The document has no status and the card derives one from the progress, so saving turns
        // the derived status into a stored one.
        QTest::newRow("no status, progress 1: derived completed")
            << QVariantMap{{K::progresso, 1.0}} << "" << "concluida";
        QTest::newRow("no status, progress 0.999: derived in progress")
            << QVariantMap{{K::progresso, 0.999}} << "" << "em_andamento";
        // A status outside the known ones is kept as it is, not replaced by a default.
        QTest::newRow("unknown status written back") << QVariantMap{{K::status, "cancelada"}} << "" << "cancelada";
        // Progress and status may disagree: 0.3 is neither raised to fit "concluida" nor does it
        // prevent the choice, and the same holds for "a_iniciar".
        QTest::newRow("completed below 100 %: as chosen") << QVariantMap{{K::progresso, 0.3}} << "concluida" << "concluida";
        QTest::newRow("not started with progress: as chosen") << QVariantMap{{K::progresso, 0.3}} << "a_iniciar" << "a_iniciar";
    }

    // The editor writes `status` alone, exactly as chosen (no automatic rule, no time stamp).
    void editorGrava()
    {
        QFETCH(QVariantMap, dados);
        QFETCH(QString, escolha);
        QFETCH(QString, gravado);
        Home h;
        QVariantMap doc = obra(h.user.uid, "Casa", inicio(2025, 1, 1), dados);
        const QString id = h.criar(doc);
        ModalStatusObraState editor;
        editor.setServices(AppServices::fromApp(*h.f.app));
        editor.setObraId(id);
        // The status from the card is also the first selection, which is why saving without
        // `setTempStatus` writes it.
        editor.setStatusAtual(DashboardController::statusDoCartao(Obra::fromDocument(id, doc)));
        if (!escolha.isEmpty())
            editor.setTempStatus(escolha);
        QVERIFY(await(editor.salvar()));
        // The stored document is the one created with `status` alone changed.
        doc.insert(K::status, gravado);
        // The whole document is compared, so a key added by the save fails the test just as a
        // changed one does.
        QCOMPARE(await(h.b->adminDb().doc(Obra::caminho(id)).get()).data(), doc);
    }

    void editorFalhaFicaAberto()
    {
        Fixture f;
        ModalStatusObraState editor;
        AppServices s = AppServices::fromApp(*f.app);
        // The source is default-constructed and gives no database, so the save fails before any
        // rule is asked, unlike the refusals in `quemAbreOEditor`.
        s.data = std::make_shared<const DataContext>(DataContext::DatabaseSource(), f.clock); // no database
        editor.setServices(std::move(s));
        editor.setObraId(QStringLiteral("o1"));
        editor.setStatusAtual(QStringLiteral("em_andamento"));
        editor.setTempStatus(QStringLiteral("concluida"));
        QSignalSpy salvo(&editor, &ModalStatusObraState::statusAlterado);
        Registro registro;
        QVERIFY(!await(editor.salvar()));
        // Without the signal, whoever opened the editor is not told of a change that did not
        // happen.
        QCOMPARE(salvo.count(), 0);
        QVERIFY(!editor.salvando());
        // The choice survives the failure, so saving can be tried again without picking it anew.
        QCOMPARE(editor.tempStatus(), QStringLiteral("concluida"));
        QCOMPARE(registro.contar(QStringLiteral("Erro ao atualizar status: ")), qsizetype(1));
    }

    // ---- navigation ----

    void abreOQueOInicioAbre()
    {
        Home h;
        Navigator &nav = *h.f.app->navigator();
        h.c->novaObra();
        QCOMPARE(nav.pages().back().source, DashboardController::cadastroObraUrl());
        // Each page is popped before the next is opened, so that `back()` is the one the next call
        // pushed.
        nav.pop();
        const QVariantMap dados{{K::nome, "Casa"}};
        h.c->abrirObra(QStringLiteral("o1"), Obra::fromDocument(QStringLiteral("o1"), dados));
        QCOMPARE(nav.pages().back().source, DashboardController::obraHubUrl());
        QCOMPARE(nav.pages().back().properties.value("obraId").toString(), QStringLiteral("o1"));
        // The hub receives the whole record along with the id, and it is compared by value.
        QCOMPARE(nav.pages().back().properties.value("dadosObra").value<Obra>(), Obra::fromDocument(QStringLiteral("o1"), dados));
        nav.pop();
        // The project's client reads it in the client's home.
        const QVariantMap doCliente{{K::nome, "Casa"},
                                    {K::membros, QVariantList{QVariantMap{{"email", h.user.email}, {"funcao", "Cliente"}}}}};
        // The address in `membros` is the signed-in user's and the role is the client's, so the
        // same call leads to another page. That page gets the id and the project's name instead of
        // the record.
        h.c->abrirObra(QStringLiteral("o2"), Obra::fromDocument(QStringLiteral("o2"), doCliente));
        QCOMPARE(nav.pages().back().source, DashboardController::areaClienteUrl());
        QCOMPARE(nav.pages().back().properties.value("obraId").toString(), QStringLiteral("o2"));
        QCOMPARE(nav.pages().back().properties.value("nomeObra").toString(), QStringLiteral("Casa"));
        nav.pop();
        // The console only for the super administrator.
        h.c->abrirAdmin();
        // The default account is not the administrator's, so the call pushes nothing and the home
        // is still on top.
        QCOMPARE(nav.pages().back().source, moduleUrl(u"screens/dashboard/DashboardScreen.qml"));
    }

    void sairPedeConexao_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("online: signed out, sign-in replaces the home") << true;
        QTest::newRow("offline: blocked with the alert") << false;
    }

    void sairPedeConexao()
    {
        QFETCH(bool, online);
        Home h;
        int alertas = 0;
        AppServices s = AppServices::fromApp(*h.f.app);
        // The captured value belongs to the function object and not to the coroutine's frame, so
        // that object has to outlive the running task. It does, as the services holding it are
        // handed to the controller.
        s.checkConnectivity = [online]() -> QCoro::Task<bool> { co_return online; };
        // Counts the alert and ends at once, so no dialog is left waiting for someone to close it.
        s.mostrarAlertaBloqueioLogout = [&alertas]() -> QCoro::Task<> {
            ++alertas;
            co_return;
        };
        h.c->setServices(std::move(s));
        await(h.c->executarSair());
        QCOMPARE(alertas, online ? 0 : 1);
        // Offline the user must still be signed in: the connection is checked before anything is
        // undone.
        QCOMPARE(h.b->auth().currentUser().has_value(), !online);
        QCOMPARE(h.f.app->navigator()->pages().back().source,
                 online ? DashboardController::loginUrl() : moduleUrl(u"screens/dashboard/DashboardScreen.qml"));
        // One page in both cases. Online, the sign-in page takes the home's place instead of lying
        // on top of it, so there is no way back into the home after signing out.
        QCOMPARE(h.f.app->navigator()->depth(), 1);
    }
};

// This variant creates a QCoreApplication, without a graphical one: the tests here work on
// controllers, models and states and show no window.
QTEST_GUILESS_MAIN(TestDashboard)
#include "tst_dashboard.moc"
