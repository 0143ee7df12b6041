// The support desk: the filter rule (case, dates, the whole end day), the pages each request
// belongs to, a page of its own per query (an old open ticket is never crowded out), the status
// switch, the direct message's keys and its failure, and the desk on screen in both themes.

#include "AdminTestSupport.h"

#include "domain/DataContext.h"
#include "domain/conta/TicketSuporte.h"
#include "l10n/AppLocalizations.h"
#include "screens/admin/EnvioPushState.h"
#include "screens/admin/modules/support/SupportViewState.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "support/Scene.h"
#include "theme/ThemeService.h"

#include <QTest>

// Checks the support desk in layers. The filter, the page rule and the row texts are called
// directly on tickets built from maps; the queries, the status switch and the direct message run
// against a Console with its test backend; the last test loads the QML scenes. Tickets are written
// before the state starts, and each page has its own loading flag to wait for. Writes are
// confirmed by reading the database again, not just by what the state shows.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

// A moment of 2026 in local time, day before month; the filter's days are local days, while
// tickets are stored in UTC.
QDateTime local(int d, int m, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(2026, m, d), QTime(h, min, s), Qt::LocalTime);
}

// A request as stored: `tipo` and `status` left out when "-".
QVariantMap ticket(const QString &tipo, const QString &status, const QDateTime &quando, const QVariantMap &extra = {})
{
    // Uses the current key names; tests of the older ones build their map by hand.
    QVariantMap d{{QStringLiteral("data_criacao"), quando.toUTC()},
                  {QStringLiteral("id_usuario"), QStringLiteral("autor")},
                  {QStringLiteral("nome"), QStringLiteral("Ana Souza")},
                  {QStringLiteral("assunto"), QStringLiteral("Assunto")}};
    // A missing type and a missing status are cases of their own in the page rule, so the dash
    // leaves the key out instead of storing an empty text.
    if (tipo != QLatin1String("-"))
        d.insert(QStringLiteral("tipo"), tipo);
    if (status != QLatin1String("-"))
        d.insert(QStringLiteral("status"), status);
    // Comes last, so an extra entry replaces a default with the same key.
    d.insert(extra);
    return d;
}

// The desk's state over the console's signed-in user, started.
std::unique_ptr<SupportViewState> mesa(Console &c)
{
    // Same order as the state needs it: app, page id, then start(), which opens the queries. The
    // Console must outlive the result, as the state works with the app it owns.
    auto s = std::make_unique<SupportViewState>();
    s->setApp(c.f.app.get());
    s->setPageId(c.f.app->navigator()->push(kConsole));
    s->start();
    return s;
}

} // namespace

