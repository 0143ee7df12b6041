// A manager's team: the collaborator as stored and read back, the repository's writes and the
// guests' list; the team screen's state (filter, search, count, the edit right of a guest
// following the owner's list, clients locked out); the collaborator form (start values, masks,
// money input, required fields, the photo online, offline and failing).

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/equipe/Colaborador.h"
#include "l10n/AppLocalizations.h"
#include "screens/equipe/CadastroColaboradorState.h"
#include "screens/equipe/EquipeController.h"
#include "shell/AppServices.h"
#include "services/ColaboradorService.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/StorageService.h"
#include "support/Scene.h"
#include "widgets/DocumentListModel.h"

#include <QFile>
#include <QImage>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// All three addresses are lower case. The tests compare stored lists and model ids with these
// exact strings, even where the input was given in capitals or with blanks around it.
const QString kDono = QStringLiteral("dono@obra.com");
const QString kEng = QStringLiteral("eng@obra.com");
const QString kCliente = QStringLiteral("cli@obra.com");

// An embedded backend with the owner's project (a manager and a client), the owner signed in.
struct Equipe
{
    Equipe()
    {
        b = &backendDeServicos(f);
        eng = entrarVerificado(*b, kEng).uid;
        cli = entrarVerificado(*b, kCliente).uid;
        // The owner signs in last because each sign-in replaces the current account. Reordering
        // these three lines would leave a guest signed in for tests that expect the owner's
        // rights.
        dono = entrarVerificado(*b, kDono).uid;
        await(b->adminDb().doc(QStringLiteral("obras/o1"))
                  .set({{"usuario_id", dono}, {"uid", dono}, {"nome", "Casa"},
                        {"membros", QVariantList{QVariantMap{{"email", " ENG@obra.com "}, {"funcao", "Engenheiro (Admin)"}},
                                                 QVariantMap{{"email", kCliente}, {"funcao", "Cliente (Visualizador)"}},
                                                 QVariantMap{{"email", kDono}, {"funcao", "Dono"}}, QVariant("não é mapa")}},
                        {"membros_emails", QVariantList{kEng, kCliente}}}));
    }

    ColaboradorService servico() const { return ColaboradorService(*b); }
    // The path is built from the owner's uid and not from the signed-in account, so membro() and
    // guardado() still reach the owner's team after a guest has signed in.
    QString colecao() const { return Colaborador::colecao(dono); }
    // A whole document is written without merging, so a key left out of dados is really absent.
    // Rows such as Caio, stored without "ativo", depend on that.
    void membro(const QString &id, const QVariantMap &dados) const { await(b->adminDb().doc(colecao() + QLatin1Char('/') + id).set(dados)); }
    QVariantMap guardado(const QString &id) const { return await(b->adminDb().doc(colecao() + QLatin1Char('/') + id).get()).data(); }

    // With no ownerUid the screen shows the signed-in account's own team; with one it shows that
    // owner's team, as the owner or as a guest depending on who is signed in. The app, owner and
    // page are set before start(), and callers then wait for carregando() to become false.
    std::unique_ptr<EquipeController> tela(const QString &ownerUid = {})
    {
        auto e = std::make_unique<EquipeController>();
        e->setApp(f.app.get());
        e->setOwnerUid(ownerUid);
        e->setPageId(f.app->navigator()->push(moduleUrl(u"screens/equipe/EquipeHomeScreen.qml")));
        e->start();
        return e;
    }

    // The backend is reached through this fixture and b only points to it, so b is never deleted
    // here. The controllers from tela() hold a raw pointer to the app as well, so a test must
    // declare them after its Equipe to have them destroyed first.
    Fixture f;
    Backend *b = nullptr;
    QString dono, eng, cli;
};

// Keeps the order of filtrados(), so a comparison with an expected list checks the sorting as well
// as the selection.
QStringList nomes(const EquipeController &e)
{
    QStringList out;
    for (const Colaborador &c : e.filtrados())
        out << c.nome;
    return out;
}

} // namespace

