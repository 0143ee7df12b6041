// The client's daily reports: the weather classes and labels, the card values, the viewer's photo
// strip, activities, observations, workforce tally and signature; the list's pages of 20 against
// the embedded backend (a page exactly full, the last short page, a failed read shown as an
// error); the pager's position and buttons; and the screens in a window: the home's RDOs page, a
// report opened, its workforce section following the manager's switch, a photo in the pager.

#include "domain/obras/Obra.h"
#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "screens/area_cliente/ClienteController.h"
#include "screens/area_cliente/tabs/rdos/ClienteRdosTabState.h"
#include "screens/area_cliente/tabs/rdos/RdoClienteRegras.h"
#include "screens/area_cliente/tabs/rdos/VisualizadorGaleriaState.h"
#include "screens/area_cliente/tabs/rdos/VisualizarRdoClienteState.h"
#include "shell/Navigator.h"
#include "support/Scene.h"
#include "models/RecordListModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// A report as its list reads it.
Rdo lido(const QVariantMap &dados)
{
    // The project and report ids are fixed because the rules under test depend on the fields
    // alone. Going through fromDocument lets a row give absent, null or wrongly typed fields just
    // as a stored document could.
    return Rdo::fromDocument(QStringLiteral("o"), QStringLiteral("r"), dados);
}

const QString kDono = QStringLiteral("dono@obra.com");
// The backend tests sign in with this address, and obraCompartilhada lists the same one as a
// member; the two must match for the client to read the reports.
const QString kCliente = QStringLiteral("cliente@obra.com");

const AppLocalizations &pt()
{
    return SupportedLocales::catalogueFor(QStringLiteral("pt_BR"));
}

QVariant nulo()
{
    // This variant is valid but null, as a stored null is. An invalid QVariant would stand for a
    // field that is absent, and the tables below test the two cases separately.
    return QVariant::fromValue(nullptr);
}

// A project shared with the client, owned by `dono`.
QVariantMap obraCompartilhada(const QString &dono)
{
    // The client's address is written twice, once with its role in `membros` and once in the flat
    // `membros_emails`. Keep both in step: leituraRecusada empties the two together to take the
    // access away.
    return {{"usuario_id", dono},
            {"nome", "Casa Azul"},
            {"membros", QVariantList{QVariantMap{{"email", kCliente}, {"funcao", "Cliente"}}}},
            {"membros_emails", QVariantList{kCliente}}};
}

// `n` reports one day apart, the newest on 2026-01-14.
void gravarRelatorios(Backend &b, int n)
{
    // The index is padded to two digits, so r00 is the newest report and higher ids are older.
    // With 45 reports the last is r44, dated 2025-12-01.
    for (int i = 0; i < n; ++i)
        await(b.adminDb().doc(QStringLiteral("obras/o1/diarios/r%1").arg(i, 2, 10, QLatin1Char('0')))
                  .set({{"data", QDateTime(QDate(2026, 1, 14).addDays(-i), QTime(9, 0))}, {"clima", "Nublado"}}));
}

// With VINDRAL_SHOTS set, a picture of the scene in that folder.
void foto(const Scene &cena, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("VINDRAL_SHOTS");
    // Without the variable the function returns before waiting for images, so an ordinary run
    // spends no time on pictures.
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    cena.waitImagesLoaded();
    cena.saveShot(pasta + QLatin1Char('/') + nome + QStringLiteral(".png"));
}

// The list's state in the home's RDOs page, shown or not.
ClienteRdosTabState *estadoDaAba(QQuickItem *item)
{
    // The search goes depth first through childItems, which also holds hidden items, so the page's
    // state is found before the page is shown. A null result means the page, or its state, does
    // not exist yet, and callers have to retry.
    if (item->objectName() == QLatin1String("clienteRdos"))
        return item->property("estado").value<ClienteRdosTabState *>();
    for (QQuickItem *filho : item->childItems()) {
        if (ClienteRdosTabState *s = estadoDaAba(filho))
            return s;
    }
    return nullptr;
}

} // namespace

