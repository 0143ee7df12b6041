// Project invitations: the role and the invitation texts a function label gets, the access grant
// (one role derivation for every writer), the queued e-mails with their link and escaped names,
// the client invitation's audit record, and the WhatsApp invitation.

#include "ServicesTestSupport.h"

#include "device/Device.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "shell/ConviteService.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/PapelMembro.h"

#include <QTest>

using namespace vindral;

// Exercises ConviteService against the embedded backend: who may grant access or queue a mail, and
// what ends up in the obras, mail and log collections. Setup and inspection go through adminDb(),
// while the service acts for the account signed in last, so the order of sign-ins decides whose
// rights a call is tested with. Mails are read back from the queue, and the chat invitation from
// the fake launcher. The metatype declared here lets a profile be a column of the test tables.
Q_DECLARE_METATYPE(vindral::ConviteService::Profile)

namespace {

const QVariantMap kConfiguracoes{
    {QStringLiteral("web_address"), QStringLiteral("https://obra.example/")},
    {QStringLiteral("click_to_chat_url"), QStringLiteral("https://chat.example/")},
};

// Reads the mail queue through adminDb(), whoever is signed in. The order of the documents is not
// relied on: tests that queue several mails sort them or tell them apart by content.
QList<docdb::DocumentSnapshot> emails(Backend &b)
{
    return test::await(b.adminDb().collection(QStringLiteral("mail")).get()).docs();
}

// Signs in as the project's owner; the project o1 gets the name given (none: no key).
void gestorDaObra(Backend &b, const QString &nome)
{
    // A verified address: only such an address names the inviter in the e-mail.
    const AuthUser gestor = test::entrarVerificado(b, QStringLiteral("gestor@obra.com"));
    // usuario_id makes the account just signed in the owner, which gives it the right to send the
    // project's mails.
    QVariantMap obra{{QStringLiteral("usuario_id"), gestor.uid}};
    if (!nome.isEmpty())
        obra.insert(QStringLiteral("nome"), nome);
    test::await(b.adminDb().doc(QStringLiteral("obras/o1")).set(obra));
}

} // namespace