// Qt Test runs the private slots in the order of declaration and calls each test once for every
// row of its _data slot. The class has no fields: each test that needs a backend builds its own
// Equipe or Fixture, so nothing is carried from one row to the next.
class TestEquipe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Quick Controls takes its style when the first controls are loaded, so it has to be set
    // before any test loads a scene.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // A stored document read back: the defaults of absent keys and the exact matches.
    void leitura_data()
    {
        QTest::addColumn<QVariantMap>("doc");
        QTest::addColumn<QString>("esperado"); // cpf|cargo|tipo|vinculo|valor|ativo|apelido
        // The expected text starts with a bar because the absent cpf reads as an empty text, while
        // an absent role reads as "Não informado".
        QTest::newRow("only a name") << QVariantMap{{"nome", "Ana"}} << "|Não informado|diaria|autonomo|0|true|-";
        // "Mensal" and "CLT" match no known name, capitals included, so both fall back to the
        // defaults diaria and autonomo instead of failing.
        QTest::newRow("capital Mensal, CLT") << QVariantMap{{"nome", "Ana"}, {"tipo", "Mensal"}, {"vinculo", "CLT"}}
                                            << "|Não informado|diaria|autonomo|0|true|-";
        // An empty role that is stored stays empty, which gives the two bars at the start; only an
        // absent or null one gets the default text. The integer 150 is accepted as a rate.
        QTest::newRow("integer rate, empty role") << QVariantMap{{"nome", "Ana"}, {"valor_padrao", qint64(150)}, {"cargo", ""}, {"tipo", "porHora"}}
                                                  << "||porHora|autonomo|150|true|-";
        // A null role counts as absent and gets the default, while a stored false for "ativo" is
        // kept and not replaced by the default true.
        QTest::newRow("nulls") << QVariantMap{{"nome", "Ana"}, {"cargo", QVariant::fromValue(nullptr)}, {"ativo", false},
                                              {"apelido", "Aninha"}, {"vinculo", "carteiraAssinada"}}
                               << "|Não informado|diaria|carteiraAssinada|0|false|Aninha";
    }
    void leitura()
    {
        QFETCH(QVariantMap, doc);
        QFETCH(QString, esperado);
        const Colaborador c = Colaborador::fromDocument(QStringLiteral("c1"), doc);
        // All fields are joined into one text so that a failing row shows the whole record at
        // once. The "-" stands for a nickname that is not set, which differs from an empty one.
        const QString got = QStringList{c.cpf, c.cargo, Colaborador::nomeDoTipo(c.tipo), Colaborador::nomeDoVinculo(c.vinculo),
                                        QString::number(c.valorPadrao), c.ativo ? "true" : "false", c.apelido.value_or("-")}
                                .join(QLatin1Char('|'));
        QCOMPARE(got, esperado);
        // A rate stored as text is not converted, even where the text is a number: reading such a
        // document throws.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Colaborador::fromDocument("c", {{"nome", "Ana"}, {"valor_padrao", "10"}}));
    }

    // A save writes all twelve keys (absent ones as null), an update keeps others' keys and a
    // second save of the new id updates the same document; with an owner given, that owner's
    // team; deletion and the active switch.
    void escritas()
    {
        Equipe t;
        ColaboradorService s = t.servico();
        Colaborador c;
        c.nome = QStringLiteral("Ana");
        // The record has no id yet, so this save creates a document. Its id is then learnt by
        // reading the team back.
        await(s.salvarColaborador(c));
        const QList<Colaborador> lidos = await(s.getColaboradores());
        QCOMPARE(lidos.size(), qsizetype(1));
        const QString id = lidos.first().id;
        QVariantMap d = t.guardado(id);
        // The count pins the stored format: a key added to or dropped from the written record
        // shows up here.
        QCOMPARE(d.size(), qsizetype(12));
        // value() of a missing key is null too, so contains() is what proves that the nickname was
        // written as null and not left out.
        QVERIFY(d.value("apelido").isNull() && d.contains("apelido"));
        // A key the record does not know is planted in the document. The save below must leave it
        // there, which a write replacing the whole document would not.
        await(t.b->adminDb().doc(t.colecao() + "/" + id).update({{"extra", "de outro"}}));
        c.id = id;
        c.valorPadrao = 99.5;
        await(s.salvarColaborador(c));
        d = t.guardado(id);
        QCOMPARE(d.value("extra").toString(), QStringLiteral("de outro"));
        QCOMPARE(d.value("valor_padrao").toDouble(), 99.5);
        await(s.toggleStatus(id, false));
        QCOMPARE(t.guardado(id).value("ativo").toBool(), false);
        // d was read after the last save, so this shows that the switch changes "ativo" and leaves
        // the update time as that save wrote it.
        QCOMPARE(t.guardado(id).value("data_atualizacao"), d.value("data_atualizacao"));
        await(s.deletarColaborador(id));
        QVERIFY(await(s.getColaboradores()).isEmpty());
        // Another owner's team, named: the signed-in owner writes into their own only.
        Colaborador outro;
        outro.nome = QStringLiteral("Bia");
        QVERIFY_THROWS_EXCEPTION(BackendError, await(s.salvarColaborador(outro, t.eng)));
        await(s.salvarColaborador(outro, t.dono));
        // Ana was deleted above, so the one member is Bia. Naming the owner's own uid therefore
        // reaches the same team as naming none.
        QCOMPARE(await(s.getColaboradores()).size(), qsizetype(1));
    }

    // The guests of the owner's projects, and the list of those allowed: created by the first
    // allowance, a union that keeps the others, a removal of an absent address that changes
    // nothing.
    void convidadosEPermissoes()
    {
        Equipe t;
        // Another project whose last saver is the owner, but owned by someone else: not the owner's.
        await(t.b->adminDb().doc("obras/o2").set({{"usuario_id", t.eng}, {"uid", t.dono}, {"nome", "Alheia"},
                                                   {"membros", QVariantList{QVariantMap{{"email", "x@y.z"}}}}}));
        // This project has no "uid", and "usuario_id" alone makes it the owner's. It names the
        // manager a second time with another role, and adds a guest with no role at all.
        await(t.b->adminDb().doc("obras/o3").set({{"usuario_id", t.dono}, {"nome", "Outra"},
                                                   {"membros", QVariantList{QVariantMap{{"email", kEng}, {"funcao", "Equipe (RDO)"}},
                                                                            QVariantMap{{"email", "novo@obra.com"}}}}}));
        ColaboradorService s = t.servico();
        const QList<EquipeRepository::Convidado> convidados = await(s.getConvidadosGestao());
        QStringList linhas;
        for (const EquipeRepository::Convidado &c : convidados)
            linhas << c.email + "=" + c.funcao;
        QCOMPARE(linhas, QStringList({"cli@obra.com=Cliente (Visualizador)", "eng@obra.com=Engenheiro (Admin)", "novo@obra.com=Convidado"}));

        const QString perfil = QStringLiteral("usuarios/") + t.dono;
        await(t.b->adminDb().doc(perfil).remove());
        await(s.togglePermissaoConvidado(kEng, true));
        await(s.togglePermissaoConvidado("novo@obra.com", true));
        await(s.togglePermissaoConvidado("ausente@obra.com", false));
        QCOMPARE(await(t.b->adminDb().doc(perfil).get()).data().value("emails_permitidos_equipe").toStringList(),
                 QStringList({kEng, "novo@obra.com"}));
        // The callback writes into vistos by reference, so vistos is declared before the context
        // and the subscription and outlives both. Each delivery replaces the whole list.
        QStringList vistos;
        QObject contexto;
        Subscription sub = s.streamPermissoesConvidados(&contexto, [&](const QStringList &l) { vistos = l; });
        QTRY_COMPARE(vistos, QStringList({kEng, "novo@obra.com"}));
        await(s.togglePermissaoConvidado(kEng, false));
        // The subscription made before the withdrawal must deliver the shorter list by itself.
        // QTRY_COMPARE keeps the event loop running until it arrives.
        QTRY_COMPARE(vistos, QStringList({"novo@obra.com"}));
    }

    // The owner's view: filter, search and count.
    void filtroEBusca_data()
    {
        QTest::addColumn<bool>("inativos");
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QStringList>("esperado");
        // Caio is stored without "ativo" and still belongs here, because an absent key counts as
        // active.
        QTest::newRow("active only") << false << "" << QStringList{"Ana", "Bruno", "Caio"};
        QTest::newRow("with inactive") << true << "" << QStringList{"Ana", "Bruno", "Caio", "Davi", "Eva"};
        // The search ignores capitals and matches part of a role: "PEDR" finds both "pedreira" and
        // "Pedreiro", but not Bruno's "Mestre".
        QTest::newRow("role in capitals") << false << "PEDR" << QStringList{"Ana", "Caio"};
        // Davi is found by the nickname "Zé" and not by his name. He is inactive, so this row
        // needs the inactive ones shown.
        QTest::newRow("nickname") << true << "zé" << QStringList{"Davi"};
        QTest::newRow("nothing") << false << "xyz" << QStringList{};
    }
    void filtroEBusca()
    {
        QFETCH(bool, inativos);
        QFETCH(QString, busca);
        QFETCH(QStringList, esperado);
        Equipe t;
        t.membro("a", {{"nome", "Ana"}, {"cargo", "pedreira"}, {"ativo", true}});
        t.membro("b", {{"nome", "Bruno"}, {"cargo", "Mestre"}, {"ativo", true}, {"tipo", "empreitada"}, {"valor_padrao", 5000.0}});
        t.membro("c", {{"nome", "Caio"}, {"cargo", "Pedreiro"}});
        t.membro("d", {{"nome", "Davi"}, {"apelido", "Zé"}, {"ativo", false}});
        t.membro("e", {{"nome", "Eva"}, {"ativo", false}});
        auto e = t.tela();
        QTRY_VERIFY(!e->carregando());
        QVERIFY(e->visaoDono() && e->podeEditar());
        e->toggleMostrarInativos(inativos);
        e->buscar(busca);
        QCOMPARE(nomes(*e), esperado);
        QCOMPARE(e->quantidade(), int(esperado.size()));
        // indexOf gives a negative number when Bruno is filtered out, so the price text is checked
        // in the first two rows only.
        const int b = e->filtradosParaTela()->indexOf("b");
        if (b >= 0) // a task price reads "(Global)" after two blanks
            QVERIFY(e->filtradosParaTela()->records().at(b).valorTexto.endsWith("  (Global)"));
    }

    // A guest's right follows the owner's list (other capitals count); withdrawn, a tap shows the
    // no-permission message. The client's row in the owner's sheet stays off even when listed.
    void direitoDoConvidado()
    {
        Equipe t;
        t.membro("a", {{"nome", "Ana"}, {"ativo", true}});
        ColaboradorService s = t.servico();
        await(s.togglePermissaoConvidado("ENG@obra.com", true));
        await(s.togglePermissaoConvidado(kCliente, true));
        {
            // The block destroys the owner's screen before the manager signs in below, so no
            // controller lives across the change of account.
            auto dono = t.tela(t.dono); // opened from a report by the owner: the owner's view
            QTRY_VERIFY(!dono->carregando());
            QVERIFY(dono->visaoDono());
            emTempoVirtual(t.f.clock, dono->executarCarregarConvidados());
            QTRY_COMPARE(dono->convidadosParaTela()->count(), 2);
            // The client is row 0 because the guests are sorted by address, "cli" before "eng".
            // The address was put on the list above, yet permitido must read false for a client.
            const ConvidadoEquipe cli = dono->convidadosParaTela()->records().at(0);
            QCOMPARE(cli.id, kCliente);
            QVERIFY(cli.cliente && !cli.permitido);
        }

        // Merge is needed here: the same document holds the list of allowed addresses, and a plain
        // set would wipe it and take the guest's right away.
        await(t.b->adminDb().doc("usuarios/" + t.dono).set({{"pais", "spain"}}, docdb::Merge));
        entrarVerificado(*t.b, kEng);
        auto e = t.tela(t.dono);
        QTRY_VERIFY(!e->carregando());
        QVERIFY(!e->visaoDono());
        // The right may arrive after the team has loaded, so it is waited for separately. The
        // country is then compared without waiting, which requires the two to arrive together.
        QTRY_VERIFY(e->podeEditar());
        // With the right comes the owner's country, which the form's masks follow.
        QCOMPARE(e->paisDono(), QStringLiteral("spain"));
        // This is a copy, so changing the rate does not touch the controller's own record. The new
        // value can reach the store only through salvar().
        Colaborador c = *e->colaborador("a");
        c.valorPadrao = 180.0;
        emTempoVirtual(t.f.clock, e->salvar(c));
        QCOMPARE(t.guardado("a").value("valor_padrao").toDouble(), 180.0);

        // The owner withdraws the right, with no change of the team: the guest's screen follows
        // with no time passing, and a tap is refused.
        await(t.b->adminDb().doc("usuarios/" + t.dono).update({{"emails_permitidos_equipe", QVariantList{kCliente}}}));
        QTRY_VERIFY(!e->podeEditar());
        emTempoVirtual(t.f.clock, e->executarAlternar("a"));
        QVERIFY(!e->podeEditar());
        QCOMPARE(t.f.app->messages()->current().text, e->catalogue().teamHomeWarnNoPermission());
        QCOMPARE(t.guardado("a").value("ativo").toBool(), true);
        // A write that still gets through the screen is refused by the backend, and said.
        c.valorPadrao = 1.0;
        emTempoVirtual(t.f.clock, e->salvar(c));
        QCOMPARE(t.guardado("a").value("valor_padrao").toDouble(), 180.0);
        // Granted again: the right comes back the same way.
        await(t.b->adminDb().doc("usuarios/" + t.dono).update({{"emails_permitidos_equipe", QVariantList{kEng}}}));
        QTRY_VERIFY(e->podeEditar());
    }

    // In the owner's permission sheet a client's switch is locked, and a tap on it still shows why.
    void dicaDoClienteNoSwitchBloqueado()
    {
        Equipe t;
        auto e = t.tela(t.dono);
        QTRY_VERIFY(!e->carregando());
        emTempoVirtual(t.f.clock, e->executarCarregarConvidados());
        QTRY_COMPARE(e->convidadosParaTela()->count(), 2);
        // The root's controller property starts as null and is filled from the map, and the sheet
        // is bound to it. The scene is declared after the controller it uses, so it is destroyed
        // first.
        auto cena = Scene::loadQml("import QtQuick\nimport Vindral\n"
                                   "Item { id: raiz; width: 800; height: 700\n"
                                   "  property QtObject controller: null\n"
                                   "  ModalPermissoesEquipe { objectName: \"folha\"; controller: raiz.controller }\n}\n",
                                   {{"controller", QVariant::fromValue<QObject *>(e.get())}}, QSize(800, 700));
        Scene &s = *cena;
        QObject *folha = cena->root()->findChild<QObject *>(QStringLiteral("folha"));
        // invokeMethod returns false if the sheet has no open(), so a renamed method fails here
        // and not later as a missing text.
        QVERIFY(folha && QMetaObject::invokeMethod(folha, "open"));
        QVERIFY(s.waitForText(kCliente));
        // The switches are found by class name because QQuickSwitch is a private Qt type. The
        // search is repeated at each call, since the rows may not exist yet when the sheet has
        // just opened.
        const auto switches = [&s] { return s.findAll([](QQuickItem *i) { return i->inherits("QQuickSwitch"); }); };
        QTRY_COMPARE(switches().size(), qsizetype(2));
        const auto chaves = switches();
        // The order of the switches in the scene is not relied on. There are exactly two, so if
        // the first does not carry the client's address, the second is taken.
        QQuickItem *doCliente = Scene::accessibleName(chaves.at(0)) == kCliente ? chaves.at(0) : chaves.at(1);
        QVERIFY(!doCliente->isEnabled());
        // The hint must not show before the tap; otherwise finding it afterwards would prove
        // nothing.
        QVERIFY(!s.findText(e->catalogue().teamHomeSecurityTooltipClient()));
        QTRY_VERIFY(s.popupOpen(doCliente));
        // A disabled item gets no mouse events in Qt Quick, so the click goes to a position in the
        // scene and something other than the switch has to answer it.
        s.clickAt(s.sceneRect(doCliente).center());
        QVERIFY(s.waitForText(e->catalogue().teamHomeSecurityTooltipClient()));
        VERIFY_SCENE_NAMED(s);
        VERIFY_SCENE_QUIET(s);
    }

    // The form's start values: a new member and an edited one.
    void formInicio()
    {
        CadastroColaboradorState novo;
        // A form that was never given a record already shows a zero amount, with a decimal comma,
        // and counts as new.
        QCOMPARE(novo.valor(), QStringLiteral("0,00"));
        QVERIFY(novo.novo());
        CadastroColaboradorState edicao;
        Colaborador c;
        c.id = "c1";
        c.nome = "Ana";
        c.cpf = "12345678901"; // as stored, whatever its form
        c.valorPadrao = 1234.5;
        c.tipo = TipoContrato::porHora;
        c.vinculo = TipoVinculo::carteiraAssinada;
        c.fotoUrl = "http://x/f.jpg";
        edicao.iniciar(c);
        // The stored number is turned into the text of the input: 1234.5 gets its thousands point
        // and a second decimal, "1.234,50".
        QCOMPARE(edicao.valor(), QStringLiteral("1.234,50"));
        QCOMPARE(edicao.cpf(), QStringLiteral("12345678901"));
        // The form exposes both choices as plain integers: porHora is 3 and carteiraAssinada is 1.
        QCOMPARE(edicao.tipoContrato(), 3);
        QCOMPARE(edicao.tipoVinculo(), 1);
        QCOMPARE(edicao.fotoMostrada(), QStringLiteral("http://x/f.jpg"));
    }

    void mascaras_data()
    {
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("esperado");
        // The mask has room for eleven digits, so the last four of the fifteen are dropped.
        QTest::newRow("cpf full") << "###.###.###-##" << "123456789012345" << "123.456.789-01";
        QTest::newRow("cpf letters dropped") << "###.###.###-##" << "12a3b4" << "123.4";
        // A separator is written only when a digit follows it: three digits stay "123", and the
        // fourth gives "123.4". This way no separator is left at the end of the text.
        QTest::newRow("cpf three digits") << "###.###.###-##" << "123" << "123";
        QTest::newRow("phone") << "(##) #####-####" << "11987654321" << "(11) 98765-4321";
        // A separator ahead of the first digit appears together with that digit.
        QTest::newRow("phone first digit") << "(##) #####-####" << "1" << "(1";
    }
    void mascaras()
    {
        QFETCH(QString, padrao);
        QFETCH(QString, digitado);
        QFETCH(QString, esperado);
        QCOMPARE(CadastroColaboradorState::mascarar(digitado, padrao), esperado);
    }

    // The tax document and the phone follow the owner's sign-up country as the sign-up form
    // does; a Brazilian owner, or one whose country is not stored, keeps the CPF and phone masks.
    void documentoETelefonePorPais_data()
    {
        QTest::addColumn<QVariant>("pais"); // invalid: not stored
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("documentoMostrado");
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QString>("telefoneMostrado");
        QTest::addColumn<QString>("dicas");
        // The letter is dropped and the remaining eight digits fill the CPF mask as far as they
        // go; the nine phone digits split into 61, 23456 and 78.
        QTest::newRow("brasil") << QVariant("brasil") << "12345678Z" << "123.456.78" << "612345678" << "(61) 23456-78"
                                << "000.000.000-00|(00) 00000-0000";
        QTest::newRow("not stored") << QVariant() << "12345678901" << "123.456.789-01" << "11987654321" << "(11) 98765-4321"
                                    << "000.000.000-00|(00) 00000-0000";
        // The same input as in the Brazilian row keeps its letter here and gets no separators,
        // although the hint shows a dash.
        QTest::newRow("spain") << QVariant("spain") << "12345678Z" << "12345678Z" << "612345678" << "612 345 678"
                               << "00000000-X|000 000 000";
        QTest::newRow("usa") << QVariant("usa") << "123456789" << "123-45-6789" << "2125551234" << "(212) 555-1234"
                             << "000-00-0000|(000) 000-0000";
        QTest::newRow("mexico") << QVariant("mexico") << "GOMA800101HDFRRL09" << "GOMA800101HDFRRL09" << "5512345678"
                                << "55 1234 5678" << "AAAA000000HMMXXX00|00 0000 0000";
        // For a country outside the known ones the document keeps digits only, "AB12" becoming
        // "12", and the hints are general ones.
        QTest::newRow("a typed country") << QVariant("Francia") << "AB12" << "12" << "0612" << "0612"
                                         << "000 000 000|000 000 0000";
    }
    void documentoETelefonePorPais()
    {
        QFETCH(QVariant, pais);
        QFETCH(QString, documento);
        QFETCH(QString, documentoMostrado);
        QFETCH(QString, telefone);
        QFETCH(QString, telefoneMostrado);
        QFETCH(QString, dicas);
        Equipe t;
        if (pais.isValid())
            await(t.b->adminDb().doc("usuarios/" + t.dono).set({{"pais", pais}}, docdb::Merge));
        auto e = t.tela();
        QTRY_VERIFY(!e->carregando());
        // The country is waited for before anything is typed, because the setters below mask the
        // text by the country known to the screen.
        QTRY_COMPARE(e->paisDono(), pais.toString());
        CadastroColaboradorState form;
        form.setApp(t.f.app.get());
        form.setEquipe(e.get());
        form.setCpf(documento);
        form.setTelefone(telefone);
        QCOMPARE(form.cpf(), documentoMostrado);
        QCOMPARE(form.telefone(), telefoneMostrado);
        QCOMPARE(form.dicaDocumento() + "|" + form.dicaTelefone(), dicas);
    }

    // The rate's cents input in the window's locale.
    void moeda_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("novo");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("esperado");
        // The digits are read as cents whatever the separators: "0,001" gives 0001, which is one
        // cent, "0,01". In the same way, deleting the last digit of "1,23" leaves 12 cents,
        // "0,12". The cursor is at the end of the text in each row.
        QTest::newRow("first digit") << "pt_BR" << "0,001" << 5 << "0,01";
        QTest::newRow("three digits") << "pt_BR" << "0,123" << 5 << "1,23";
        QTest::newRow("six digits") << "pt_BR" << "1.234,56" << 8 << "1.234,56";
        QTest::newRow("one deleted") << "pt_BR" << "1,2" << 3 << "0,12";
        // Text without a digit becomes zero, while an emptied field stays empty. The
        // required-field check in formSalvar() uses that difference.
        QTest::newRow("a letter alone") << "pt_BR" << "a" << 1 << "0,00";
        QTest::newRow("emptied") << "pt_BR" << "" << 0 << "";
        QTest::newRow("es_ES") << "es_ES" << "12.345,678" << 10 << "123.456,78";
        QTest::newRow("en_US") << "en_US" << "1,234.567" << 9 << "12,345.67";
    }
    void moeda()
    {
        QFETCH(QString, locale);
        QFETCH(QString, novo);
        QFETCH(int, cursor);
        QFETCH(QString, esperado);
        QCOMPARE(CadastroColaboradorState::formatarMoeda(locale, novo, cursor), esperado);
    }

    // Saving: the required fields, then the photo by connectivity and upload outcome; the record
    // handed to the save action.
    void formSalvar_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("uploadFalha");
        QTest::addColumn<bool>("remover");
        QTest::addColumn<bool>("escolher");
        QTest::addColumn<QString>("foto");       // of the record ("-" none)
        QTest::addColumn<QStringList>("apagadas");
        QTest::addColumn<int>("mensagem");       // -1 none, else the message bar's kind
        QTest::addColumn<bool>("naoImagem");     // the picked file is no picture
        QTest::newRow("nothing touched") << true << false << false << false << "http://s/antiga.jpg" << QStringList{} << -1 << false;
        // The old file is deleted only when the photo was removed and the device is online.
        // Offline the record still loses its photo, but no deletion is requested.
        QTest::newRow("removed online") << true << false << true << false << "-" << QStringList{"http://s/antiga.jpg"} << -1 << false;
        QTest::newRow("removed offline") << false << false << true << false << "-" << QStringList{} << -1 << false;
        QTest::newRow("removed then picked") << true << false << true << true << "http://s/thumb.jpg" << QStringList{"http://s/antiga.jpg"} << -1 << false;
        // Picking a new photo without removing the old one first replaces the address in the
        // record and deletes nothing.
        QTest::newRow("picked over it") << true << false << false << true << "http://s/thumb.jpg" << QStringList{} << -1 << false;
        // When the new photo cannot be sent, the save still goes through with the old address, and
        // the message bar tells the user. The next row does the same for a failing upload.
        QTest::newRow("picked offline") << false << false << false << true << "http://s/antiga.jpg" << QStringList{}
                                        << int(MessageBarService::Orange) << false;
        QTest::newRow("upload fails") << true << true << false << true << "http://s/antiga.jpg" << QStringList{}
                                      << int(MessageBarService::Error) << false;
        QTest::newRow("not a picture: refused when picked") << true << false << false << true << "http://s/antiga.jpg" << QStringList{}
                                                 << int(MessageBarService::Error) << true;
    }
    void formSalvar()
    {
        QFETCH(bool, online);
        QFETCH(bool, uploadFalha);
        QFETCH(bool, remover);
        QFETCH(bool, escolher);
        QFETCH(QString, foto);
        QFETCH(QStringList, apagadas);
        QFETCH(int, mensagem);
        QFETCH(bool, naoImagem);
        QTemporaryDir pasta;
        const QString escolhida = pasta.filePath(QStringLiteral("nova.jpg"));
        // The file keeps its .jpg name but holds plain text, so only a look at its content can
        // refuse it.
        if (naoImagem) {
            QFile texto(escolhida);
            QVERIFY(texto.open(QIODevice::WriteOnly));
            texto.write("isto não é uma imagem");
        } else {
            QImage imagem(8, 8, QImage::Format_RGB32);
            imagem.fill(Qt::red);
            QVERIFY(imagem.save(escolhida, "JPG"));
        }
        Fixture f;
        AppServices s = AppServices::fromApp(*f.app);
        QStringList apagadasVistas;
        QString pastaVista;
        // These lambdas are coroutines, and their captures live in the lambda object, not in the
        // coroutine frame. They finish without suspending; one that waits would need its lambda to
        // stay alive until it ends.
        s.checkConnectivity = [online]() -> QCoro::Task<bool> { co_return online; };
        s.deletarImagem = [&apagadasVistas](QString url) -> QCoro::Task<> {
            apagadasVistas << url;
            co_return;
        };
        s.pickImage = [escolhida](bool, int) -> QCoro::Task<std::optional<QString>> { co_return escolhida; };
        s.uploadPhotoOfKind = [uploadFalha, &pastaVista](QString, QString pasta, TipoUpload) -> QCoro::Task<FotoEnviada> {
            pastaVista = pasta;
            // Thrown inside a coroutine, the error is stored in the task and comes out where the
            // form awaits the upload.
            if (uploadFalha)
                throw std::runtime_error("Falha no upload: não é uma imagem");
            co_return FotoEnviada{"http://s/orig.jpg", "http://s/thumb.jpg", 0};
        };
        CadastroColaboradorState form;
        form.setApp(f.app.get());
        form.setServices(s);
        form.setPageId(f.app->navigator()->push(moduleUrl(u"screens/equipe/CadastroColaboradorScreen.qml")));
        std::optional<Colaborador> salvo;
        // The save action only keeps the record it is handed, so salvo stays empty until the form
        // accepts a submit.
        form.setAcoes([&salvo](Colaborador c) -> QCoro::Task<> { salvo = c; co_return; }, {});
        Colaborador c;
        c.id = "c1";
        c.nome = "Ana";
        c.cpf = "123.456.789-01";
        c.cargo = "Pedreira";
        // Set to the opposite of the default, so the check at the end shows that the form carries
        // the value through.
        c.ativo = false;
        c.fotoUrl = "http://s/antiga.jpg";
        form.iniciar(c);
        form.setPodeEditar(true);
        // Required fields first: nothing is saved, each empty field says so.
        form.setProperty("cargo", QString());
        form.editarValor(QString(), 0);
        emTempoVirtual(f.clock, form.submit());
        QVERIFY(!salvo);
        QCOMPARE(form.erroCargo(), form.catalogue().teamMemberFieldRequired());
        QCOMPARE(form.erroValor(), form.catalogue().teamMemberFieldRequired());
        QVERIFY(form.erroNome().isEmpty());
        // The blanks are input for the next submit: the role must be saved trimmed, and a nickname
        // made of blanks only must be saved as none.
        form.setProperty("cargo", QStringLiteral(" Pedreira "));
        form.setProperty("apelido", QStringLiteral("  "));
        form.editarValor(QStringLiteral("0,001"), 5);
        // The removal comes before the pick because the row that does both expects the old file
        // deleted and the new photo in the record.
        if (remover)
            form.removerFoto();
        if (escolher)
            emTempoVirtual(f.clock, form.executarSelecao(false));
        if (naoImagem) {
            // Refused at once, as the incident form does: the photo shown stays.
            QCOMPARE(f.app->messages()->current().text, form.catalogue().rdoErrNotImage());
            QCOMPARE(form.fotoMostrada(), QStringLiteral("http://s/antiga.jpg"));
        }
        // The second submit must hand over a record in every row, since no photo problem may block
        // the save.
        emTempoVirtual(f.clock, form.submit());
        QVERIFY(salvo.has_value());
        QCOMPARE(salvo->fotoUrl.value_or("-"), foto);
        QCOMPARE(apagadasVistas, apagadas);
        QCOMPARE(salvo->cargo, QStringLiteral("Pedreira"));
        QVERIFY(!salvo->apelido.has_value());
        QCOMPARE(salvo->valorPadrao, 0.01);
        QCOMPARE(salvo->ativo, false);
        QCOMPARE(salvo->id, QStringLiteral("c1"));
        // The folder is noted before the upload fails, so this also holds in the row where it
        // does.
        if (escolher && online && !naoImagem)
            QVERIFY(pastaVista.endsWith(QStringLiteral("/equipe_fotos")));
        if (mensagem >= 0)
            QCOMPARE(int(f.app->messages()->current().kind), mensagem);
        if (naoImagem)
            QVERIFY(pastaVista.isEmpty());
    }
};

// A class with Q_OBJECT in a .cpp file needs its moc output included in that file, after the
// class; without it the program does not link.
QTEST_MAIN(TestEquipe)
#include "tst_equipe.moc"