// The tests climb in three layers: the rules on plain maps, then the list state against the
// embedded backend, then the whole path in a window. A failure in the first layer usually explains
// those in the later ones, so read the results from the top.
class TestClienteRdos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // ---- the rules ----

    void clima_data()
    {
        QTest::addColumn<QString>("clima");
        QTest::addColumn<int>("classe");
        QTest::addColumn<QString>("rotulo");
        using C = RdoClienteRegras::Clima;
        QTest::newRow("sunny") << "Ensolarado" << int(C::Ensolarado) << "ENSOLARADO";
        // The sunny class is found by a part of the word, and the label then comes from the class:
        // "Soleado" is shown as "ENSOLARADO", not as its own text in capitals.
        QTest::newRow("Sol inside a word") << "Soleado" << int(C::Ensolarado) << "ENSOLARADO";
        // This text names both showers and rain, so the order of the checks decides; testing rain
        // first would give CHUVOSO.
        QTest::newRow("showers before rain") << "Pancadas de Chuva" << int(C::Pancadas) << "PANCADAS";
        QTest::newRow("rainy") << "Chuvoso" << int(C::Chuvoso) << "CHUVOSO";
        QTest::newRow("cloudy, blanks trimmed") << "  Nublado " << int(C::Nublado) << "NUBLADO";
        QTest::newRow("variable") << "Variável" << int(C::Variavel) << "VARIÁVEL";
        QTest::newRow("system entry") << "Sistema" << int(C::Outro) << "SISTEMA";
        // Lower case matches no class, so the entry falls to Outro and its own text is put in
        // capitals. The label looks the same as that of a cloudy day; only the class differs.
        QTest::newRow("case-sensitive") << "nublado" << int(C::Outro) << "NUBLADO";
        // Empty text has nothing to put in capitals, so the label is "N/A".
        QTest::newRow("empty") << "" << int(C::Outro) << "N/A";
    }
    void clima()
    {
        QFETCH(QString, clima);
        QFETCH(int, classe);
        QFETCH(QString, rotulo);
        QCOMPARE(int(RdoClienteRegras::climaVisual(clima).classe), classe);
        QCOMPARE(RdoClienteRegras::rotuloClima(clima, pt()), rotulo);
    }

    void cartao_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QString>("clima");
        QTest::addColumn<int>("pessoas");
        QTest::addColumn<int>("fotos");
        QTest::addColumn<bool>("obs");
        // The 10th of January 2026 is a Saturday and the substitute "now" in the test body is
        // Thursday the 15th, so day and weekday both show which date was used.
        const QDateTime sabado(QDate(2026, 1, 10), QTime(10, 0));
        // With no `clima` field the card falls back to `clima_manha`. When neither can be read, as
        // in the half-day row, it shows ENSOLARADO.
        QTest::newRow("legacy weather, nothing else") << QVariantMap{{"data", sabado}, {"clima_manha", "Nublado"}} << "NUBLADO" << 0 << 0 << false;
        // Heads are counted, not presence: the entries of 1.0 and 0.5 give two people, and three
        // bricklayers from `mao_obra` make five.
        QTest::newRow("half day counts one, plus labour")
            << QVariantMap{{"data", sabado},
                           {"equipe_presente", QVariantList{QVariantMap{{"presenca", 1.0}}, QVariantMap{{"presenca", 0.5}}}},
                           {"mao_obra", QVariantMap{{"Pedreiro", 3}}}}
            << "ENSOLARADO" << 5 << 0 << false;
        // Two uploaded photos and one still pending count as three, although the viewer's strip
        // leaves the pending one out. The card also keeps the full weather text, where the
        // viewer's label would be just PANCADAS.
        QTest::newRow("pending photo counts, blank notes")
            << QVariantMap{{"data", sabado},
                           {"clima", "Pancadas de Chuva"},
                           {"fotos", QVariantList{QVariantMap{{"url_original", "a"}}, QVariantMap{{"url_original", "b"}},
                                                  QVariantMap{{"caminho_local", "/x.jpg"}, {"status_upload", "pendente"}}}},
                           {"observacoes", "   "}}
            << "PANCADAS DE CHUVA" << 0 << 3 << false;
        // Wrong types never fail the card: text for `fotos` and a list for `mao_obra` count zero,
        // a null weather gives the default, and the number 12 in `observacoes` still counts as
        // notes.
        QTest::newRow("odd types") << QVariantMap{{"data", "ontem"}, {"clima", nulo()}, {"fotos", "x"}, {"mao_obra", QVariantList{}},
                                                  {"observacoes", 12}}
                                   << "ENSOLARADO" << 0 << 0 << true;
    }
    void cartao()
    {
        QFETCH(QVariantMap, dados);
        const QDateTime agora(QDate(2026, 1, 15), QTime(8, 0));
        // The current time is passed in, so a report without a readable date gives the same card
        // on any day the test runs.
        const CartaoRdo c = RdoClienteRegras::valoresCartao(lido(dados), agora, QStringLiteral("pt"));
        QTEST(c.clima, "clima");
        QTEST(c.trabalhadores, "pessoas");
        QTEST(c.fotos, "fotos");
        QTEST(c.temObservacoes, "obs");
        // A readable date gives its day and weekday; anything else, now.
        const bool dataLegivel = dados.value("data").metaType().id() == QMetaType::QDateTime;
        QCOMPARE(c.dia, dataLegivel ? QStringLiteral("10") : QStringLiteral("15"));
        QCOMPARE(c.diaSemana, dataLegivel ? QStringLiteral("Sábado") : QStringLiteral("Quinta-feira"));
        QCOMPARE(c.mes, QStringLiteral("JAN."));
    }

    void faixaDeFotos_data()
    {
        QTest::addColumn<QVariant>("fotos");
        QTest::addColumn<QStringList>("enderecos");
        // Six entries give two addresses. The plain text and the map with just a thumbnail are
        // kept; the pending photo has only a local path, and the null, the word "null" and the
        // blanks hold no address.
        QTest::newRow("legacy forms, pending and blanks skipped")
            << QVariant(QVariantList{"http://h/a.jpg", QVariantMap{{"url_thumb", "http://h/t.jpg"}},
                                     QVariantMap{{"caminho_local", "/tmp/p.jpg"}, {"status_upload", "pendente"}}, nulo(), "null", "   "})
            << QStringList{"http://h/a.jpg", "http://h/t.jpg"};
        // `url_original` wins over the thumbnail and loses its surrounding blanks. When it is
        // null, the plain `url` is used instead, so a null field must not end the search.
        QTest::newRow("full size first, trimmed")
            << QVariant(QVariantList{QVariantMap{{"url_thumb", "http://h/t.jpg"}, {"url_original", " http://h/o.jpg "}},
                                     QVariantMap{{"url_original", nulo()}, {"url", "http://h/u.jpg"}}})
            << QStringList{"http://h/o.jpg", "http://h/u.jpg"};
        QTest::newRow("absent") << QVariant() << QStringList{};
        // A bare text is not taken as a list of one, even when it holds a good address.
        QTest::newRow("not a list") << QVariant(QStringLiteral("http://h/a.jpg")) << QStringList{};
    }
    void faixaDeFotos()
    {
        QFETCH(QVariant, fotos);
        // The "absent" row becomes a map without the key, rather than a key holding an invalid
        // value.
        QTEST(RdoClienteRegras::enderecosFotos(lido(fotos.isValid() ? QVariantMap{{"fotos", fotos}} : QVariantMap{})), "enderecos");
    }

    void atividades_data()
    {
        QTest::addColumn<QVariant>("atividades");
        QTest::addColumn<QString>("texto");
        // Text written as a whole is shown exactly as stored, outer blanks included; bullets are
        // added only to lists.
        QTest::newRow("text unchanged") << QVariant(QStringLiteral(" Concretagem ")) << " Concretagem ";
        QTest::newRow("text and map") << QVariant(QVariantList{"Alvenaria", QVariantMap{{"descricao", "Reboco"}}})
                                      << "• Alvenaria\n\n• Reboco";
        // An entry without a description keeps its bullet with nothing after it, so the number of
        // bullets still equals the number of entries.
        QTest::newRow("map without description") << QVariant(QVariantList{QVariantMap{{"x", 1}}}) << "• ";
        // An empty list means that nothing was recorded, while an absent field or another type
        // means that the data can't be read; the two get different sentences.
        QTest::newRow("empty list") << QVariant(QVariantList{}) << "Nenhuma atividade registrada.";
        QTest::newRow("absent") << QVariant() << "Dados de atividades indisponíveis.";
        QTest::newRow("a number") << QVariant(3) << "Dados de atividades indisponíveis.";
    }
    void atividades()
    {
        QFETCH(QVariant, atividades);
        QTEST(RdoClienteRegras::conteudoAtividades(lido(atividades.isValid() ? QVariantMap{{"atividades", atividades}} : QVariantMap{}), pt()),
              "texto");
    }

    // The tally: `mao_obra` first (in the stored map's order), then one per attendance entry under
    // its role, "Colaborador" without one; the presence value does not matter.
    void efetivo()
    {
        // QVariantMap keeps its keys sorted, so `mao_obra` is walked as Ajudante, Pedreiro,
        // Servente. "Ajudante" has text for its count and gets no tile.
        const QVariantMap dados{
            {"equipe_presente", QVariantList{QVariantMap{{"cargo", "Pedreiro"}, {"presenca", 1.0}},
                                             QVariantMap{{"cargo", "Pedreiro"}, {"presenca", 0.5}}, QVariantMap{{"nome", "Zé"}}}},
            {"mao_obra", QVariantMap{{"Servente", 2}, {"Pedreiro", 1}, {"Ajudante", "x"}}}};
        const QList<CargoQuantidade> tiles = RdoClienteRegras::efetivo(lido(dados));
        QStringList vistos;
        for (const CargoQuantidade &t : tiles)
            vistos << t.cargo + QLatin1Char('=') + QString::number(t.quantidade);
        // Pedreiro starts at 1 from `mao_obra` and gains one for each of two attendance entries,
        // giving 3 without a second tile. Servente stays at 2, and Zé, who has no role, opens
        // Colaborador at the end.
        QCOMPARE(vistos, (QStringList{"Pedreiro=3", "Servente=2", "Colaborador=1"}));
        const VisaoRdoCliente v = VisualizarRdoClienteState::montarVisao(lido(dados), QDateTime::currentDateTime(), QStringLiteral("pt_BR"), pt());
        // The total is the sum of the tiles, 3 + 2 + 1, so the unreadable Ajudante adds nothing to
        // it either.
        QCOMPARE(v.totalEfetivo, 6);
        // An empty report gives no tiles at all, not a Colaborador tile with zero.
        QVERIFY(RdoClienteRegras::efetivo(Rdo{}).isEmpty());
    }

    void exibirEfetivo_data()
    {
        QTest::addColumn<QVariant>("obra");
        QTest::addColumn<bool>("exibe");
        // The section is shown unless the project plainly says no. A missing document, a missing
        // flag and a null all keep it visible; only false, or that word as text, hides it.
        QTest::newRow("no document") << QVariant() << true;
        QTest::newRow("absent flag") << QVariant(QVariantMap{}) << true;
        QTest::newRow("null") << QVariant(QVariantMap{{"exibir_efetivo_rdo", nulo()}}) << true;
        QTest::newRow("false") << QVariant(QVariantMap{{"exibir_efetivo_rdo", false}}) << false;
        QTest::newRow("text false") << QVariant(QVariantMap{{"exibir_efetivo_rdo", "FALSE"}}) << false;
        QTest::newRow("true") << QVariant(QVariantMap{{"exibir_efetivo_rdo", true}}) << true;
    }
    void exibirEfetivo()
    {
        QFETCH(QVariant, obra);
        // nullopt stands for a project that has not been read, which is a different case from a
        // project read without the flag.
        QTEST(RdoClienteRegras::exibirEfetivo(obra.isValid() ? std::optional<Obra>(Obra::fromDocument("o", obra.toMap())) : std::nullopt), "exibe");
    }

    void visao_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<bool>("obs");
        QTest::addColumn<bool>("assinatura");
        QTest::addColumn<QString>("nome");
        // The signature block depends on the image address alone. The typed name is still filled
        // in, but it does not bring up the block by itself.
        QTest::newRow("typed name only: no signature block") << QVariantMap{{"assinatura_nome", "Ana"}} << false << false << "Ana";
        // Notes made of blanks do show in the viewer, whereas the card of the same report would
        // carry no notes mark; the two rules differ and are tested apart.
        QTest::newRow("blank notes show, signed image")
            << QVariantMap{{"observacoes", "  "}, {"assinatura_url", "http://h/s.png"}, {"assinatura_nome", "Ana"}} << true << true << "Ana";
        QTest::newRow("null notes and signature") << QVariantMap{{"observacoes", nulo()}, {"assinatura_url", nulo()}} << false << false << "";
    }
    void visao()
    {
        QFETCH(QVariantMap, dados);
        // All rows get the same Saturday, 7 March 2026, so the heading can be compared with fixed
        // texts below. None has weather, which is why the label is always the ENSOLARADO default.
        dados.insert("data", QDateTime(QDate(2026, 3, 7), QTime(9, 0)));
        const VisaoRdoCliente v = VisualizarRdoClienteState::montarVisao(lido(dados), QDateTime::currentDateTime(), QStringLiteral("pt_BR"), pt());
        QTEST(v.temObservacoes, "obs");
        QTEST(v.temAssinatura, "assinatura");
        QTEST(v.assinaturaNome, "nome");
        QCOMPARE(v.dia, QStringLiteral("07"));
        QCOMPARE(v.mesAno, QStringLiteral("MARÇO 2026"));
        QCOMPARE(v.diaSemana, QStringLiteral("SÁBADO"));
        QCOMPARE(v.climaRotulo, QStringLiteral("ENSOLARADO"));
    }

    void pager_data()
    {
        QTest::addColumn<int>("inicial");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("anterior");
        QTest::addColumn<bool>("proximo");
        QTest::newRow("last of three") << 2 << "3 / 3" << true << false;
        QTest::newRow("first") << 0 << "1 / 3" << false << true;
        // An index past the end is drawn back to the last photo: 7 becomes 2 in a list of three,
        // hence "3 / 3".
        QTest::newRow("out of range") << 7 << "3 / 3" << true << false;
    }
    void pager()
    {
        QFETCH(int, inicial);
        VisualizadorGaleriaState g;
        // The index must survive while the list is still empty. Clamped at this point it would
        // drop to 0, and the pager would open on the first photo instead of the one tapped.
        g.setIndice(inicial); // before the list, as QML may set them
        g.setUrls({"a", "b", "c"});
        QTEST(g.titulo(), "titulo");
        QTEST(g.temAnterior(), "anterior");
        QTEST(g.temProximo(), "proximo");
        const int antes = g.indice();
        g.proximaPagina();
        // Moving stops at both ends without wrapping. From index 2, next stays at 2 and two steps
        // back reach 0; from index 0, next gives 1 and the second step back has no effect.
        QCOMPARE(g.indice(), std::min(antes + 1, 2));
        g.paginaAnterior();
        g.paginaAnterior();
        QCOMPARE(g.indice(), std::max(std::min(antes + 1, 2) - 2, 0));
    }

    // ---- the list against the backend ----

    void paginas_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("carregados");
        QTest::newRow("45: 20, 40, 45") << 45 << QList<int>{20, 40, 45};
        // A full page of 20 can't show that it was the last, so more is still promised after it.
        // The next read brings nothing, the count stays at 20 and the paging ends there.
        QTest::newRow("exactly 20: an empty page ends it") << 20 << QList<int>{20, 20};
        QTest::newRow("none") << 0 << QList<int>{0};
    }
    void paginas()
    {
        QFETCH(int, total);
        QFETCH(QList<int>, carregados);
        Fixture f;
        Backend &b = backendDeServicos(f);
        // The owner signs in first because the project document needs that uid.
        const AuthUser dono = entrarVerificado(b, kDono);
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set(obraCompartilhada(dono.uid)));
        gravarRelatorios(b, total);
        // A report without a date is never listed.
        await(b.adminDb().doc(QStringLiteral("obras/o1/diarios/semData")).set({{"clima", "Sistema"}}));
        // The last sign-in is the one that counts: from here on the state reads as the client,
        // with the access that the project's member lists give.
        entrarVerificado(b, kCliente);

        ClienteController controller(QStringLiteral("o1"));
        ClienteRdosTabState s;
        // The model tester is attached before the first read, so it watches the model through
        // every page and through the refresh.
        QAbstractItemModelTester paginas(s.relatorios(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        s.setApp(f.app.get());
        s.setController(&controller);
        // The first read starts once the state has both the app and the controller, and the flag
        // drops when it has ended.
        QTRY_VERIFY(!s.carregamentoInicial());
        for (qsizetype i = 0; i < carregados.size(); ++i) {
            if (i > 0) {
                s.aoRolar(800, 1000); // within 200 pixels of the end
                // This wait depends on aoRolar raising `carregando` before it returns; if it were
                // raised later, the loop would go on at once and compare the count of the page
                // before.
                QTRY_VERIFY(!s.carregando());
            }
            QCOMPARE(s.relatorios()->count(), carregados.at(i));
            // More must be promised after each page but the last: with 45 reports that is true at
            // 20 and 40 and false at 45.
            QCOMPARE(s.temMais(), i + 1 < carregados.size());
        }
        QVERIFY(s.erro().isEmpty());
        if (total > 0) {
            QCOMPARE(s.relatorios()->record<RdoDoCliente>(0).rdoId, QStringLiteral("r00"));
            // Far from the end nothing is read; a refresh starts from the first page again.
            s.refresh();
            QTRY_VERIFY(!s.carregando());
            // The refresh replaces the pages instead of adding to them: 45 loaded reports shrink
            // back to 20, and a project with exactly 20 keeps 20.
            QCOMPARE(s.relatorios()->count(), std::min(total, 20));
            s.aoRolar(100, 1000);
            QCOMPARE(s.relatorios()->count(), std::min(total, 20));
        }
    }

    // A read the backend refuses shows its error instead of "not started yet"; a refresh once the
    // access is granted lists the reports.
    void leituraRecusada()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const AuthUser dono = entrarVerificado(b, kDono);
        QVariantMap obra = obraCompartilhada(dono.uid);
        // With the client in neither member list the reports exist but the read is refused, so an
        // empty list here can't come from an empty project.
        obra.insert("membros", QVariantList{});
        obra.insert("membros_emails", QVariantList{});
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set(obra));
        gravarRelatorios(b, 3);
        entrarVerificado(b, kCliente);
        ClienteController controller(QStringLiteral("o1"));
        ClienteRdosTabState s;
        // The log has to be watched before setApp and setController, or the message of the first
        // read could be missed.
        Registro registro;
        s.setApp(f.app.get());
        s.setController(&controller);
        // The initial loading must end on failure as well; otherwise the page would wait forever
        // and never show its error.
        QTRY_VERIFY(!s.carregamentoInicial());
        QCOMPARE(s.relatorios()->count(), 0);
        QVERIFY2(s.erro().startsWith(QStringLiteral("Erro: ")), qPrintable(s.erro()));
        // Exactly one line is expected, so a failed read is neither silent nor reported again and
        // again.
        QCOMPARE(registro.contar(QStringLiteral("Erro ao carregar RDOs Cliente: ")), qsizetype(1));

        // Writing the member lists back grants the access, but nothing here expects the list to
        // recover by itself: it takes the refresh, which must also clear the old error.
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set(obraCompartilhada(dono.uid)));
        s.refresh();
        QTRY_COMPARE(s.relatorios()->count(), 3);
        QVERIFY(s.erro().isEmpty());
    }

    // ---- the screens ----

    // The home opens on its feed with the reports already read; the RDOs page lists them, a card
    // opens the report, whose workforce section follows the manager's switch; a photo opens the
    // pager, which moves and closes.
    void clienteNaJanela()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const AuthUser dono = entrarVerificado(b, kDono);
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set(obraCompartilhada(dono.uid)));
        QImage imagem(64, 48, QImage::Format_RGB32);
        imagem.fill(Qt::darkCyan);
        const QByteArray png = encodedImage(imagem, "PNG");
        QStringList enderecos;
        // The order matters below: entries 0 and 1 become the report's photos and entry 2 its
        // signature.
        for (const QString &nome : {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("s.png")}) {
            const StorageMetadata meta = await(b.localFiles().putData(QStringLiteral("obras/o1/rdos/2026_01_10/") + nome, png));
            enderecos << await(b.localFiles().downloadUrl(meta.fullPath));
        }
        // One report fills each section the viewer can show. One attendance entry plus two
        // Servente make the 3 expected on both card and viewer, and the second photo has just a
        // thumbnail, so the strip must fall back to it.
        await(b.adminDb().doc(QStringLiteral("obras/o1/diarios/r1"))
                  .set({{"data", QDateTime(QDate(2026, 1, 10), QTime(9, 0))},
                        {"clima", "Chuvoso"},
                        {"atividades", QVariantList{"Alvenaria", QVariantMap{{"descricao", "Reboco"}}}},
                        {"observacoes", "Chuva parou a obra às 15h."},
                        {"equipe_presente", QVariantList{QVariantMap{{"cargo", "Pedreiro"}, {"presenca", 1.0}}}},
                        {"mao_obra", QVariantMap{{"Servente", 2}}},
                        {"fotos", QVariantList{enderecos.at(0), QVariantMap{{"url_thumb", enderecos.at(1)}}}},
                        {"assinatura_nome", "Eng. Ana"},
                        {"assinatura_url", enderecos.at(2)}}));
        entrarVerificado(b, kCliente);

        auto cena = Scene::loadQml("import QtQuick\nimport Vindral\n"
                                   "Item { width: 420; height: 800\n"
                                   "  NavigatorView { objectName: \"pilha\"; anchors.fill: parent; navigator: App.navigator }\n"
                                   "  DialogLayer { host: App.dialogs }\n"
                                   "  MessageBar { service: App.messages }\n}\n",
                                   {}, QSize(420, 800));
        f.app->navigator()->push(moduleUrl(u"screens/area_cliente/AreaClienteHome.qml"),
                                 {{"obraId", "o1"}, {"nomeObra", "Casa Azul"}});
        Scene &c = *cena;
        QVERIFY(c.waitFor(QStringLiteral("clienteNavegacao")));
        QObject *pilha = c.root()->findChild<QObject *>(QStringLiteral("pilha"));
        // Clicks and checks wait until the stack has finished its transition; during it two pages
        // are present, and a click could miss its target.
        QTRY_VERIFY(pilha && !pilha->property("busy").toBool());
        // Read while the feed is shown.
        ClienteRdosTabState *estado = nullptr;
        // The assignment inside the check is meant: the search is repeated until the page has its
        // state, and the last result is kept. It comes before the click on navRdos, which shows
        // that the reports are read while the feed is still in front.
        QTRY_VERIFY((estado = estadoDaAba(c.window()->contentItem())));
        QTRY_COMPARE(estado->relatorios()->count(), 1);
        QVERIFY(c.click(QStringLiteral("navRdos")));
        QQuickItem *card = c.waitFor(QStringLiteral("rdoCliente_r1"));
        QTRY_VERIFY(c.isShown(card));
        // The card can be visible before its contents are laid out, so the label gets its own
        // wait.
        QTRY_VERIFY(c.isShown(c.find(QStringLiteral("cartaoPessoas"))));
        QCOMPARE(c.find(QStringLiteral("cartaoPessoas"))->property("text").toString(), QStringLiteral("3 Colab."));
        foto(c, QStringLiteral("client_reports"));
        VERIFY_SCENE_NAMED(c);

        QVERIFY(c.click(card));
        QQuickItem *efetivo = c.waitFor(QStringLiteral("rdoClienteEfetivo"));
        QVERIFY(efetivo);
        QTRY_VERIFY(pilha && !pilha->property("busy").toBool());
        QTRY_VERIFY(c.isShown(efetivo));
        QCOMPARE(c.find(QStringLiteral("rdoClientePresentes"))->property("text").toString(), QStringLiteral("3 Presentes"));
        QCOMPARE(c.find(QStringLiteral("rdoClienteClima"))->property("text").toString(), QStringLiteral("CHUVOSO"));
        QVERIFY(c.isShown(c.find(QStringLiteral("rdoClienteObservacoes"))));
        QVERIFY(c.isShown(c.find(QStringLiteral("rdoClienteAssinatura"))));
        QVERIFY(c.findText(QStringLiteral("• Alvenaria\n\n• Reboco")));
        foto(c, QStringLiteral("client_report"));
        VERIFY_SCENE_NAMED(c);

        // The manager hides the workforce, then shows it again.
        await(b.adminDb().doc(QStringLiteral("obras/o1")).update({{"exibir_efetivo_rdo", false}}));
        QTRY_VERIFY(!efetivo->isVisible());
        await(b.adminDb().doc(QStringLiteral("obras/o1")).update({{"exibir_efetivo_rdo", true}}));
        QTRY_VERIFY(efetivo->isVisible());

        // The second photo opens the pager at 2 of 2.
        QVERIFY(c.click(QStringLiteral("rdoClienteFoto_1")));
        QQuickItem *titulo = c.waitFor(QStringLiteral("galeriaTitulo"));
        QVERIFY(titulo);
        // The strip counts from 0 and the title from 1, so the photo named rdoClienteFoto_1 opens
        // as "2 / 2".
        QTRY_COMPARE(titulo->property("text").toString(), QStringLiteral("2 / 2"));
        QTRY_VERIFY(pilha && !pilha->property("busy").toBool());
        // On the last photo the next button must not be found at all, which is stricter than being
        // disabled.
        QVERIFY(!c.find(QStringLiteral("galeriaProxima")));
        QVERIFY(c.click(QStringLiteral("galeriaAnterior")));
        QTRY_COMPARE(titulo->property("text").toString(), QStringLiteral("1 / 2"));
        foto(c, QStringLiteral("client_pager"));
        VERIFY_SCENE_NAMED(c);
        QVERIFY(c.click(QStringLiteral("galeriaVoltar")));
        // The pager has to be gone before the viewer's back button is clicked, since until then it
        // covers the viewer.
        QTRY_VERIFY(c.waitGone(QStringLiteral("galeriaTitulo")));
        QVERIFY(c.click(QStringLiteral("rdoClienteVoltar")));
        QTRY_VERIFY(c.waitGone(QStringLiteral("rdoClienteEfetivo")));
        c.settle();
        // The quiet check comes last, after every page has closed and the scene has settled, so
        // that it also covers what happens while they are torn down.
        VERIFY_SCENE_QUIET(c);
    }
};

// QTEST_MAIN creates the application object before any slot runs; the windows and the event loop
// behind the QTRY checks need it.
QTEST_MAIN(TestClienteRdos)
#include "tst_cliente_rdos.moc"
