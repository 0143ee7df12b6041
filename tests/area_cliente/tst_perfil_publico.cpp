// The owner's public keys the backend shows a project's readers (the feed's and the side menu's
// company name, name, logo and photo): exactly those four, to whoever may read the project, and a
// refusal to everyone else, alike for a project that does not exist.

#include "ServicesTestSupport.h"

#include "backend/BackendError.h"
#include "backend/functions/Functions.h"
#include "functions/PerfilPublicoFunctions.h"

#include <QTest>

using namespace vindral;
using namespace vindral::test;

// Each test builds its own Fixture and backend, seeds the documents through adminDb and then
// invokes the function as one Identity, so no row depends on what another one stored.
class TestPerfilPublico : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chamadores_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("verificado");
        QTest::addColumn<QString>("obra");
        // The keys answered, or the error's code.
        QTest::addColumn<QString>("esperado");
        // The names stand in alphabetical order because chamadores() sorts the answered keys and
        // joins them with commas. A missing or an extra key changes the string and fails the row.
        const QString chaves = QStringLiteral("foto_url,logo_empresa_url,nome,razao_social");
        QTest::newRow("owner") << "dono" << "dono@obra.test" << true << "o1" << chaves;
        QTest::newRow("manager") << "gestor" << "gestor@obra.test" << true << "o1" << chaves;
        QTest::newRow("client") << "cli" << "cli@obra.test" << true << "o1" << chaves;
        QTest::newRow("client, address in capitals") << "cli" << "Cli@Obra.test" << true << "o1" << chaves;
        // This address is in membros_emails but has no entry in membros: the list of addresses
        // alone is enough to read.
        QTest::newRow("invited only") << "conv" << "convidado@obra.test" << true << "o1" << chaves;
        // Same uid and address as the row above, with only the verified flag changed: an address
        // that is not verified gives no access.
        QTest::newRow("invited, address not verified") << "conv" << "convidado@obra.test" << false << "o1" << "permission-denied";
        QTest::newRow("other user") << "outro" << "outro@obra.test" << true << "o1" << "permission-denied";
        QTest::newRow("client of another project") << "cli" << "cli@obra.test" << true << "o2" << "permission-denied";
        // The code equals the one for a project the caller may not read, so the answer does not
        // tell whether the project exists.
        QTest::newRow("project that does not exist") << "cli" << "cli@obra.test" << true << "nada" << "permission-denied";
        // The slashes make this a path to a deeper document. It is refused as an argument, with a
        // different code from a lack of access.
        QTest::newRow("a path for an id") << "cli" << "cli@obra.test" << true << "o1/membros/x" << "invalid-argument";
        QTest::newRow("signed out") << "" << "" << false << "o1" << "unauthenticated";
    }
    void chamadores()
    {
        QFETCH(QString, uid);
        QFETCH(QString, email);
        QFETCH(bool, verificado);
        QFETCH(QString, obra);
        QFETCH(QString, esperado);
        Fixture f;
        Backend &b = backendDeServicos(f);
        // The profile holds eight keys and four of them may come out. A near namesake such as
        // url_foto, or private data such as telefone and documento, would show up in the joined
        // string.
        await(b.adminDb().doc("usuarios/dono").set({{"razao_social", "Obras Dona"}, {"nome", "Dona"},
                                                     {"logo_empresa_url", "https://x.test/l.png"}, {"foto_url", "https://x.test/f.png"},
                                                     {"url_foto", "https://x.test/f2.png"}, {"telefone", "11987654321"},
                                                     {"documento", "12345678000199"}, {"email", "dono@obra.test"}}));
        const QVariantList membros{QVariantMap{{"email", "gestor@obra.test"}, {"funcao", "Engenheiro (Admin)"}},
                                   QVariantMap{{"email", "cli@obra.test"}, {"funcao", "Cliente"}}};
        await(b.adminDb().doc("obras/o1").set({{"usuario_id", "dono"}, {"membros", membros},
                                                {"membros_emails", QVariantList{"gestor@obra.test", "cli@obra.test", "convidado@obra.test"}}}));
        // Project o2 has an owner and no member lists, so cli, a member of o1, has no claim to it.
        await(b.adminDb().doc("obras/o2").set({{"usuario_id", "outro"}}));
        QString obtido;
        // Both outcomes end in obtido, as the sorted keys or as the error's code, so one
        // comparison serves the accepted and the refused rows.
        try {
            const Identity quem = uid.isEmpty() ? Identity{} : Identity::user(uid, email, verificado);
            const QVariant r = await(b.functions().invoke(PerfilPublicoFunctions::PerfilPublicoDoGestor, quem,
                                                          PerfilPublicoFunctions::pedido(obra)));
            QStringList chaves = r.toMap().keys();
            chaves.sort();
            obtido = chaves.join(u',');
        } catch (const BackendError &e) {
            obtido = e.code();
        }
        QCOMPARE(obtido, esperado);
    }

    // An owner without a profile, or one holding other types, answers nothing for those keys.
    void semPerfil()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        // The project names its owner, but usuarios/dono does not exist yet: the call must succeed
        // with an empty map instead of failing.
        await(b.adminDb().doc("obras/o1").set({{"usuario_id", "dono"}}));
        const QVariant vazio = await(b.functions().invoke(PerfilPublicoFunctions::PerfilPublicoDoGestor, Identity::user("dono", "dono@obra.test"),
                                                          PerfilPublicoFunctions::pedido("o1")));
        QVERIFY(vazio.toMap().isEmpty());
        // The number in nome is left out while the text in razao_social stays, so one bad value
        // does not cost the reader the others.
        await(b.adminDb().doc("usuarios/dono").set({{"nome", 12}, {"razao_social", "R"}}));
        const QVariant r = await(b.functions().invoke(PerfilPublicoFunctions::PerfilPublicoDoGestor, Identity::user("dono", "dono@obra.test"),
                                                      PerfilPublicoFunctions::pedido("o1")));
        QCOMPARE(r.toMap(), (QVariantMap{{"razao_social", "R"}}));
    }
};

QTEST_MAIN(TestPerfilPublico)
#include "tst_perfil_publico.moc"
