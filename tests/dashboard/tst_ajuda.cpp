// The home's navigation and help: the support request forms and the list of the user's own
// requests, the help centre's card widths, the quick actions, and the side menus' profile,
// sign-out and about protocol.

#include "DashboardTestSupport.h"

#include "backend/docdb/FieldValue.h"
#include "core/Clock.h"
#include "device/Connectivity.h"
#include "device/Device.h"
#include "l10n/AppLocalizations.h"
#include "theme/CoresDeEstado.h"
#include "domain/conta/TicketSuporte.h"
#include "screens/dashboard/HelpSectionState.h"
#include "screens/dashboard/QuickActionsState.h"
#include "screens/dashboard/TicketFormState.h"
#include "screens/dashboard/TicketsListState.h"
#include "shell/ConnectivityService.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "widgets/DocumentListModel.h"
#include "widgets/SidebarMenuState.h"

#include <QSignalSpy>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {


// Reads the stored documents through `adminDb()`, so the assertions look at what reached the
// collection and not at what a screen state reports. No order is asked for, so callers take
// `first()` only where a single ticket exists.
QList<QVariantMap> tickets(Home &h)
{
    QList<QVariantMap> lista;
    for (const auto &d : await(h.b->adminDb().collection(TicketSuporte::Colecao).get()).docs())
        lista << d.data();
    return lista;
}

// The row the list shows of a request.
QVariantMap linha(const TicketsListState &lista, int indice)
{
    // The map is returned by value, so a later change of the model does not reach a row taken
    // earlier. With the newest request on top, `indice` 0 is the latest one.
    return lista.tickets()->get(indice).dados;
}

// The setters are what start a state working, so the conditions a test needs, such as the sign-out
// in `semUsuarioNaoConsulta`, must be in place before this call. The state gets a plain pointer to
// the app that `h` owns: keep the result in a variable declared after `h`, so that it is destroyed
// first.
template<typename S>
std::unique_ptr<S> estadoDe(Home &h)
{
    auto s = std::make_unique<S>();
    s->setApp(h.f.app.get());
    s->setPageId(h.pageId);
    return s;
}

// A request of the signed-in user written as the backend, created `minutos` after the clock.
void pedido(Home &h, int minutos, const QVariantMap &extra = {})
{
    // The subject carries the same number as the time offset, so a test can tell a row by its
    // text: `minutos` 3 gives "Pedido 3", created 180 seconds after the clock's time. A higher
    // number is therefore a newer request.
    QVariantMap d{{QStringLiteral("id_usuario"), h.user.uid}, {QStringLiteral("assunto"), QStringLiteral("Pedido %1").arg(minutos)},
                  {QStringLiteral("status"), "aberto"}, {QStringLiteral("tipo"), "tecnico"}, {QStringLiteral("data_criacao"), h.f.clock.now().addSecs(60 * minutos)}};
    // Inserting a map overwrites the keys already there, so `extra` replaces the defaults. An
    // invalid value in `extra` means "leave this key out", which the loop below then does: `{tipo:
    // QVariant()}` ends as a document with no `tipo` at all.
    d.insert(extra);
    // Iterates over `extra` while erasing from `d`, so the removal cannot invalidate the iterator.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        if (!it.value().isValid())
            d.remove(it.key());
    await(h.b->adminDb().collection(TicketSuporte::Colecao).add(d));
}

} // namespace

