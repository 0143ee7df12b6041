// In-app event notifications: one document per recipient, for the project's owner and its client
// members, never for the sender, each recipient once, written together.

#include "ServicesTestSupport.h"
#include "services/InternalNotificationService.h"

#include "backend/docdb/FieldValue.h"
#include "domain/DataContext.h"
#include "domain/notificacoes/Notificacao.h"
#include "screens/dashboard/DashboardController.h"
#include "screens/dashboard/PainelNotificacoesState.h"

#include <QTest>

using namespace vindral;

using Grants = QList<QVariantMap>;

namespace {

// Builds one grant in its stored shape. An empty funcao leaves funcao_exibicao out altogether, so
// those rows test a grant that lacks the key, not one that holds an empty text.
QVariantMap grant(const QString &uid, const QString &papel, const QString &funcao = {})
{
    QVariantMap g{{QStringLiteral("uid"), uid}, {QStringLiteral("papel"), papel}};
    if (!funcao.isEmpty())
        g.insert(QStringLiteral("funcao_exibicao"), funcao);
    return g;
}

// "$eu" stands for the signed-in sender's uid.
QString trocar(QString texto, const QString &eu)
{
    // The whole text has to match: "$eu" becomes the uid, while "dono" or an empty text comes back
    // unchanged. The marker exists because the data rows are built before the test signs in and
    // learns the uid.
    return texto == QLatin1String("$eu") ? eu : texto;
}

} // namespace