// Each _data slot fills the rows for the test of the same name; tests without one run once.
class TestSupport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Must precede the first load of QML with Qt Quick Controls, which fixes the style.
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void filtro_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QString>("busca");
        // An invalid date leaves that side of the period open.
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<bool>("passa");
        // Her ticket dates from 10/03 at 15:00. The rows that use her vary just the search text
        // and the days.
        const QVariantMap ana{{"nome", "Ana Souza"}, {"email", "ana@obra.com"}, {"data_criacao", local(10, 3, 15).toUTC()},
                              {"assunto", "Vazamento"}};
        QTest::newRow("no filter") << ana << "" << QDate() << QDate() << true;
        QTest::newRow("surname in small letters") << ana << "souza" << QDate() << QDate() << true;
        QTest::newRow("typed in capitals, blanks around") << ana << "  SOUZA " << QDate() << QDate() << true;
        QTest::newRow("part of the e-mail") << ana << "@obra" << QDate() << QDate() << true;
        // The word does stand in the subject, so the row fails if the search is ever widened
        // beyond name and e-mail.
        QTest::newRow("the subject is not searched") << ana << "vazamento" << QDate() << QDate() << false;
        // Older tickets keep the name under "nome_usuario"; it is searched like "nome".
        QTest::newRow("older name key") << QVariantMap{{"nome_usuario", "Bruno Lima"}} << "lima" << QDate() << QDate() << true;
        // The text is trimmed before it is compared, and what is left is empty, so the ticket
        // passes and filtroAtivo() stays false.
        QTest::newRow("blanks alone filter nothing") << ana << "   " << QDate() << QDate() << true;
        QTest::newRow("inside the days") << ana << "" << QDate(2026, 3, 1) << QDate(2026, 3, 31) << true;
        QTest::newRow("before the first day") << ana << "" << QDate(2026, 3, 11) << QDate() << false;
        // The end day is 10/03 and the ticket is from 15:00 that day, so the day counts whole and
        // not from its midnight.
        QTest::newRow("only an end day, however old") << ana << "" << QDate() << QDate(2026, 3, 10) << true;
        // The end reaches up to and including 00:00:00 of the following day. The next row sets the
        // other side of the limit, one second later. The finance ledger differs: there that
        // midnight is already out.
        QTest::newRow("end day: 00:00 of the next day counts")
            << QVariantMap{{"data_criacao", local(11, 3).toUTC()}} << "" << QDate() << QDate(2026, 3, 10) << true;
        QTest::newRow("end day: a second later does not")
            << QVariantMap{{"data_criacao", local(11, 3, 0, 0, 1).toUTC()}} << "" << QDate() << QDate(2026, 3, 10) << false;
        // 20/03 to 05/03 holds no moment; the days are not swapped.
        QTest::newRow("start after the end empties") << ana << "" << QDate(2026, 3, 20) << QDate(2026, 3, 5) << false;
        // Without a time the ticket cannot be placed in any period, so one date is enough to drop
        // it, however early the start.
        QTest::newRow("no time drops out under a date filter") << QVariantMap{{"nome", "Ana"}} << "" << QDate(2026, 1, 1) << QDate() << false;
        // With no "data_criacao" the time comes from "data_envio". Start and end on the same day
        // still make a full day.
        QTest::newRow("older time key") << QVariantMap{{"data_envio", local(10, 3).toUTC()}} << "" << QDate(2026, 3, 10) << QDate(2026, 3, 10) << true;
    }

    void filtro()
    {
        QFETCH(QVariantMap, dados);
        QFETCH(QString, busca);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(bool, passa);
        // No app is set and start() is not called: the filter depends just on the values set here.
        SupportViewState s;
        s.setBusca(busca);
        s.setDatas(inicio.isValid() ? std::optional<QDate>(inicio) : std::nullopt, fim.isValid() ? std::optional<QDate>(fim) : std::nullopt);
        // Follows the trimmed text and the two dates, whether or not the ticket passes.
        QCOMPARE(s.filtroAtivo(), !busca.trimmed().isEmpty() || inicio.isValid() || fim.isValid());
        QCOMPARE(s.filtro().passa(TicketSuporte::fromDocument(QStringLiteral("t"), dados)), passa);
    }

    void paginas_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("pagina");
        // The same ticket can have two labels, one for its row and one for its details, because a
        // missing type is read differently in the two places.
        QTest::addColumn<QString>("rotuloLinha");
        QTest::addColumn<QString>("rotuloDetalhe");
        QTest::addColumn<QString>("proximo");
        QTest::newRow("open technical") << "tecnico" << "aberto" << "abertos" << "Problema Técnico" << "Problema Técnico" << "resolvido";
        QTest::newRow("resolved finance") << "financeiro" << "resolvido" << "concluidos" << "Ajuda Financeira" << "Ajuda Financeira" << "aberto";
        // Just "aberto" puts a ticket on the open page; "pendente" or no status at all counts as
        // closed, and its next status is "aberto".
        QTest::newRow("another status is closed") << "tecnico" << "pendente" << "concluidos" << "Problema Técnico" << "Problema Técnico" << "aberto";
        QTest::newRow("no status is closed") << "financeiro" << "-" << "concluidos" << "Ajuda Financeira" << "Ajuda Financeira" << "aberto";
        // The row asks whether the type is "tecnico" and falls to finance otherwise; the details
        // fall to technical instead.
        QTest::newRow("no type: finance in its row, technical in its details")
            << "-" << "aberto" << "abertos" << "Ajuda Financeira" << "Problema Técnico" << "resolvido";
        // A suggestion stays on its own page whatever its status, so a new one does not appear
        // among the open tickets.
        QTest::newRow("new suggestion") << "sugestao" << "aberto" << "sugestoes" << "Ajuda Financeira" << "Sugestão" << "resolvido";
        QTest::newRow("read suggestion") << "sugestao" << "resolvido" << "sugestoes" << "Ajuda Financeira" << "Sugestão" << "aberto";
    }

    void paginas()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, status);
        QFETCH(QString, pagina);
        QFETCH(QString, rotuloLinha);
        QFETCH(QString, rotuloDetalhe);
        QFETCH(QString, proximo);
        const TicketSuporte t = TicketSuporte::fromDocument(QStringLiteral("t"), ticket(tipo, status, local(1, 3)));
        // The three comparisons together require that the ticket is on the expected page and on
        // neither of the others.
        QCOMPARE(SupportViewState::naPagina(SupportViewState::Abertos, t), pagina == QLatin1String("abertos"));
        QCOMPARE(SupportViewState::naPagina(SupportViewState::Concluidos, t), pagina == QLatin1String("concluidos"));
        QCOMPARE(SupportViewState::naPagina(SupportViewState::Sugestoes, t), pagina == QLatin1String("sugestoes"));
        const LinhaSuporte l = SupportViewState::linha(t, AppLocalizations::lookup(u"pt", u"BR"));
        // The suggestions' row label is left unchecked; the details' label is checked for each
        // type.
        if (pagina != QLatin1String("sugestoes"))
            QCOMPARE(l.rotuloTipo, rotuloLinha);
        QCOMPARE(l.rotuloTipoDetalhe, rotuloDetalhe);
        QCOMPARE(SupportViewState::proximoStatus(t), proximo);
    }

    // A row without a creation time says "N/D"; missing texts take the desk's fallbacks.
    void textosDaLinha()
    {
        const AppLocalizations &l = AppLocalizations::lookup(u"pt", u"BR");
        // Holds nothing but the author under the older key "usuario_id", so each text below comes
        // from a fallback.
        const LinhaSuporte r = SupportViewState::linha(TicketSuporte::fromDocument(QStringLiteral("t"), {{"usuario_id", "velho"}}), l);
        QCOMPARE(r.dataTexto, QStringLiteral("N/D"));
        QCOMPARE(r.nome, QStringLiteral("Sem nome"));
        QCOMPARE(r.assunto, QStringLiteral("Sem assunto"));
        QCOMPARE(r.descricao, QStringLiteral("Sem descrição"));
        QCOMPARE(r.uidAutor, QStringLiteral("velho"));
        // The author's name falls back to another word than the row's "Sem nome".
        QCOMPARE(r.nomeAutor, QStringLiteral("Cliente"));
        const LinhaSuporte d = SupportViewState::linha(
            TicketSuporte::fromDocument(QStringLiteral("t"), ticket("tecnico", "aberto", local(7, 3, 9, 5))), l);
        // Day, month and time without the year.
        QCOMPARE(d.dataTexto, QStringLiteral("07/03 09:05"));
    }

    // Each page follows a query of its own: 401 newer closed tickets do not push an old open
    // ticket off its page, and the closed page holds the 400 newest.
    void umaConsultaPorPagina()
    {
        Console c;
        // Older than the 401 closed tickets below. A single query for the 400 newest, shared by
        // the pages, would be filled by those and lose this ticket.
        const QString antigo = c.gravar(TicketSuporte::Colecao, ticket("tecnico", "aberto", local(1, 1)));
        for (int i = 0; i < 401; ++i)
            c.gravar(TicketSuporte::Colecao, ticket("financeiro", "resolvido", local(1, 2).addSecs(60 * i)));
        // Also open, but a suggestion: the open page must still count one row.
        c.gravar(TicketSuporte::Colecao, ticket("sugestao", "aberto", local(2, 1)));
        auto s = mesa(c);
        // The three queries answer independently, so counting after just one flag has fallen could
        // read a page still empty.
        QTRY_VERIFY(!s->carregandoAbertos() && !s->carregandoConcluidos() && !s->carregandoSugestoes());
        QCOMPARE(s->abertos()->rowCount(), 1);
        QCOMPARE(s->abertos()->data(s->abertos()->index(0, 0), s->abertos()->roleNames().key("id")).toString(), antigo);
        // 401 were written, so one is cut off.
        QCOMPARE(s->concluidos()->rowCount(), 400);
        QCOMPARE(s->sugestoes()->rowCount(), 1);
    }

    void alternarStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("open ticket resolved") << "aberto" << "resolvido";
        QTest::newRow("resolved ticket reopened") << "resolvido" << "aberto";
        // The switch is not a plain swap of two values: whatever is not open becomes open.
        QTest::newRow("another status reopened") << "pendente" << "aberto";
    }

    // The switch stores only the next status, then closes the sheet; the pages follow.
    void alternarStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, gravado);
        Console c;
        const QString id = c.gravar(TicketSuporte::Colecao, ticket("tecnico", status, local(1, 3)));
        auto s = mesa(c);
        QTRY_VERIFY(!s->carregandoAbertos() && !s->carregandoConcluidos());
        DialogHost *dialogs = c.f.app->dialogs();
        // The dialog is started and not awaited, because the switch itself has to close it. Its id
        // is read right after, while it is still the topmost one.
        auto aberto = iniciar(dialogs->open(QUrl(QStringLiteral("qrc:/sheet.qml"))));
        const int sheet = dialogs->topId();
        // Gets the sheet's id along with the ticket's, since it closes that very dialog once the
        // write is done.
        emTempoVirtual(c.f.clock, s->executarAlternancia(sheet, id));
        QVERIFY(!dialogs->isOpen(sheet));
        const auto doc = await(c.b->adminDb().doc(TicketSuporte::Colecao + "/" + id).get());
        QCOMPARE(doc.data().value(QStringLiteral("status")).toString(), gravado);
        // As many keys as the ticket had before: the status changed in place and no field was
        // added or lost.
        QCOMPARE(doc.data().size(), ticket("tecnico", status, local(1, 3)).size());
        const bool abertoAgora = gravado == QLatin1String("aberto");
        // The state is not reloaded; the pages' queries bring the change, hence the wait. The
        // ticket has to leave one page and appear on the other.
        QTRY_COMPARE(s->abertos()->rowCount(), abertoAgora ? 1 : 0);
        QTRY_COMPARE(s->concluidos()->rowCount(), abertoAgora ? 0 : 1);
    }

    // The message holds exactly the six keys of a direct message; the green bar and the dialog's
    // closing wait for the write. An empty text sends nothing; a refused write shows the red bar
    // and keeps the dialog and its text.
    void mensagem()
    {
        Console c;
        const QString autor = c.gravar(QStringLiteral("usuarios"), {{"nome", "Ana"}}, QStringLiteral("uidAna"));
        DialogHost *dialogs = c.f.app->dialogs();
        EnvioPushState s;
        s.setApp(c.f.app.get());
        s.setPageId(c.f.app->navigator()->push(kConsole));
        // Recipient and title come from outside; just the text is handed to executarEnvio().
        s.setUid(autor);
        s.setTitulo(QStringLiteral("Mensagem do Suporte"));
        auto aberto = iniciar(dialogs->open(QUrl(QStringLiteral("qrc:/push.qml"))));
        s.setDialogId(dialogs->topId());
        // An empty text returns false and leaves the dialog open. That nothing was written shows
        // in the count of one message further down.
        QVERIFY(!emTempoVirtual(c.f.clock, s.executarEnvio(QString())));
        QVERIFY(dialogs->isOpen(s.dialogId()));
        // The blanks around the text are intended: the stored message is compared with them below,
        // so it is sent as typed and not trimmed.
        QVERIFY(emTempoVirtual(c.f.clock, s.executarEnvio(QStringLiteral("  Seu chamado foi resolvido. "))));
        QVERIFY(!dialogs->isOpen(s.dialogId()));
        QCOMPARE(c.f.app->messages()->current().text, QStringLiteral("Notificação enviada com sucesso!"));
        const auto docs = await(c.b->adminDb().collection(QStringLiteral("notificacoes")).get()).docs();
        QCOMPARE(docs.size(), 1);
        const QVariantMap d = docs.first().data();
        // A QVariantMap keeps its keys sorted, so the expected list is in alphabetical order. A
        // seventh key would fail here just as a missing one.
        QCOMPARE(QStringList(d.keys()), (QStringList{"data", "lida", "mensagem", "tipo", "titulo", "usuario_id"}));
        QCOMPARE(d.value("usuario_id").toString(), autor);
        QCOMPARE(d.value("mensagem").toString(), QStringLiteral("  Seu chamado foi resolvido. "));
        QCOMPARE(d.value("titulo").toString(), QStringLiteral("Mensagem do Suporte"));
        QCOMPARE(d.value("tipo").toString(), QStringLiteral("admin_msg"));
        QCOMPARE(d.value("lida"), QVariant(false));
        // Checks the type and not the moment: a time stored as text would fail.
        QCOMPARE(d.value("data").metaType(), QMetaType::fromType<QDateTime>());

        // A failed write.
        EnvioPushState falha;
        AppServices servicos = AppServices::fromApp(*c.f.app);
        // Wraps the data services with a hook that sees each operation first. It throws on Commit,
        // as an offline backend would, and lets the others through; the co_return makes the lambda
        // the coroutine that the hook has to be.
        servicos.data = DataContext::intercepted(servicos.data, [](DataContext::Operation op, QString, QVariantMap) -> QCoro::Task<> {
            if (op == DataContext::Operation::Commit)
                throw BackendError(QStringLiteral("unavailable"), QStringLiteral("offline"));
            co_return;
        });
        // This state alone gets the altered services; the app keeps its own, so the count at the
        // end can still be read from the working backend.
        falha.setServices(servicos);
        falha.setApp(c.f.app.get());
        falha.setPageId(c.f.app->navigator()->topId());
        falha.setUid(autor);
        auto outro = iniciar(dialogs->open(QUrl(QStringLiteral("qrc:/push.qml"))));
        falha.setDialogId(dialogs->topId());
        QVERIFY(!emTempoVirtual(c.f.clock, falha.executarEnvio(QStringLiteral("outra"))));
        QVERIFY(dialogs->isOpen(falha.dialogId()));
        // The green bar of the first message was the current one until now, so the kind proves
        // that a new bar replaced it.
        QCOMPARE(c.f.app->messages()->current().kind, MessageBarService::Error);
        // Still the one message from before: the refused write left nothing behind.
        QCOMPARE(await(c.b->adminDb().collection(QStringLiteral("notificacoes")).get()).docs().size(), 1);
    }

    void tela_data()
    {
        QTest::addColumn<bool>("escuro");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The desk in the console, in both themes: its cards, the empty page's text, named controls
    // and no warning; the details sheet and the filter panel load on their own too.
    void tela()
    {
        QFETCH(bool, escuro);
        Console c;
        c.f.app->theme()->setThemeMode(escuro ? ThemeService::Dark : ThemeService::Light);
        // The id is kept because the card's object name ends with it.
        const QString id = c.gravar(TicketSuporte::Colecao, ticket("tecnico", "aberto", local(1, 3)));
        c.gravar(TicketSuporte::Colecao, ticket("sugestao", "aberto", local(2, 3), {{"descricao", "Modo escuro"}}));
        auto cena = Scene::load(moduleUrl(u"screens/admin/modules/support/SupportView.qml"), {}, QSize(1100, 768));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QVERIFY(cena->waitFor(QStringLiteral("supportCard_") + id));
        QVERIFY(cena->click(QStringLiteral("supportTab1")));
        // Neither stored ticket is closed, so the second tab shows its empty text.
        QVERIFY(cena->waitForText(QStringLiteral("Nenhum ticket resolvido.")));
        QVERIFY(cena->click(QStringLiteral("supportTab2")));
        QVERIFY(cena->waitForText(QStringLiteral("Modo escuro")));
        VERIFY_SCENE_NAMED(*cena);
        VERIFY_SCENE_QUIET(*cena);

        // The state belongs to the loaded view and is handed to the two scenes below, so "cena"
        // has to stay alive until they are done.
        auto estado = cena->root()->property("estado").value<SupportViewState *>();
        // Rebuilt with the same id and fields as the stored ticket, since the details sheet takes
        // a finished row and not an id.
        const LinhaSuporte linha = SupportViewState::linha(
            TicketSuporte::fromDocument(id, ticket("tecnico", "aberto", local(1, 3))), AppLocalizations::lookup(u"pt", u"BR"));
        auto detalhes = Scene::load(SupportViewState::detalhesUrl(),
                                    {{"estado", QVariant::fromValue<QObject *>(estado)}, {"linha", QVariant::fromValue(linha)}},
                                    QSize(700, 680));
        QVERIFY2(detalhes->root(), qPrintable(detalhes->loadError()));
        QVERIFY(detalhes->findText(QStringLiteral("EM ANÁLISE")));
        // An open ticket offers the step to "resolvido", in line with proximoStatus().
        QVERIFY(detalhes->findText(QStringLiteral("Marcar Resolvido")));
        VERIFY_SCENE_NAMED(*detalhes);
        VERIFY_SCENE_QUIET(*detalhes);
        auto filtros = Scene::load(SupportViewState::filtrosUrl(), {{"estado", QVariant::fromValue<QObject *>(estado)}}, QSize(600, 420));
        QVERIFY2(filtros->root(), qPrintable(filtros->loadError()));
        QVERIFY(filtros->typeInto(filtros->find(QStringLiteral("filterSearch")), QStringLiteral("Ana ")));
        // "Ana " typed in the field reaches the view's state trimmed and in small letters, ready
        // for comparison. This also shows that the panel writes to the state it was given.
        QCOMPARE(estado->filtro().busca, QStringLiteral("ana"));
        QVERIFY(filtros->findText(QStringLiteral("Data Inicial")));
        VERIFY_SCENE_NAMED(*filtros);
        VERIFY_SCENE_QUIET(*filtros);
        // Needs no state from the desk, just the recipient's uid and name; the name appears in the
        // heading.
        auto push = Scene::load(SupportViewState::envioPushUrl(), {{"uid", "x"}, {"nome", "Ana"}}, QSize(500, 400));
        QVERIFY2(push->root(), qPrintable(push->loadError()));
        QVERIFY(push->findText(QStringLiteral("Enviar Notificação para Ana")));
        VERIFY_SCENE_NAMED(*push);
        VERIFY_SCENE_QUIET(*push);
    }
};

// Supplies main(); the generated .moc follows because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestSupport)
#include "tst_support.moc"
