// The access rules of a project's incidents and of their stored photos: the staff read them all,
// the client reads those that concern them (written by them, naming them, or visible to the
// client) and records them only while the project allows it; a resolution is the staff's; a
// stranger and a removed member reach nothing.

#include "AccessTestSupport.h"
#include "tst_docdb_support.h"

#include "backend/AccessRules.h"

#include <QTest>
#include <QUrl>

using namespace vindral;
using namespace vindral::docdb;

namespace {

using test::quem;

QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

QVariantMap ocorrencia(const QString &autor, const QVariantList &responsaveis, const QString &visibilidade)
{
    return {{"obra_id", "o1"},
            {"titulo", "Vazamento"},
            {"descricao", "Nível de Prioridade: Alta\n\nCano"},
            {"tipo", "Outros"},
            {"status", "Aberta"},
            {"visibilidade", visibilidade},
            {"data_abertura", QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC)},
            {"autor_id", autor},
            {"autor_nome", autor},
            {"fotos_problema", QVariantList{}},
            {"responsaveis_notificados", responsaveis},
            {"resolucao_descricao", nulo()},
            {"fotos_resolucao", nulo()},
            {"data_resolucao", nulo()},
            {"resolvido_por_id", nulo()},
            {"resolvido_por_nome", nulo()}};
}

} // namespace

class TestOcorrenciasRegras : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DocDb> f;

    // Project o1 of "dono" (manager "eng", team "rdo", client "cli") with five incidents: i1 by the
    // team, internal; i2 naming the client's address; i3 naming the client's uid; i4 visible to
    // the client; i5 by the client. o2 is a stranger's project.
    void abrir(const QVariant &clienteCria)
    {
        f = std::make_unique<test::DocDb>(test::DocDb::ApplicationRules{{QStringLiteral("chefe@vindral.app"), QStringLiteral("vindral.local")}});
        QVariantMap extra;
        if (clienteCria.isValid())
            extra.insert("config_cliente_cria_ocorrencia", clienteCria);
        test::await(f->admin.doc("obras/o1").set(test::projetoCompartilhado("dono", extra)));
        test::await(f->admin.doc("obras/o2").set({{"usuario_id", "estranho"}, {"nome", "Outra"}}));
        const QString c = QStringLiteral("obras/o1/ocorrencias/");
        test::await(f->admin.doc(c + "i1").set(ocorrencia("rdo", {"eng@vindral.app"}, "Interno")));
        test::await(f->admin.doc(c + "i2").set(ocorrencia("eng", {"cli@vindral.app"}, "Interno")));
        test::await(f->admin.doc(c + "i3").set(ocorrencia("eng", {"cli"}, "Interno")));
        test::await(f->admin.doc(c + "i4").set(ocorrencia("eng", {}, "Publico")));
        test::await(f->admin.doc(c + "i5").set(ocorrencia("cli", {"EQUIPE_TECNICA"}, "Publico")));
    }

    static bool permitido(QCoro::Task<> task)
    {
        try {
            test::await(std::move(task));
            return true;
        } catch (const BackendError &e) {
            if (e.code() != QLatin1String("permission-denied"))
                qWarning() << e.what();
            return false;
        }
    }
    // The document as the caller reads it: shown, or refused (one the caller may not read reads
    // as missing to a member of the project).
    bool visivel(const QString &path)
    {
        try {
            return test::await(f->db.doc(path).get()).exists();
        } catch (const BackendError &e) {
            if (e.code() != QLatin1String("permission-denied"))
                qWarning() << e.what();
            return false;
        }
    }
    static QStringList consultar(const Query &q)
    {
        try {
            QStringList ids;
            for (const DocumentSnapshot &d : test::await(q.get()).docs())
                ids << d.id();
            ids.sort();
            return ids;
        } catch (const BackendError &e) {
            return {e.code()};
        }
    }
    static QCoro::Task<> gravar(DocumentReference ref, QVariantMap dados)
    {
        auto w = ref.set(dados);
        co_await w;
    }
    static QCoro::Task<> atualizar(DocumentReference ref, QVariantMap campos)
    {
        auto w = ref.update(campos);
        co_await w;
    }
    static QCoro::Task<> apagar(DocumentReference ref)
    {
        auto w = ref.remove();
        co_await w;
    }
    static QVariantMap resolucao(const QString &por)
    {
        return {{"status", "Resolvida"},
                {"resolucao_descricao", "Trocado"},
                {"fotos_resolucao", QVariantList{}},
                {"data_resolucao", FieldValue::serverTimestamp()},
                {"resolvido_por_id", por},
                {"resolvido_por_nome", por}};
    }