// The recipient tests call the service over a fixture backend and read the result back through the
// admin database. The key and reading tests need no backend: they turn a Notificacao into a map,
// or a map into a Notificacao, in memory.
class TestNotificacoes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void destinatarios_data()
    {
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<Grants>("membros");
        QTest::addColumn<QStringList>("esperados");

        // Four kinds of grant in one team: a client by papel, a collaborator whose function is an
        // engineer's, a collaborator whose function names the property's owner, and a client
        // without a uid. The rows below expect the first and third to be told, and the last to be
        // skipped because there is nobody to address.
        const Grants equipe{
            grant(QStringLiteral("cli1"), QStringLiteral("cliente")),
            grant(QStringLiteral("eng1"), QStringLiteral("colaborador"), QStringLiteral("Engenheiro (Admin)")),
            grant(QStringLiteral("dono2"), QStringLiteral("colaborador"), QStringLiteral("Proprietário do imóvel")),
            grant(QString(), QStringLiteral("cliente")),
        };
        // The sender owns the project, so the owner is dropped from the recipients. dono2 is
        // expected beside cli1 although its papel is "colaborador": the function text is what
        // brings it in.
        QTest::newRow("the owner records: only the clients")
            << QVariantMap{{QStringLiteral("usuario_id"), QStringLiteral("$eu")}} << equipe
            << QStringList{QStringLiteral("cli1"), QStringLiteral("dono2")};
        // The sender holds a client grant of its own and must still be left out. cli2 has its
        // papel in capitals, so the role has to match whatever its case.
        QTest::newRow("a client records: the owner and the other clients")
            << QVariantMap{{QStringLiteral("usuario_id"), QStringLiteral("dono")}}
            << Grants{grant(QStringLiteral("$eu"), QStringLiteral("cliente")), grant(QStringLiteral("cli2"), QStringLiteral("CLIENTE"))}
            << QStringList{QStringLiteral("dono"), QStringLiteral("cli2")};
        // "dono" qualifies twice, as the project's owner and through a client grant. The expected
        // list holds it once, and a second document would make the lists differ in length.
        QTest::newRow("the owner is also a client grant: once")
            << QVariantMap{{QStringLiteral("usuario_id"), QStringLiteral("dono")}}
            << Grants{grant(QStringLiteral("dono"), QStringLiteral("cliente")), grant(QStringLiteral("$eu"), QStringLiteral("colaborador"))}
            << QStringList{QStringLiteral("dono")};
        // With no usuario_id, the owner comes from uid_proprietario. The uid key holds a different
        // value, "x", so falling back to the wrong key would show up as a wrong recipient.
        QTest::newRow("older project: owner in uid_proprietario")
            << QVariantMap{{QStringLiteral("uid_proprietario"), QStringLiteral("antigo")}, {QStringLiteral("uid"), QStringLiteral("x")}}
            << Grants{grant(QStringLiteral("$eu"), QStringLiteral("colaborador"), QStringLiteral("Equipe (RDO)"))}
            << QStringList{QStringLiteral("antigo")};
        // The owner is the sender and the one grant is an engineer's, which leaves no recipient.
        // This row takes the branch below that expects the "Nenhum destinatário" message.
        QTest::newRow("nobody to tell")
            << QVariantMap{{QStringLiteral("usuario_id"), QStringLiteral("$eu")}}
            << Grants{grant(QStringLiteral("eng1"), QStringLiteral("colaborador"), QStringLiteral("Engenheiro (Admin)"))}
            << QStringList{};
    }

    void destinatarios()
    {
        QFETCH(QVariantMap, obra);
        QFETCH(Grants, membros);
        QFETCH(QStringList, esperados);
        test::Fixture f;
        Backend &b = test::backendDeServicos(f);
        // Signing in comes before the project is written, because both the project and its grants
        // may need the sender's real uid in place of "$eu".
        const QString eu = test::entrarComo(b, QStringLiteral("quem@obra.com")).uid;
        // Every value is rewritten as text, which suits these rows because they hold nothing but
        // strings. It has to run before membros_emails is added, since a list would be lost in
        // toString().
        for (auto it = obra.begin(); it != obra.end(); ++it)
            it.value() = trocar(it.value().toString(), eu);
        // The grants the owner wrote, for addresses the project lists.
        QVariantList enderecos;
        for (const QVariantMap &g : membros) {
            const QString uid = g.value(QStringLiteral("uid")).toString();
            enderecos.append(uid == QLatin1String("$eu") ? QStringLiteral("quem@obra.com") : uid + QStringLiteral("@obra.com"));
        }
        obra.insert(QStringLiteral("membros_emails"), enderecos);
        test::await(b.adminDb().doc(QStringLiteral("obras/o1")).set(obra));
        // Goes by index because the address of grant i is enderecos.at(i). The uid is replaced in
        // a copy, since the fetched row still holds the "$eu" marker.
        for (qsizetype i = 0; i < membros.size(); ++i) {
            QVariantMap g = membros.at(i);
            const QString uid = trocar(g.value(QStringLiteral("uid")).toString(), eu);
            g[QStringLiteral("uid")] = uid;
            g[QStringLiteral("email")] = enderecos.at(i);
            // A grant is kept under its member's uid (one without a uid under an automatic id).
            const docdb::CollectionReference grants = b.adminDb().collection(QStringLiteral("obras/o1/membros"));
            test::await(grants.doc(uid.isEmpty() ? grants.doc().id() : uid).set(g));
        }
        test::Registro registro;

        test::await(InternalNotificationService::enviarAlerta(DataContext::over(b), eu, QStringLiteral("o1"), QStringLiteral("Novo RDO"),
                                                              QStringLiteral("Diário de 15/01 registrado"), QStringLiteral("rdo")));

        // Reads the whole collection rather than one recipient's documents, so an extra
        // notification to the sender or to an engineer is caught as well.
        const QList<docdb::DocumentSnapshot> docs = test::await(b.adminDb().collection(QStringLiteral("notificacoes")).get()).docs();
        QStringList recebidos;
        for (const docdb::DocumentSnapshot &d : docs) {
            recebidos.append(d.get(QStringLiteral("usuario_id")).toString());
            QCOMPARE(d.get(QStringLiteral("obra_id")).toString(), QStringLiteral("o1"));
            QCOMPARE(d.get(QStringLiteral("titulo")).toString(), QStringLiteral("Novo RDO"));
            QCOMPARE(d.get(QStringLiteral("mensagem")).toString(), QStringLiteral("Diário de 15/01 registrado"));
            QCOMPARE(d.get(QStringLiteral("tipo")).toString(), QStringLiteral("rdo"));
            // Compared as a QVariant and not through toBool(), which would also turn a missing
            // value into false and hide a key that was not written.
            QCOMPARE(d.get(QStringLiteral("lida")), QVariant(false));
            QCOMPARE(d.get(QStringLiteral("enviado_por")).toString(), eu);
            // The time itself depends on when the write happens, so the type is checked. A
            // QDateTime here shows that the server-time marker was replaced by a real date when
            // stored.
            QCOMPARE(d.get(QStringLiteral("data")).typeId(), QMetaType::QDateTime);
            QCOMPARE(d.get(QStringLiteral("data_criacao")).typeId(), QMetaType::QDateTime);
        }
        // The order of the documents says nothing about the order of the recipients, so both lists
        // are sorted. Duplicates survive sorting and would still fail the comparison.
        recebidos.sort();
        esperados.sort();
        QCOMPARE(recebidos, esperados);
        // The log line carries the number of recipients: the first row, with cli1 and dono2,
        // expects "2 membro(s)" exactly once.
        if (esperados.isEmpty())
            QCOMPARE(registro.contar(QStringLiteral("ℹ️ Nenhum destinatário (Cliente ou Dono) encontrado")), 1);
        else
            QCOMPARE(registro.contar(QStringLiteral("🔔 Notificações RDO/Global entregues para %1 membro(s)").arg(esperados.size())), 1);
    }

    // A project event's notification as stored, key by key: exactly these nine, unread, both
    // times the server's.
    void chavesDoEvento_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QVariant>("valor");
        const QVariant servidor = docdb::FieldValue::serverTimestamp();
        QTest::newRow("obra_id") << "obra_id" << QVariant("o1");
        QTest::newRow("usuario_id") << "usuario_id" << QVariant("u2");
        QTest::newRow("titulo") << "titulo" << QVariant("Novo RDO");
        QTest::newRow("mensagem") << "mensagem" << QVariant("m");
        QTest::newRow("tipo") << "tipo" << QVariant("rdo");
        QTest::newRow("lida") << "lida" << QVariant(false);
        QTest::newRow("data") << "data" << servidor;
        QTest::newRow("data_criacao") << "data_criacao" << servidor;
        QTest::newRow("enviado_por") << "enviado_por" << QVariant("u1");
    }

    void chavesDoEvento()
    {
        QFETCH(QString, chave);
        QFETCH(QVariant, valor);
        // forma is left at its default, and referenciaId and linkAcao stay unset, so the nine keys
        // are those of a plain event without the optional ones.
        Notificacao n;
        n.obraId = QStringLiteral("o1");
        n.usuarioId = QStringLiteral("u2");
        n.titulo = QStringLiteral("Novo RDO");
        n.mensagem = QStringLiteral("m");
        n.tipo = QStringLiteral("rdo");
        n.enviadoPor = QStringLiteral("u1");
        const QVariantMap d = n.toDocument();
        // The size and the row's key work together: nine rows each find their own key, and a size
        // of nine leaves no room for a tenth.
        QCOMPARE(d.size(), 9);
        QVERIFY(d.contains(chave));
        // from() gives a null pointer for an ordinary value, which picks the branch. For a time
        // key, the stored value is tested for null before both markers are compared by content.
        if (const docdb::FieldValue *f = docdb::FieldValue::from(valor))
            QVERIFY(docdb::FieldValue::from(d.value(chave)) && *docdb::FieldValue::from(d.value(chave)) == *f);
        else
            QCOMPARE(d.value(chave), valor);
    }

    // Each writer's notifications keep the keys they have always been stored with.
    void chavesPorForma_data()
    {
        QTest::addColumn<int>("forma");
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("chaves");
        using F = Notificacao::Forma;
        // The expected sets are built up from these: an incident event has the six base keys,
        // three event keys and referencia_id, ten in all, while a system message keeps just the
        // six.
        const QStringList base{"usuario_id", "titulo", "mensagem", "tipo", "lida", "data_criacao"};
        const QStringList evento = base + QStringList{"obra_id", "data", "enviado_por"};
        QTest::newRow("incident event") << int(F::Evento) << "oc1" << "" << (evento + QStringList{"referencia_id"});
        QTest::newRow("archive ready") << int(F::Evento) << "" << "http://x/a.zip" << (evento + QStringList{"link_acao"});
        QTest::newRow("export without sender") << int(F::EventoSemRemetente) << "" << "http://x/r.zip"
                                               << (base + QStringList{"obra_id", "data", "link_acao"});
        QTest::newRow("export failed") << int(F::EventoSemRemetente) << "" << "" << (base + QStringList{"obra_id", "data"});
        QTest::newRow("system message") << int(F::Sistema) << "" << "" << base;
    }

    void chavesPorForma()
    {
        QFETCH(int, forma);
        QFETCH(QString, referencia);
        QFETCH(QString, link);
        QFETCH(QStringList, chaves);
        Notificacao n;
        // The form travels through the data table as an int and is cast back here. All the other
        // fields are filled in for every row, so a key that is absent, such as enviado_por, is
        // left out by the form and not for want of a value.
        n.forma = Notificacao::Forma(forma);
        n.obraId = QStringLiteral("o1");
        n.usuarioId = QStringLiteral("u2");
        n.titulo = QStringLiteral("t");
        n.mensagem = QStringLiteral("m");
        n.tipo = QStringLiteral("sistema");
        n.enviadoPor = QStringLiteral("u1");
        n.referenciaId = referencia;
        n.linkAcao = link;
        const QVariantMap d = n.toDocument();
        chaves.sort();
        // QVariantMap returns its keys in sorted order, so the expected list is sorted to match
        // before the two are compared.
        QCOMPARE(d.keys(), chaves);
        QCOMPARE(d.value("lida"), QVariant(false));
        if (!referencia.isEmpty())
            QCOMPARE(records::decode<Notificacao>(QStringLiteral("n"), d).referenciaId, referencia);
    }

    // Reading back: only the stored boolean true marks a notification read or its download used;
    // a missing title stays missing (the list shows its default).
    void leitura()
    {
        const Notificacao n = records::decode<Notificacao>(
            QStringLiteral("n1"), {{"lida", "true"}, {"download_usado", true}, {"titulo", QVariant::fromValue(nullptr)}, {"link_acao", " x "}});
        QVERIFY(!n.lida);
        QVERIFY(n.downloadUsado);
        QVERIFY(!n.titulo);
        // The home's panel shows no title for it: the role is undefined.
        NotificacoesModel painel;
        painel.apply({n});
        QVERIFY(!painel.index(0).data(NotificacoesModel::TituloRole).isValid());
        // The link comes back with its spaces, so decoding does not trim it.
        QCOMPARE(n.linkAcao, QStringLiteral(" x "));
    }

    void semRemetenteOuObraNadaEscreve()
    {
        test::Fixture f;
        Backend &b = test::backendDeServicos(f);
        // The project's owner is someone other than the sender, so there is a person to notify.
        // Without that, the empty collection at the end would prove nothing about the missing
        // sender.
        test::await(b.adminDb().doc(QStringLiteral("obras/o1")).set({{QStringLiteral("usuario_id"), QStringLiteral("dono")}}));
        // No sender (signed out): nothing, silently.
        test::await(InternalNotificationService::enviarAlerta(DataContext::over(b), QString(), QStringLiteral("o1"), QStringLiteral("t"),
                                                              QStringLiteral("m"), QStringLiteral("financeiro")));
        // A project that does not exist, or an identifier that is not one: nothing.
        const QString eu = test::entrarComo(b, QStringLiteral("quem@obra.com")).uid;
        test::await(InternalNotificationService::enviarAlerta(DataContext::over(b), eu, QStringLiteral("nenhuma"), QStringLiteral("t"),
                                                              QStringLiteral("m"), QStringLiteral("financeiro")));
        // Joined to "obras/", this text would form the path of a grant document below the project.
        // It has to be refused as an identifier instead of being followed.
        test::await(InternalNotificationService::enviarAlerta(DataContext::over(b), eu, QStringLiteral("o1/membros/x"),
                                                              QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("financeiro")));
        // One check serves all three calls: a document left by whichever of them would make the
        // collection non-empty.
        QVERIFY(test::await(b.adminDb().collection(QStringLiteral("notificacoes")).get()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNotificacoes)
#include "tst_notificacoes.moc"