class TestConvites : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each label has an expected role and two text profiles. The profiles have a column each
    // because the e-mail and the chat invitation do not classify every label alike.
    void papelEPerfis_data()
    {
        using P = ConviteService::Profile;
        QTest::addColumn<QString>("funcao");
        QTest::addColumn<QString>("papel");
        QTest::addColumn<P>("perfilEmail");
        QTest::addColumn<P>("perfilWhatsApp");
        QTest::newRow("client") << "Cliente (Visualizador)" << "cliente" << P::Cliente << P::Cliente;
        QTest::newRow("engineer") << "Engenheiro (Admin)" << "gestor" << P::Gestao << P::Gestao;
        QTest::newRow("team") << "Equipe (RDO)" << "colaborador" << P::Equipe << P::Equipe;
        // The label on which the two channels differ: team texts by e-mail, management texts by
        // WhatsApp, while the role stays colaborador.
        QTest::newRow("architect") << "Arquiteto" << "colaborador" << P::Equipe << P::Gestao;
        // Role and texts are derived separately: this label is invited with the management texts
        // but gets the role cliente.
        QTest::newRow("partner and owner") << "Sócio Proprietário" << "cliente" << P::Gestao << P::Gestao;
        // Capitals make no difference. Unlike the Portuguese partner label, this one gets the
        // client texts as well as the client role.
        QTest::newRow("english owner") << "OWNER" << "cliente" << P::Cliente << P::Cliente;
    }

    void papelEPerfis()
    {
        QFETCH(QString, funcao);
        QFETCH(QString, papel);
        QFETCH(ConviteService::Profile, perfilEmail);
        QFETCH(ConviteService::Profile, perfilWhatsApp);
        QCOMPARE(PapelMembro::derivar(funcao), papel);
        QCOMPARE(ConviteService::emailProfile(funcao), perfilEmail);
        QCOMPARE(ConviteService::whatsAppProfile(funcao), perfilWhatsApp);
    }

    void acessoConcedido()
    {
        test::Fixture f;
        Backend &b = test::backendDeServicos(f, kConfiguracoes);
        test::entrarComo(b, QStringLiteral("gestor@obra.com"));
        // The inviting manager owns the project: only an owner or manager may write others' grants.
        test::await(b.adminDb().doc(QStringLiteral("obras/o1")).set({{QStringLiteral("membros_emails"), QVariantList{}},
                                                                      {QStringLiteral("usuario_id"), b.auth().currentUser()->uid}}));
        // The member document exists before the grant and holds a permission the grant does not
        // write; it is there to show that the grant merges.
        test::await(b.adminDb().doc(QStringLiteral("obras/o1/membros/u2")).set({{QStringLiteral("permissao_almoxarifado"), true}}));

        // With an account: the grant, merged, with the one derived role.
        test::emTempoVirtual(f.clock, ConviteService::concederAcessoNoFirestore(
                                          *f.app, QStringLiteral(" Eng@Obra.com "), QStringLiteral("Engenheiro (Admin)"),
                                          QStringLiteral("o1"), QStringLiteral("u2")));
        const QVariantMap g = test::await(b.adminDb().doc(QStringLiteral("obras/o1/membros/u2")).get()).data();
        QCOMPARE(g.value(QStringLiteral("uid")).toString(), QStringLiteral("u2"));
        // The address was passed with blanks and capitals; it is stored trimmed and in lower case,
        // the form in which it is compared elsewhere.
        QCOMPARE(g.value(QStringLiteral("email")).toString(), QStringLiteral("eng@obra.com"));
        // Compared with the shared derivation instead of a literal, so that the stored role and
        // the derived role cannot drift apart; the table of labels above fixes the values.
        QCOMPARE(g.value(QStringLiteral("papel")).toString(), PapelMembro::derivar(QStringLiteral("Engenheiro (Admin)")));
        QCOMPARE(g.value(QStringLiteral("funcao_exibicao")).toString(), QStringLiteral("Engenheiro (Admin)"));
        QCOMPARE(g.value(QStringLiteral("ativo")), QVariant(true));
        QCOMPARE(g.value(QStringLiteral("data_entrada")).typeId(), QMetaType::QDateTime);
        // Still present after the grant. Had the document been replaced, the member would have
        // lost this permission with every new invitation.
        QCOMPARE(g.value(QStringLiteral("permissao_almoxarifado")), QVariant(true));

        // Without an account: only the project's e-mail list; a client invitation is audited.
        test::emTempoVirtual(f.clock, ConviteService::concederAcessoNoFirestore(
                                          *f.app, QStringLiteral(" Novo@Cliente.com "), QStringLiteral("Cliente (Visualizador)"),
                                          QStringLiteral("o1"), QString()));
        // The list started empty and now holds the one normalised address. The earlier grant,
        // which had a user id, added nothing to it.
        QCOMPARE(test::await(b.adminDb().doc(QStringLiteral("obras/o1")).get()).get(QStringLiteral("membros_emails")).toStringList(),
                 QStringList{QStringLiteral("novo@cliente.com")});
        // Still just u2: without a user id there is no key for a member document, so none is
        // created.
        QCOMPARE(test::await(b.adminDb().collection(QStringLiteral("obras/o1/membros")).get()).size(), 1);
        const QList<docdb::DocumentSnapshot> auditoria =
            test::await(b.adminDb().collection(QStringLiteral("logs_consumo_digital")).get()).docs();
        // Two grants have run and one entry exists, so the engineer's grant left none and the
        // client's left exactly one.
        QCOMPARE(auditoria.size(), 1);
        QCOMPARE(auditoria.first().get(QStringLiteral("tipo_acao")).toString(), ConviteService::AcaoConviteCliente);
        QCOMPARE(auditoria.first().get(QStringLiteral("detalhe")).toString(),
                 QStringLiteral("Acesso liberado e convite enviado para o e-mail: novo@cliente.com"));
        QCOMPARE(auditoria.first().get(QStringLiteral("obra_id")).toString(), QStringLiteral("o1"));

        // An identifier that is not one reaches the caller as an error; nothing is written.
        QCOMPARE(test::failureCode(ConviteService::concederAcessoNoFirestore(*f.app, QStringLiteral("x@y.com"), QStringLiteral("Equipe"),
                                                                            QStringLiteral("o1"), QStringLiteral("u3/../u2"))),
                 QStringLiteral("invalid-argument"));
    }

    // Each label contains a character that HTML escaping changes, so a label inserted as it stands
    // would be found in the mail. The subject and the button colour tell which of the three texts
    // was chosen.
    void invitationEmail_data()
    {
        QTest::addColumn<QString>("funcao");
        QTest::addColumn<QString>("assunto");
        QTest::addColumn<QString>("botao");
        QTest::newRow("management") << "Engenheiro <b>Chefe</b>" << "🏗️ Você foi convidado para gerir a obra: " << "#0056D2";
        QTest::newRow("client") << "Cliente & Dono" << "🏠 Acompanhe a sua obra: " << "#00C853";
        QTest::newRow("team") << "Equipe \"RDO\"" << "👷 Acesso Operacional: " << "#FF8F00";
    }

    void invitationEmail()
    {
        QFETCH(QString, funcao);
        QFETCH(QString, assunto);
        QFETCH(QString, botao);
        test::Fixture f;
        Backend &b = test::backendDeServicos(f, kConfiguracoes);
        // A project name that would be active markup if inserted unescaped, with an ampersand to
        // catch escaping that handles angle brackets only.
        const QString obra = QStringLiteral("Casa <script>alert(1)</script> & Cia");
        gestorDaObra(b, obra);

        test::await(ConviteService::enviarConviteEmail(*f.app, QStringLiteral(" Novo@Cliente.com "), funcao, QStringLiteral("o1")));
        const QList<docdb::DocumentSnapshot> fila = emails(b);
        QCOMPARE(fila.size(), 1);
        // The recipient is queued exactly as passed, blanks and capitals included, whereas the
        // address inside the link is normalised.
        QCOMPARE(fila.first().get(QStringLiteral("to")).toString(), QStringLiteral(" Novo@Cliente.com "));
        QCOMPARE(fila.first().get(QStringLiteral("createdAt")).typeId(), QMetaType::QDateTime);
        // The subject is plain text and carries the name unescaped; escaping it would show &lt; to
        // the reader.
        QCOMPARE(fila.first().get(QStringLiteral("message.subject")).toString(), assunto + obra);
        const QString html = fila.first().get(QStringLiteral("message.html")).toString();
        // The names go in as text, never as markup.
        QVERIFY2(!html.contains(QLatin1String("<script>")), qPrintable(html));
        // The bold tags belong to the template, and the name between them is escaped: < becomes
        // &lt; and & becomes &amp;.
        QVERIFY(html.contains(QStringLiteral("<b>Casa &lt;script&gt;alert(1)&lt;/script&gt; &amp; Cia</b>")));
        QVERIFY(!html.contains(funcao));
        // The client text is left out of this check; the other two must show the label as the
        // profile.
        if (!assunto.startsWith(QStringLiteral("🏠")))
            QVERIFY(html.contains(QStringLiteral("<p><b>Perfil:</b> ") + funcao.toHtmlEscaped() + QStringLiteral("</p>")));
        // The team text is excused here: the inviter's address is required in the management and
        // client texts.
        QVERIFY(html.contains(QStringLiteral("<b>gestor@obra.com</b>")) || assunto.startsWith(QStringLiteral("👷")));
        // The address is trimmed, put in lower case and encoded, with @ as %40, so that the
        // sign-up page receives it as one query value. The colour follows directly, which ties it
        // to this link and not to some other element.
        QVERIFY(html.contains(QStringLiteral("<a href=\"https://obra.example/cadastro?email=novo%40cliente.com\" "
                                             "style=\"background-color: ") + botao));
    }

    void convidanteEscapado()
    {
        // Composes the mail directly, without backend or sign-in, so that the inviter can be a
        // name containing markup; in the tests through the queue the inviter appears as an
        // address.
        const ConviteService::Email e = ConviteService::invitationEmail(
            ConviteService::Profile::Cliente, QStringLiteral("Obra"), QStringLiteral("Gestor <a href=x>"), QStringLiteral("Cliente"),
            QStringLiteral("https://obra.example/cadastro?email=a%40b.com"));
        QVERIFY(e.html.contains(QStringLiteral("(<b>Gestor &lt;a href=x&gt;</b>)")));
    }

    void avisosDeCarenciaERevogacao()
    {
        test::Fixture f;
        Backend &b = test::backendDeServicos(f, kConfiguracoes);
        // The angle brackets must come out escaped in both bodies and unchanged in both subjects.
        gestorDaObra(b, QStringLiteral("Casa <1>"));
        test::await(ConviteService::enviarAvisoCarenciaEmail(*f.app, QStringLiteral("c@x.com"), QStringLiteral("o1")));
        test::await(ConviteService::enviarAvisoRevogacaoEmail(*f.app, QStringLiteral("c@x.com"), QStringLiteral("o1")));
        QStringList assuntos;
        for (const docdb::DocumentSnapshot &d : emails(b)) {
            assuntos.append(d.get(QStringLiteral("message.subject")).toString());
            const QString html = d.get(QStringLiteral("message.html")).toString();
            QVERIFY(html.contains(QStringLiteral("<b>Casa &lt;1&gt;</b>")));
            // The two mails may come back in either order, so the grace period notice is
            // recognised by the caption of its button; the remaining days and the link are checked
            // in that mail alone.
            if (html.contains(QStringLiteral("BAIXAR MINHAS FOTOS AGORA"))) {
                QVERIFY(html.contains(QStringLiteral("Você tem 15 dias restantes")));
                QVERIFY(html.contains(QStringLiteral("<a href=\"https://obra.example/\" style=\"background-color: #FF9800;")));
            }
        }
        // Sorted so that the comparison does not depend on the order in which the queue returns
        // its documents.
        assuntos.sort();
        QCOMPARE(assuntos, (QStringList{QStringLiteral("⏳ Aviso Importante: Download de Fotos - Casa <1>"),
                                        QStringLiteral("🔒 Acesso Revogado: Casa <1>")}));
    }

    void emailsSoPorQuemGereAObra()
    {
        test::Fixture f;
        Backend &b = test::backendDeServicos(f, kConfiguracoes);
        // An empty name leaves the key out of the project, which the fallback title further down
        // relies on.
        gestorDaObra(b, QString());
        const AuthUser eng = test::entrarComo(b, QStringLiteral("eng@obra.com"));
        // The last sign-in wins: the client is the current user for the first refused calls below.
        const AuthUser cliente = test::entrarComo(b, QStringLiteral("cliente@obra.com"));
        // The grants the owner wrote, for addresses the project lists.
        test::await(b.adminDb().doc(QStringLiteral("obras/o1")).update(
            {{QStringLiteral("membros_emails"), QVariantList{QStringLiteral("eng@obra.com"), QStringLiteral("cliente@obra.com")}}}));
        // Member documents are keyed by user id, and papel decides: the engineer as gestor may
        // send, the client as cliente may not.
        test::await(b.adminDb().doc(QStringLiteral("obras/o1/membros/") + eng.uid).set(
            {{QStringLiteral("papel"), QStringLiteral("gestor")}, {QStringLiteral("email"), QStringLiteral("eng@obra.com")}}));
        test::await(b.adminDb().doc(QStringLiteral("obras/o1/membros/") + cliente.uid).set(
            {{QStringLiteral("papel"), QStringLiteral("cliente")}, {QStringLiteral("email"), QStringLiteral("cliente@obra.com")}}));
        // The client's profile holds the right address, yet the first lookup further down must
        // find nothing, because a profile is no proof of ownership.
        test::await(b.adminDb().doc(QStringLiteral("usuarios/") + cliente.uid).set({{QStringLiteral("email"), QStringLiteral("cliente@obra.com")}}));

        // A client, a stranger and nobody are refused: nothing queued, the refusal only logged.
        test::Registro registro;
        // Completes without an error although the client is refused: the sending methods log the
        // failure and do not pass it on, so that callers need no handling of their own.
        test::await(ConviteService::enviarConviteEmail(*f.app, QStringLiteral("alvo@x.com"), QStringLiteral("Equipe"), QStringLiteral("o1")));
        // The lookup behaves differently from sending: the refusal reaches the caller with its
        // code, because an empty result would read as an address without an account.
        QCOMPARE(test::failureCode(ConviteService::buscarUidPorEmail(*f.app, QStringLiteral("cliente@obra.com"), QStringLiteral("o1"))),
                 QStringLiteral("permission-denied"));
        test::entrarComo(b, QStringLiteral("estranho@obra.com"));
        test::await(ConviteService::enviarAvisoRevogacaoEmail(*f.app, QStringLiteral("alvo@x.com"), QStringLiteral("o1")));
        test::await(b.auth().signOut());
        test::await(ConviteService::enviarAvisoCarenciaEmail(*f.app, QStringLiteral("alvo@x.com"), QStringLiteral("o1")));
        QVERIFY(emails(b).isEmpty());
        // One line per refused sending: the client, the stranger and the signed-out call. The
        // refused lookup adds none.
        QCOMPARE(registro.contar(QStringLiteral("❌ [E-mail] Erro ao enfileirar e-mail: ")), 3);
        // Users never write the queue themselves.
        test::entrarComo(b, QStringLiteral("eng@obra.com"));
        // The engineer manages the project and may send through the service, but a direct write to
        // the queue is refused even so.
        QCOMPARE(test::failureCode(b.db().collection(QStringLiteral("mail")).add({{QStringLiteral("to"), QStringLiteral("a@b.c")}})),
                 QStringLiteral("permission-denied"));

        // A manager of the project is accepted; a project without a name is "Obra".
        test::await(ConviteService::enviarAvisoRevogacaoEmail(*f.app, QStringLiteral("alvo@x.com"), QStringLiteral("o1")));
        // The first mail in the queue, which also confirms that the refused attempts left nothing
        // behind.
        QCOMPARE(emails(b).size(), 1);
        QCOMPARE(emails(b).first().get(QStringLiteral("message.subject")).toString(), QStringLiteral("🔒 Acesso Revogado: Obra"));
        // An account is found by its verified address only: before the client verified theirs,
        // anyone could have signed up with it (and a profile's address is its user's own text).
        test::await(b.adminDb().doc(QStringLiteral("usuarios/") + eng.uid).set({{QStringLiteral("email"), QStringLiteral("alvo@x.com")}}));
        // The engineer's profile now claims this address, but the lookup goes by accounts, so the
        // claim finds nobody.
        QCOMPARE(test::await(ConviteService::buscarUidPorEmail(*f.app, QStringLiteral("alvo@x.com"), QStringLiteral("o1"))), QString());
        // The account exists but is unverified; the answer is an empty string, the same as for an
        // unknown address, and not an error.
        QCOMPARE(test::await(ConviteService::buscarUidPorEmail(*f.app, QStringLiteral("cliente@obra.com"), QStringLiteral("o1"))), QString());
        // Verifies the address without a mail: the link is generated in the backend, its oobCode
        // taken from the query and applied directly.
        const QUrl link(test::await(b.authBackend().generateEmailVerificationLink(QStringLiteral("cliente@obra.com"))));
        test::await(b.authBackend().applyActionCode(QUrlQuery(link).queryItemValue(QStringLiteral("oobCode"))));
        // The same address as before, now verified, gives the client's user id; blanks and
        // capitals in the request do not matter.
        QCOMPARE(test::await(ConviteService::buscarUidPorEmail(*f.app, QStringLiteral(" Cliente@Obra.com "), QStringLiteral("o1"))),
                 cliente.uid);
        QCOMPARE(test::await(ConviteService::buscarUidPorEmail(*f.app, QStringLiteral("ninguem@obra.com"), QStringLiteral("o1"))),
                 QString());
    }

    void conviteWhatsApp()
    {
        test::Fixture f;
        test::backendDeServicos(f, kConfiguracoes);
        const AppLocalizations &l = AppLocalizations::lookup(u"pt", u"BR");
        // The page id is passed to the service, which shows an error only while that page is open;
        // a pushed page is therefore needed.
        const int pagina = f.app->navigator()->pushNamed(QStringLiteral("/dashboard"));
        FakeUrlLauncher &launcher = *f.device().fakeLauncher();

        test::await(ConviteService::enviarConviteWhatsApp(*f.app, pagina, l, QStringLiteral("Novo@Cliente.com"),
                                                          QStringLiteral("Cliente (Visualizador)"), QStringLiteral("Casa")));
        QCOMPARE(launcher.opened.size(), 1);
        const QUrl aberto = launcher.opened.first();
        // Without the query just the configured address is left: there is no phone number in the
        // path, so the sender picks the contact in the chat application.
        QCOMPARE(aberto.toString(QUrl::RemoveQuery), QStringLiteral("https://chat.example/"));
        const QString texto = QUrlQuery(aberto).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
        // The expected text comes from the service's own composer, which checks the wiring of
        // profile, project, label and link. The literal beginning and end checked next fix the
        // wording itself.
        QCOMPARE(texto, ConviteService::whatsAppMessage(ConviteService::Profile::Cliente, QStringLiteral("Casa"),
                                                         QStringLiteral("Cliente (Visualizador)"),
                                                         QStringLiteral("https://obra.example/cadastro?email=novo%40cliente.com")));
        QVERIFY(texto.startsWith(QStringLiteral("🏠 *Acompanhamento da Obra: Casa*\n\nOlá!\n\nPara garantir total")));
        QVERIFY(texto.endsWith(QStringLiteral("🔗 *Aceite o convite e conclua o seu cadastro aqui:* \n"
                                              "https://obra.example/cadastro?email=novo%40cliente.com\n\n"
                                              "👤 *Perfil de acesso:* Cliente (Visualizador)")));

        // Nothing to open it with: a red bar while the page is shown, nothing once it is gone.
        launcher.failing = true;
        test::await(ConviteService::enviarConviteWhatsApp(*f.app, pagina, l, QStringLiteral("a@b.com"), QStringLiteral("Equipe"),
                                                          QStringLiteral("Casa")));
        QCOMPARE(f.app->messages()->text(), l.inviteWhatsAppOpenError());
        QCOMPARE(f.app->messages()->kind(), MessageBarService::Error);
        // Replacing the route removes the page, so pagina now refers to one that is no longer
        // shown.
        f.app->navigator()->replaceNamed(QStringLiteral("/login"));
        test::await(ConviteService::enviarConviteWhatsApp(*f.app, pagina, l, QStringLiteral("a@b.com"), QStringLiteral("Equipe"),
                                                          QStringLiteral("Casa")));
        // The history holds the bar from the first failure; the second, after the page had gone,
        // added nothing.
        QCOMPARE(f.app->messages()->history().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestConvites)
#include "tst_convites.moc"