private Q_SLOTS:
    void cleanup() { f.reset(); }

    // Each caller against each operation: what they read one by one (i1..i5), the whole listing,
    // a creation in their own name, a resolution, a change of the title, a deletion.
    void documentos_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QVariant>("clienteCria");
        QTest::addColumn<QString>("leitura");  // i1..i5
        QTest::addColumn<QString>("esperado"); // list all, create, resolve, change title, delete
        QTest::newRow("owner") << "dono" << QVariant() << "yyyyy" << "yyy--";
        QTest::newRow("manager") << "eng" << QVariant() << "yyyyy" << "yyy--";
        QTest::newRow("team") << "rdo" << QVariant() << "yyyyy" << "yyy--";
        QTest::newRow("client, setting absent") << "cli" << QVariant() << "-yyyy" << "-----";
        QTest::newRow("client, setting the text true") << "cli" << QVariant("true") << "-yyyy" << "-----";
        QTest::newRow("client, setting true") << "cli" << QVariant(true) << "-yyyy" << "-y---";
        QTest::newRow("stranger") << "estranho" << QVariant(true) << "-----" << "-----";
        QTest::newRow("signed out") << "nobody" << QVariant(true) << "-----" << "-----";
    }
    void documentos()
    {
        QFETCH(QString, caller);
        QFETCH(QVariant, clienteCria);
        QFETCH(QString, leitura);
        QFETCH(QString, esperado);
        abrir(clienteCria);
        f->user = quem(caller);
        QString lido;
        for (const char *id : {"i1", "i2", "i3", "i4", "i5"})
            lido += visivel(QStringLiteral("obras/o1/ocorrencias/") + QLatin1String(id)) ? 'y' : '-';
        QCOMPARE(lido, leitura);
        const CollectionReference c = f->db.collection("obras/o1/ocorrencias");
        QString obtido;
        obtido += consultar(c.orderBy("data_abertura", Direction::Descending).limit(10)).size() == 5 ? 'y' : '-';
        obtido += permitido(gravar(c.doc(), ocorrencia(caller, {"EQUIPE_TECNICA"}, "Publico"))) ? 'y' : '-';
        obtido += permitido(atualizar(c.doc("i4"), resolucao(caller))) ? 'y' : '-';
        obtido += permitido(atualizar(c.doc("i5"), {{"titulo", "Outro"}})) ? 'y' : '-';
        obtido += permitido(apagar(c.doc("i1"))) ? 'y' : '-';
        QCOMPARE(obtido, esperado);
    }

    // A client's listing as the controller asks for it: newest first, limited, only what
    // concerns them; a listing that does not name them is refused or judged document by document.
    void listagemDoCliente()
    {
        abrir(QVariant(true));
        f->user = quem("cli");
        const CollectionReference c = f->db.collection("obras/o1/ocorrencias");
        const Query dele = c.where(Filter::or_({Filter("autor_id", Op::Equal, "cli"),
                                                Filter("responsaveis_notificados", Op::ArrayContains, "cli"),
                                                Filter("visibilidade", Op::Equal, "Publico"),
                                                Filter("responsaveis_notificados", Op::ArrayContains, "cli@vindral.app")}));
        QCOMPARE(consultar(dele.orderBy("data_abertura", Direction::Descending).limit(10)),
                 QStringList({"i2", "i3", "i4", "i5"}));
        QCOMPARE(consultar(c.where("visibilidade", Op::Equal, "Interno")), QStringList({"i2", "i3"}));
        // Another project's incidents are refused whole.
        QCOMPARE(consultar(f->db.collection("obras/o2/ocorrencias")), QStringList({"permission-denied"}));
    }

    // What a creation may hold: the writer's own name, the project it is under, open, no
    // resolution.
    void criacao_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("permitido");
        QTest::newRow("as written") << "" << QVariant() << true;
        QTest::newRow("in another's name") << "autor_id" << QVariant("eng") << false;
        QTest::newRow("under another project") << "obra_id" << QVariant("o2") << false;
        QTest::newRow("already resolved") << "status" << QVariant("Resolvida") << false;
        QTest::newRow("with a resolver") << "resolvido_por_id" << QVariant("cli") << false;
    }
    void criacao()
    {
        QFETCH(QString, chave);
        QFETCH(QVariant, valor);
        QFETCH(bool, permitido);
        abrir(QVariant(true));
        f->user = quem("cli");
        QVariantMap nova = ocorrencia("cli", {"EQUIPE_TECNICA"}, "Publico");
        if (!chave.isEmpty())
            nova.insert(chave, valor);
        QCOMPARE(this->permitido(gravar(f->db.collection("obras/o1/ocorrencias").doc(), nova)), permitido);
    }

    // A resolution in someone else's name is refused.
    void resolucaoEmNomeDeOutro()
    {
        abrir(QVariant());
        f->user = quem("rdo");
        QVERIFY(!permitido(atualizar(f->db.doc("obras/o1/ocorrencias/i1"), resolucao("eng"))));
    }

    // The photo folders: problem photos by the staff and by the client under the setting;
    // resolution photos by the staff only; a stranger nowhere. A photo is stored once: nobody
    // replaces or deletes it. It is read as its incident is: the staff read them all, the client
    // those of the incidents they read (thumbnails alike), nobody lists them but the staff.
    void fotos_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QVariant>("clienteCria");
        QTest::addColumn<bool>("permitido");
        const QString p = QStringLiteral("obras/o1/ocorrencias/1700000000000.jpg");
        const QString t = QStringLiteral("obras/o1/ocorrencias/thumbs/thumb_1700000000000.jpg");
        const QString r = QStringLiteral("obras/o1/ocorrencias/resolucoes/1700000000000.jpg");
        // 111 belongs to the internal incident i1, 222 and the resolution photo 333 to i4 (visible
        // to the client), 444 to i4 by another bucket's address.
        const QString interna = QStringLiteral("obras/o1/ocorrencias/111.jpg");
        const QString publica = QStringLiteral("obras/o1/ocorrencias/222.jpg");
        const QString pasta = QStringLiteral("obras/o1/ocorrencias/-");
        QTest::newRow("team: problem photo") << "rdo" << "write" << p << QVariant() << true;
        QTest::newRow("manager: resolution photo") << "eng" << "write" << r << QVariant() << true;
        QTest::newRow("team: resolution photo") << "rdo" << "write" << r << QVariant() << true;
        QTest::newRow("client without the setting: problem photo") << "cli" << "write" << p << QVariant() << false;
        QTest::newRow("client with the setting: problem photo") << "cli" << "write" << p << QVariant(true) << true;
        QTest::newRow("client with the setting: thumbnail") << "cli" << "write" << t << QVariant(true) << true;
        QTest::newRow("client with the setting: resolution photo") << "cli" << "write" << r << QVariant(true) << false;
        QTest::newRow("stranger: problem photo") << "estranho" << "write" << p << QVariant(true) << false;
        QTest::newRow("client: another project's folder") << "cli" << "write" << QStringLiteral("obras/o2/ocorrencias/1.jpg") << QVariant(true) << false;
        QTest::newRow("team: over a stored photo") << "rdo" << "write" << interna << QVariant() << false;
        QTest::newRow("client with the setting: over a stored photo") << "cli" << "write" << publica << QVariant(true) << false;
        QTest::newRow("owner: deletes a photo") << "dono" << "delete" << interna << QVariant() << false;
        QTest::newRow("team: deletes a photo") << "rdo" << "delete" << publica << QVariant() << false;
        QTest::newRow("team: reads the internal incident's photo") << "rdo" << "read" << interna << QVariant() << true;
        QTest::newRow("team: lists the folder") << "rdo" << "read" << pasta << QVariant() << true;
        QTest::newRow("super administrator: reads the internal incident's photo") << "chefe" << "read" << interna << QVariant() << true;
        QTest::newRow("client: reads the internal incident's photo") << "cli" << "read" << interna << QVariant(true) << false;
        QTest::newRow("client: reads its thumbnail") << "cli" << "read" << QStringLiteral("obras/o1/ocorrencias/thumbs/thumb_111.jpg") << QVariant(true) << false;
        QTest::newRow("client: lists the folder") << "cli" << "read" << pasta << QVariant(true) << false;
        QTest::newRow("client: reads a visible incident's photo") << "cli" << "read" << publica << QVariant() << true;
        QTest::newRow("client: reads its thumbnail too") << "cli" << "read" << QStringLiteral("obras/o1/ocorrencias/thumbs/thumb_222.jpg") << QVariant() << true;
        QTest::newRow("client: reads its resolution photo") << "cli" << "read" << QStringLiteral("obras/o1/ocorrencias/resolucoes/333.jpg") << QVariant() << true;
        QTest::newRow("client: a photo named by another bucket's address") << "cli" << "read" << QStringLiteral("obras/o1/ocorrencias/444.jpg") << QVariant() << false;
        QTest::newRow("client: a photo no incident names") << "cli" << "read" << p << QVariant(true) << false;
        QTest::newRow("stranger: reads a visible incident's photo") << "estranho" << "read" << publica << QVariant() << false;
    }
    void fotos()
    {
        QFETCH(QString, caller);
        QFETCH(QString, operacao);
        QFETCH(QString, caminho);
        QFETCH(QVariant, clienteCria);
        QFETCH(bool, permitido);
        abrir(clienteCria);
        const auto endereco = [](const QString &bucket, const QString &path) {
            return QStringLiteral("http://127.0.0.1:47615/v0/b/%1/o/%2?alt=media&token=t").arg(bucket, QString::fromLatin1(QUrl::toPercentEncoding(path)));
        };
        const QString c = QStringLiteral("obras/o1/ocorrencias/");
        test::await(f->admin.doc(c + "i1").update({{"fotos_problema", QVariantList{endereco("vindral.local", c + "111.jpg")}}}));
        test::await(f->admin.doc(c + "i4").update({{"fotos_problema", QVariantList{endereco("vindral.local", c + "222.jpg"), endereco("outro", c + "444.jpg")}},
                                                  {"fotos_resolucao", QVariantList{endereco("vindral.local", c + "resolucoes/333.jpg")}}}));
        docdb::DocumentStore *store = f->store.get();
        const DocumentLookup lookup = [store](const QString &path) { return store->lookup(path); };
        const DocumentQuery query = [store](const QString &c, const QString &k, const QVariant &v) {
            return store->documentsWhere(c, k, v);
        };
        const access::StoredObjectLookup guardado = [c](const QString &path) {
            return path == c + "111.jpg" || path == c + "222.jpg" || path == c + "resolucoes/333.jpg";
        };
        const access::StorageOperation operation = operacao == QLatin1String("read")     ? access::StorageOperation::Read
                                                   : operacao == QLatin1String("delete") ? access::StorageOperation::Delete
                                                                                         : access::StorageOperation::Write;
        const AccessPolicy policy{test::kSuperAdmin, QStringLiteral("vindral.local")};
        QCOMPARE(access::storageAllows(quem(caller), caminho, operation, lookup, policy, query, guardado), permitido);
    }
};

QTEST_GUILESS_MAIN(TestOcorrenciasRegras)
#include "tst_ocorrencias_regras.moc"