// Qt Test runs the private slots as tests, and a slot that has a partner with the same name plus
// `_data` runs once for each of its rows. Tests that use the backend build their own Home, so no
// documents, messages or clock time pass from one test or row to the next.
class TestAjuda : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A ticket is filed with all twelve keys in the user's name; blanks file nothing.
    void chamado()
    {
        Home h;
        auto form = estadoDe<TicketFormState>(h);
        form->setTipo(QStringLiteral("financeiro"));
        // Blanks count as no subject, and a ticket of this type needs one, so the sending answers
        // false and writes nothing. The type and the description are filled in to leave the
        // subject as the one reason for the refusal.
        form->setAssunto(QStringLiteral("   "));
        form->setDescricao(QStringLiteral("Fatura dobrada"));
        QVERIFY(!emTempoVirtual(h.f.clock, form->executarEnvio()));
        QCOMPARE(tickets(h).size(), 0);

        // The test itself opens no dialog under this id; the sending has to succeed with it set.
        const int dialogo = 7;
        form->setDialogId(dialogo);
        // The same form is sent again, so a refusal must leave it usable: type and description are
        // still those set above. The blanks around the subject are cut before storing, "  Cobrança
        // " becoming "Cobrança".
        form->setAssunto(QStringLiteral("  Cobrança  "));
        QVERIFY(emTempoVirtual(h.f.clock, form->executarEnvio()));
        const QList<QVariantMap> t = tickets(h);
        QCOMPARE(t.size(), 1);
        const QVariantMap d = t.first();
        // The size catches a thirteenth key, which the checks by value below would not notice.
        QCOMPARE(d.size(), 12);
        // The author's id is repeated under three keys, and they have to agree: `regrasDoPedido`
        // shows the backend refusing a request in which one of them names somebody else.
        QCOMPARE(d.value(QStringLiteral("id_usuario")).toString(), h.user.uid);
        QCOMPARE(d.value(QStringLiteral("uid")).toString(), h.user.uid);
        QCOMPARE(d.value(QStringLiteral("usuarioId")).toString(), h.user.uid);
        // An account without a display name.
        QCOMPARE(d.value(QStringLiteral("nome")).toString(), QStringLiteral("Usuário"));
        QCOMPARE(d.value(QStringLiteral("email")).toString(), kAna);
        QCOMPARE(d.value(QStringLiteral("tipo")).toString(), QStringLiteral("financeiro"));
        QCOMPARE(d.value(QStringLiteral("assunto")).toString(), QStringLiteral("Cobrança"));
        QCOMPARE(d.value(QStringLiteral("status")).toString(), QStringLiteral("aberto"));
        // The form supplies this text itself. In `TicketSuporte::novo` it is the last argument, so
        // another caller may store another origin.
        QCOMPARE(d.value(QStringLiteral("origem_atendimento")).toString(), QStringLiteral("App / Central de Ajuda"));
        // The time is the server's, put in place of the marker that `chavesDoPedido` finds in the
        // encoded record, so the test asks for a valid time and not for a given one.
        QVERIFY(d.value(QStringLiteral("data_criacao")).toDateTime().isValid());
        QCOMPARE(h.f.app->messages()->current().kind, MessageBarService::Success);
        QVERIFY(h.f.app->messages()->current().text.startsWith(QStringLiteral("Chamado aberto")));
    }

    // A new request as stored, key by key: exactly these twelve, the author under three keys, no
    // address as null, both times the server's.
    void chavesDoPedido_data()
    {
        // `valor` is a QVariant so that one table can hold texts, a null and server time markers;
        // the test picks its comparison by what the variant contains.
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QVariant>("valor");
        // A marker and not a time: the encoded record carries it as it is, and a time exists only
        // once the document has been written.
        const QVariant servidor = docdb::FieldValue::serverTimestamp();
        QTest::newRow("id_usuario") << QStringLiteral("id_usuario") << QVariant("u1");
        QTest::newRow("uid") << QStringLiteral("uid") << QVariant("u1");
        QTest::newRow("usuarioId") << QStringLiteral("usuarioId") << QVariant("u1");
        QTest::newRow("nome") << QStringLiteral("nome") << QVariant("Ana");
        // A variant holding `nullptr`, not an invalid one: an account without an address still
        // stores the key. Dropping it would leave eleven keys and fail both the size and the
        // `contains` check.
        QTest::newRow("email") << QStringLiteral("email") << QVariant::fromValue(nullptr);
        QTest::newRow("tipo") << QStringLiteral("tipo") << QVariant("sugestao");
        QTest::newRow("assunto") << QStringLiteral("assunto") << QVariant("Ideia");
        QTest::newRow("descricao") << QStringLiteral("descricao") << QVariant("Texto");
        QTest::newRow("status") << QStringLiteral("status") << QVariant("aberto");
        QTest::newRow("data_criacao") << QStringLiteral("data_criacao") << servidor;
        QTest::newRow("createdAt") << QStringLiteral("createdAt") << servidor;
        QTest::newRow("origem_atendimento") << QStringLiteral("origem_atendimento") << QVariant("App");
    }

    // The record is encoded anew for each row and one key is checked, so a failure names the key
    // at fault while the others are still tested.
    void chavesDoPedido()
    {
        QFETCH(QString, chave);
        QFETCH(QVariant, valor);
        const QVariantMap d = records::encode(TicketSuporte::novo("u1", "Ana", std::nullopt, "sugestao", "Ideia", "Texto", "App"));
        QCOMPARE(d.size(), 12);
        QVERIFY(d.contains(chave));
        // `FieldValue::from` gives a null pointer for a variant that holds no marker, which sends
        // the plain rows to the comparison in the else branch. For a marker row the encoded value
        // must be a marker as well; that is tested first, because the right side of `&&`
        // dereferences it. The two are then compared by value, not by address.
        if (const docdb::FieldValue *f = docdb::FieldValue::from(valor))
            QVERIFY(docdb::FieldValue::from(d.value(chave)) && *docdb::FieldValue::from(d.value(chave)) == *f);
        else
            QCOMPARE(d.value(chave), valor);
    }

    // A suggestion needs only its message, capped at 2000 characters; a ticket's at 3000.
    void sugestaoELimites()
    {
        Home h;
        auto form = estadoDe<TicketFormState>(h);
        form->setTipo(QStringLiteral("sugestao"));
        // The setter itself cuts the text, 2100 characters becoming 2000, so `descricao()` already
        // shows what will be sent. The type is set before it because the cap depends on the type.
        form->setDescricao(QString(2100, QLatin1Char('a')));
        QCOMPARE(form->descricao().size(), 2000);
        QVERIFY(emTempoVirtual(h.f.clock, form->executarEnvio()));
        const QVariantMap d = tickets(h).first();
        QCOMPARE(d.value(QStringLiteral("tipo")).toString(), QStringLiteral("sugestao"));
        // No subject was given, so the form fills in this fixed one. A ticket gets no such
        // replacement: `chamado` shows it refused.
        QCOMPARE(d.value(QStringLiteral("assunto")).toString(), QStringLiteral("Ideia / Sugestão (Via App)"));
        QCOMPARE(h.f.app->messages()->current().text, QStringLiteral("Sugestão enviada com sucesso!"));

        // The form is reused after a sending. With the other type the higher cap applies to the
        // next text, 3100 characters becoming 3000.
        form->setTipo(QStringLiteral("tecnico"));
        form->setDescricao(QString(3100, QLatin1Char('b')));
        QCOMPARE(form->descricao().size(), 3000);
    }

    // Nobody may file a request in someone else's name, nor as resolved.
    void regrasDoPedido()
    {
        Home h;
        // `db()` writes as the signed-in user and so meets the backend's rules. `adminDb()`, which
        // the helpers use, also writes requests that carry another user's id and would show no
        // refusal here.
        auto col = h.b->db().collection(TicketSuporte::Colecao);
        QVariantMap d = records::encode(TicketSuporte::novo(h.user.uid, "Ana", kAna, "tecnico", "a", "b", "x"));
        // The unchanged record has to be accepted first; it proves that the refusals below come
        // from the one field changed each time.
        QVERIFY(await(col.add(d)).isValid());
        // One author key out of three is enough for a refusal: `id_usuario` and `uid` still name
        // the signed-in user.
        d.insert(QStringLiteral("usuarioId"), QStringLiteral("outro"));
        QVERIFY_THROWS_EXCEPTION(BackendError, await(col.add(d)));
        // Encoding a fresh record takes back the foreign author, so the status is the only
        // difference left in this attempt.
        d = records::encode(TicketSuporte::novo(h.user.uid, "Ana", kAna, "tecnico", "a", "b", "x"));
        d.insert(QStringLiteral("status"), TicketSuporte::Resolvido);
        QVERIFY_THROWS_EXCEPTION(BackendError, await(col.add(d)));
    }

    // A page holds 10 requests, and the button is offered when the first page came back full. 9 is
    // short, so nothing can follow. 10 is full, so the button appears although nothing is left. 12
    // leaves 2 for the second page.
    void paginasDaLista_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("botao");
        QTest::newRow("exactly 10: the button, then an empty page") << 10 << true;
        QTest::newRow("9: no button") << 9 << false;
        QTest::newRow("12: two pages") << 12 << true;
    }

    // Requests are numbered from 0, one minute apart, so for a total of 12 the newest, and first
    // in the list, is "Pedido 11".
    void paginasDaLista()
    {
        QFETCH(int, total);
        QFETCH(bool, botao);
        Home h;
        for (int i = 0; i < total; ++i)
            pedido(h, i);
        // Another user's request is never listed.
        await(h.b->adminDb().collection(TicketSuporte::Colecao).add({{QStringLiteral("id_usuario"), "outro"}, {QStringLiteral("data_criacao"), h.f.clock.now()}}));
        auto lista = estadoDe<TicketsListState>(h);
        // No call for the first page is needed: the setters in `estadoDe` start it, and the macro
        // runs the event loop until it has arrived.
        QTRY_VERIFY(!lista->carregando());
        QCOMPARE(lista->quantidade(), qMin(total, 10));
        QCOMPARE(lista->temMais(), botao);
        // Newest first.
        QCOMPARE(linha(*lista, 0).value("assunto").toString(), QStringLiteral("Pedido %1").arg(total - 1));
        if (botao) {
            // With 12 the second page adds 2 and the count becomes 12; with 10 it is empty and the
            // count stays at 10.
            emTempoVirtual(h.f.clock, lista->carregarMaisTickets());
            QCOMPARE(lista->quantidade(), total);
            // The empty page is what ends the list here, so the button must be gone after it.
            if (total == 10) {
                QVERIFY(!lista->temMais());
            }
        }
    }

    // Missing values: no type reads as a technical ticket, no subject, description or time as
    // their replacements; the labels and colours follow type and status.
    void rotulosDoPedido()
    {
        Home h;
        pedido(h, 1, {{QStringLiteral("tipo"), QVariant()}, {QStringLiteral("assunto"), QVariant()}, {QStringLiteral("data_criacao"), QVariant()}});
        pedido(h, 2, {{QStringLiteral("tipo"), "sugestao"}, {QStringLiteral("status"), "aberto"}});
        pedido(h, 3, {{QStringLiteral("tipo"), "financeiro"}, {QStringLiteral("status"), "resolvido"}});
        auto lista = estadoDe<TicketsListState>(h);
        // Set before the rows are read, since the status colours expected below are those of the
        // dark setting.
        lista->setDark(true);
        QTRY_VERIFY(!lista->carregando());
        // The request without a creation time is not in the ordered query.
        QCOMPARE(lista->quantidade(), 2);
        // Row 0 is the request of minute 3 and row 1 that of minute 2.
        QCOMPARE(linha(*lista, 0).value("status").toString(), QStringLiteral("Resolvido"));
        QCOMPARE(linha(*lista, 0).value("corStatus").value<QColor>(), QColor::fromRgba(0xFF00C853));
        // The label needs type and status together: an open suggestion reads "Não lido", while an
        // open technical request, checked below, reads "Em Análise".
        QCOMPARE(linha(*lista, 1).value("status").toString(), QStringLiteral("Não lido"));
        QCOMPARE(linha(*lista, 1).value("corStatus").value<QColor>(), QColor::fromRgba(0xFFFFAB00));
        QCOMPARE(lista->detalhes(1)->titulo, QStringLiteral("Minha Sugestão"));

        const AppLocalizations &l = AppLocalizations::lookup(u"pt", u"BR");
        // An empty document shows the fallback that the list cannot show, because the request
        // without a time is missing from it.
        QCOMPARE(TicketSuporte::fromDocument({}, {}).tipo, QStringLiteral("tecnico"));
        // An unknown type takes the financial label, unlike a missing type, which is read as
        // technical.
        QCOMPARE(TicketsListState::rotuloTipo(QStringLiteral("outro"), l), QStringLiteral("Ajuda Financeira"));
        QCOMPARE(TicketsListState::rotuloStatus(QStringLiteral("tecnico"), QStringLiteral("aberto"), l), QStringLiteral("Em Análise"));
        QCOMPARE(cores::tipoTicket(QStringLiteral("tecnico"), false), QColor::fromRgba(0xFFD32F2F));
    }

    // Signed out: no query, the empty card at once.
    void semUsuarioNaoConsulta()
    {
        Home h;
        // Signing out comes before the state is created, so its setters already find no user. The
        // checks after it do not wait: the list must be settled as soon as the setters return.
        await(h.b->auth().signOut());
        auto lista = estadoDe<TicketsListState>(h);
        QVERIFY(!lista->carregando());
        QCOMPARE(lista->quantidade(), 0);
    }

    // For the same 900 the second argument switches between two widths: 0 and 2 give 290, while 3
    // and 4 give 442, which is (900 - 16) / 2. The switch lies between 2 and 3.
    void larguraDosCartoes()
    {
        QCOMPARE(HelpSectionState::larguraCartao(900, 0), 290.0);
        QCOMPARE(HelpSectionState::larguraCartao(900, 2), 290.0);
        QCOMPARE(HelpSectionState::larguraCartao(900, 3), 442.0);
        QCOMPARE(HelpSectionState::larguraCartao(900, 4), 442.0);
    }

    // The calculator's key depends on the exact text "Brasil" or on being an administrator:
    // "brasil" loses it, and an administrator in Portugal has it. Lists are compared in order, so
    // "calc" also has to come first.
    void atalhos_data()
    {
        QTest::addColumn<QString>("pais");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QStringList>("chaves");
        const QStringList resto{"materiais", "ocorrencias", "lembretes", "checklists"};
        QTest::newRow("Brasil") << "Brasil" << false << (QStringList{"calc"} + resto);
        QTest::newRow("Portugal") << "Portugal" << false << resto;
        QTest::newRow("Portugal, administrator") << "Portugal" << true << (QStringList{"calc"} + resto);
        QTest::newRow("brasil in small letters") << "brasil" << false << resto;
    }

    void atalhos()
    {
        QFETCH(QString, pais);
        QFETCH(bool, admin);
        QFETCH(QStringList, chaves);
        QCOMPARE(QuickActionsState::chaves(pais, admin), chaves);
    }

    // The country comes from the user document, live; without the key it is the sign-up
    // country's, and Brazil when that says nothing else.
    void atalhosSeguemOPais()
    {
        Home h;
        auto qa = estadoDe<QuickActionsState>(h);
        // Lets the events queued by the setters run before the first count. No country has been
        // written by the test yet, so the default, Brazil, gives all five shortcuts.
        QCoreApplication::processEvents();
        QCOMPARE(qa->atalhos()->rowCount(), 5);
        // Merging keeps the fields of earlier writes, and the steps below rely on that: `pais`
        // remains "spain" while `pais_origem` changes.
        const auto gravar = [&](const QVariantMap &campos) {
            await(h.b->adminDb().doc(QStringLiteral("usuarios/") + h.user.uid).set(campos, docdb::Merge));
        };
        gravar({{"pais", "spain"}});
        QTRY_COMPARE(qa->atalhos()->rowCount(), 4);
        QCOMPARE(qa->paisOrigem(), QStringLiteral("spain"));
        // `pais` still says "spain", so five shortcuts show that `pais_origem` wins over it. The
        // counts run 4, 5, 4: every write changes the number, so a wait cannot be satisfied by the
        // value left from the step before.
        gravar({{"pais_origem", "Brasil"}});
        QTRY_COMPARE(qa->atalhos()->rowCount(), 5);
        gravar({{"pais_origem", "Portugal"}});
        QTRY_COMPARE(qa->atalhos()->rowCount(), 4);
        // The checklists shortcut only announces; it opens nothing.
        const int profundidade = h.f.app->navigator()->depth();
        qa->acionar(QStringLiteral("checklists"));
        QCOMPARE(h.f.app->navigator()->depth(), profundidade);
        QCOMPARE(h.f.app->messages()->current().kind, MessageBarService::Brand);
        // The contrast to the shortcut above: this one pushes exactly one page.
        qa->acionar(QStringLiteral("lembretes"));
        QCOMPARE(h.f.app->navigator()->depth(), profundidade + 1);
        QCOMPARE(h.f.app->navigator()->pages().back().source, QuickActionsState::lembretesUrl());
    }

    // Name and photo fall back differently. Without a document, or without `nome` in it, the
    // host's name stands, while an empty `nome` is taken as given. The host's photo stands only
    // until a document is there; after that, missing or empty photo keys mean no photo.
    void perfilDoMenu_data()
    {
        QTest::addColumn<QVariant>("documento"); // invalid: not read or missing
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("foto");
        QTest::newRow("before the document") << QVariant() << "Host" << "http://host/foto.png";
        QTest::newRow("name and url_foto") << QVariant(QVariantMap{{"nome", "Ana"}, {"url_foto", "http://a"}, {"foto_url", "http://b"}})
                                           << "Ana" << "http://a";
        QTest::newRow("no url_foto: foto_url") << QVariant(QVariantMap{{"nome", "Ana"}, {"foto_url", "http://b"}}) << "Ana" << "http://b";
        QTest::newRow("empty url_foto wins over foto_url") << QVariant(QVariantMap{{"url_foto", ""}, {"foto_url", "http://b"}})
                                                           << "Host" << "";
        QTest::newRow("empty name") << QVariant(QVariantMap{{"nome", ""}}) << "" << "";
    }

    void perfilDoMenu()
    {
        QFETCH(QVariant, documento);
        QFETCH(QString, nome);
        QFETCH(QString, foto);
        Home h;
        auto menu = estadoDe<SidebarMenuState>(h);
        menu->setNomeUsuario(QStringLiteral("Host"));
        menu->setFotoUrl(QStringLiteral("http://host/foto.png"));
        // An invalid variant becomes `nullopt`, meaning no document. An empty map would be a
        // document that was read and lacks the keys, which is another case for the photo.
        menu->applyUser(documento.isValid() ? std::optional<PerfilUsuario>(PerfilUsuario::fromDocument(documento.toMap()))
                                            : std::nullopt);
        QCOMPARE(menu->name(), nome);
        QCOMPARE(menu->photo(), foto);
        // An empty name has no first letter, so "U" takes its place; "Host" gives "H".
        QCOMPARE(menu->initial(), nome.isEmpty() ? QStringLiteral("U") : nome.left(1).toUpper());
    }

    // Where the menu does not follow the user (the hub's), the host's name and photo stand as
    // given, whatever the user document says.
    void perfilSemSeguirUsuario()
    {
        Home h;
        auto menu = estadoDe<SidebarMenuState>(h);
        // Has to be off before `applyUser`, which then leaves name and photo alone. The host set
        // no photo here, so the result is empty and not the document's address.
        menu->setFollowsUser(false);
        menu->setNomeUsuario(QStringLiteral("Carregando..."));
        menu->applyUser(PerfilUsuario::fromDocument({{"nome", "Ana"}, {"url_foto", "http://a"}}));
        QCOMPARE(menu->name(), QStringLiteral("Carregando..."));
        QCOMPARE(menu->photo(), QString());
        QCOMPARE(menu->initial(), QStringLiteral("C"));
    }

    // Offline, sign-out shows the blocking alert and asks nothing of the host.
    void sairPedeConexao()
    {
        Home h;
        auto menu = estadoDe<SidebarMenuState>(h);
        QSignalSpy saida(menu.get(), &SidebarMenuState::logoutRequested);
        h.f.app->device().connectivity->setForcedOffline(true);
        // Started without waiting for its end: offline, the sign-out stays suspended while the
        // alert is open, so awaiting it here would block the test before it could close the alert.
        auto offline = iniciar(menu->runSignOut());
        QTRY_COMPARE(h.f.app->dialogs()->entries().size(), std::size_t(1));
        QCOMPARE(h.f.app->dialogs()->entries().front().source, ConnectivityService::alertaBloqueioLogout());
        h.f.app->dialogs()->closeAll();
        QTRY_VERIFY(offline.done());
        // Counted once the task has finished, so zero means that the host was not asked, not that
        // the request is still to come.
        QCOMPARE(saida.count(), 0);
        h.f.app->device().connectivity->setForcedOffline(false);
        // The same state signs out once the connection is back, so the refused attempt must leave
        // nothing behind that blocks it.
        emTempoVirtual(h.f.clock, menu->runSignOut());
        QCOMPARE(saida.count(), 1);
    }

    // The about screen closed by its help button selects the help section; by its back button,
    // nothing.
    void protocoloDoSobre()
    {
        Home h;
        auto menu = estadoDe<SidebarMenuState>(h);
        QSignalSpy secao(menu.get(), &SidebarMenuState::sectionRequested);
        Navigator *nav = h.f.app->navigator();
        // The about page is on the stack as soon as this returns, and the task then waits for the
        // page's result. A plain `pop()` stands for the back button, `pop(true)` for the help
        // button.
        auto primeira = iniciar(menu->runAbout());
        QCOMPARE(nav->pages().back().source, SidebarMenuState::aboutUrl());
        nav->pop();
        QTRY_VERIFY(primeira.done());
        QCOMPARE(secao.count(), 0);
        auto segunda = iniciar(menu->runAbout());
        nav->pop(true);
        QTRY_VERIFY(segunda.done());
        QCOMPARE(secao.count(), 1);
        // The signal's first argument is the index of the section to select, here that of help.
        QCOMPARE(secao.first().first().toInt(), 2);
    }
};

// This macro supplies the `main` that runs the slots. The moc output is included after it because
// a class with Q_OBJECT defined in a .cpp file needs its meta-object code in the same file.
QTEST_MAIN(TestAjuda)
#include "tst_ajuda.moc"
