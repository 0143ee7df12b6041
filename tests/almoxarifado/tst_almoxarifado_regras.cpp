// The access rules of the tool store: a manager's tools and movement log are the manager's; a
// project member reads and moves the tools at a project only while their grant carries the
// store right as the boolean true, and only the project's owner gives or takes that right. The
// movement proofs' folder follows the same right. Purchases of a project: added by its staff,
// deleted by the owner and managers; their file folder is written by the team too.

#include "AccessTestSupport.h"
#include "tst_docdb_support.h"

#include "backend/AccessRules.h"

#include <QTest>

using namespace vindral;
using namespace vindral::docdb;

namespace {

using test::quem;


QVariantMap projeto(const QString &dono)
{
    return test::projetoCompartilhado(dono);
}

QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

} // namespace

class TestAlmoxarifadoRegras : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DocDb> f;

    // The store of "dono" with a unit tool at o1 (t1), one at o2 (t2), a batch with units at o1
    // (t3) and one at the central store (t4); log entries of o1 and o2. "rdo" is a team member of
    // o1 whose grant carries `permissao`.
    void abrir(const QVariant &permissao)
    {
        f = std::make_unique<test::DocDb>(test::DocDb::ApplicationRules{{QStringLiteral("chefe@vindral.app"), QStringLiteral("vindral.local")}});
        test::await(f->admin.doc("obras/o1").set(projeto("dono")));
        test::await(f->admin.doc("obras/o2").set(projeto("dono")));
        test::await(f->admin.doc("obras/o3").set(projeto("outro")));
        QVariantMap grant{{"uid", "rdo"}, {"email", "rdo@vindral.app"}, {"papel", "colaborador"}};
        if (permissao.isValid())
            grant.insert("permissao_almoxarifado", permissao);
        test::await(f->admin.doc("obras/o1/membros/rdo").set(grant));
        // The same member at another owner's project, with the right there.
        test::await(f->admin.doc("obras/o3/membros/rdo").set({{"uid", "rdo"}, {"permissao_almoxarifado", true}}));
        const QString s = QStringLiteral("usuarios/dono/almoxarifado/");
        const QDateTime quando(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
        test::await(f->admin.doc(s + "t1").set({{"criado_em", quando}, {"nome", "Martelete"}, {"tipo_controle", "Rigoroso"}, {"obra_id", "o1"}, {"status", "Disponível"}}));
        test::await(f->admin.doc(s + "t2").set({{"criado_em", quando}, {"nome", "Serra"}, {"tipo_controle", "Rigoroso"}, {"obra_id", "o2"}}));
        test::await(f->admin.doc(s + "t3").set({{"criado_em", quando}, {"nome", "Pás"}, {"tipo_controle", "Livre"}, {"quantidade_total", qint64(10)},
                                              {"alocacoes", QVariantMap{{"o1", qint64(3)}, {"o2", qint64(2)}}}}));
        test::await(f->admin.doc(s + "t4").set({{"criado_em", quando}, {"nome", "Nível"}, {"tipo_controle", "Rigoroso"}, {"obra_id", nulo()}}));
        const QString m = QStringLiteral("usuarios/dono/movimentacoes_almoxarifado/");
        test::await(f->admin.doc(m + "m1").set({{"obra_id", "o1"}, {"status", "Enviado para Obra"}, {"data_movimentacao", quando}}));
        test::await(f->admin.doc(m + "m2").set({{"obra_id", "o2"}, {"status", "Enviado para Obra"}, {"data_movimentacao", quando}}));
    }

    bool permitido(QCoro::Task<> task)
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
    QCoro::Task<> ler(QString path)
    {
        auto r = f->db.doc(path).get();
        co_await r;
    }
    // The ids a query returns in its order, or its error code: a query holds only the documents
    // the caller may read.
    static QStringList consultar(const Query &q)
    {
        try {
            QStringList ids;
            for (const DocumentSnapshot &d : test::await(q.get()).docs())
                ids << d.id();
            return ids;
        } catch (const BackendError &e) {
            return {e.code()};
        }
    }
    static QCoro::Task<> gravar(DocumentReference ref, QVariantMap dados, bool merge)
    {
        auto w = merge ? ref.set(dados, Merge) : ref.set(dados);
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

private Q_SLOTS:
    void cleanup() { f.reset(); }

    // The member's access by the grant's value: absent, false, the text "true", true.
    void acessoPelaPermissao_data()
    {
        QTest::addColumn<QVariant>("permissao");
        QTest::addColumn<bool>("acesso");
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("the text true") << QVariant("true") << false;
        QTest::newRow("true") << QVariant(true) << true;
    }
    void acessoPelaPermissao()
    {
        QFETCH(QVariant, permissao);
        QFETCH(bool, acesso);
        abrir(permissao);
        f->user = quem("rdo");
        const QString s = QStringLiteral("usuarios/dono/almoxarifado/");
        QCOMPARE(permitido(ler(s + "t1")), acesso);
        QCOMPARE(permitido(ler(s + "t3")), acesso);
        QCOMPARE(permitido(ler("usuarios/dono/movimentacoes_almoxarifado/m1")), acesso);
        // The site tab's queries: unit tools at o1, batches with units at o1, o1's log.
        const CollectionReference tools = f->db.collection("usuarios/dono/almoxarifado");
        const auto se = [&](const QStringList &ids) { return acesso ? ids : QStringList(); };
        QCOMPARE(consultar(tools.where("obra_id", Op::Equal, "o1")), se({"t1"}));
        QCOMPARE(consultar(tools.where("alocacoes.o1", Op::Greater, 0)), se({"t3"}));
        QCOMPARE(consultar(f->db.collection("usuarios/dono/movimentacoes_almoxarifado")
                               .where("obra_id", Op::Equal, "o1")
                               .orderBy("data_movimentacao", Direction::Descending)),
                 se({"m1"}));
        // Never the tools and movements of another project: the whole store holds only the site's.
        QVERIFY(!permitido(ler(s + "t2")));
        QVERIFY(!permitido(ler(s + "t4")));
        QVERIFY(!permitido(ler("usuarios/dono/movimentacoes_almoxarifado/m2")));
        QCOMPARE(consultar(tools), se({"t1", "t3"}));
        QCOMPARE(consultar(f->db.collection("usuarios/dono/movimentacoes_almoxarifado")), se({"m1"}));
    }

    // What a member with the right may write: movements of the tools at the project, a log entry
    // of the project; not the tools' other keys, not other projects' units, not new tools.
    void escritasDoMembro_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("permitido");
        QTest::newRow("lend a unit tool at the site") << "emprestar" << true;
        QTest::newRow("return a unit tool to the central store") << "devolver" << true;
        QTest::newRow("send it to another project") << "outraObra" << false;
        QTest::newRow("rename it") << "renomear" << false;
        QTest::newRow("return units of the site") << "lote" << true;
        QTest::newRow("take units of another site") << "loteOutra" << false;
        QTest::newRow("move a tool of another site") << "t2" << false;
        QTest::newRow("log entry of the site") << "logObra" << true;
        QTest::newRow("log entry of another site") << "logOutra" << false;
        QTest::newRow("log entry of the central store") << "logCentral" << false;
        QTest::newRow("new tool") << "criar" << false;
        QTest::newRow("delete a tool at the site") << "excluir" << false;
    }
    void escritasDoMembro()
    {
        QFETCH(QString, caso);
        QFETCH(bool, permitido);
        abrir(true);
        f->user = quem("rdo");
        const CollectionReference tools = f->db.collection("usuarios/dono/almoxarifado");
        const CollectionReference log = f->db.collection("usuarios/dono/movimentacoes_almoxarifado");
        QCoro::Task<> escrita = caso == "emprestar" ? atualizar(tools.doc("t1"), {{"status", "Em Uso"}, {"responsavel", "João"}})
            : caso == "devolver" ? atualizar(tools.doc("t1"), {{"status", "Disponível"}, {"obra_id", nulo()}, {"local_atual", "Central"}})
            : caso == "outraObra" ? atualizar(tools.doc("t1"), {{"obra_id", "o2"}})
            : caso == "renomear" ? atualizar(tools.doc("t1"), {{"nome", "Outro"}})
            : caso == "lote" ? atualizar(tools.doc("t3"), {{"alocacoes", QVariantMap{{"o1", qint64(1)}, {"o2", qint64(2)}}}})
            : caso == "loteOutra" ? atualizar(tools.doc("t3"), {{"alocacoes", QVariantMap{{"o1", qint64(3)}}}})
            : caso == "t2" ? atualizar(tools.doc("t2"), {{"status", "Manutenção"}})
            : caso == "logObra" ? gravar(log.doc(), {{"obra_id", "o1"}, {"status", "Em Uso"}}, false)
            : caso == "logOutra" ? gravar(log.doc(), {{"obra_id", "o2"}, {"status", "Em Uso"}}, false)
            : caso == "logCentral" ? gravar(log.doc(), {{"obra_id", nulo()}, {"status", "Em Uso"}}, false)
            : caso == "criar" ? gravar(tools.doc(), {{"nome", "Nova"}, {"obra_id", "o1"}}, false)
                              : apagar(tools.doc("t1"));
        QCOMPARE(this->permitido(std::move(escrita)), permitido);
    }

    // The owner's store is the owner's; other users and nobody reach none of it.
    void lojaDoDono_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<bool>("permitido");
        QTest::newRow("owner") << "dono" << true;
        QTest::newRow("manager of the project") << "eng" << false;
        QTest::newRow("other user") << "estranho" << false;
        QTest::newRow("nobody") << "nobody" << false;
    }
    void lojaDoDono()
    {
        QFETCH(QString, caller);
        QFETCH(bool, permitido);
        abrir(true);
        f->user = quem(caller);
        const CollectionReference tools = f->db.collection("usuarios/dono/almoxarifado");
        const QStringList loja = consultar(tools.orderBy("criado_em", Direction::Descending).limit(7));
        if (permitido)
            QCOMPARE(loja.size(), 4);
        else
            QVERIFY2(loja.isEmpty() || loja == QStringList{"permission-denied"}, qPrintable(loja.join(' ')));
        QCOMPARE(this->permitido(ler("usuarios/dono/almoxarifado/t4")), permitido);
        QCOMPARE(this->permitido(gravar(tools.doc(), {{"nome", "Nova"}}, false)), permitido);
        QCOMPARE(this->permitido(apagar(tools.doc("t4"))), permitido);
    }

    // Only the project's owner writes the right: not a manager, not the member into their own grant.
    void quemConcedeAPermissao_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<bool>("permitido");
        QTest::newRow("owner") << "dono" << true;
        QTest::newRow("manager") << "eng" << false;
        QTest::newRow("the member themself") << "rdo" << false;
        QTest::newRow("nobody") << "nobody" << false;
    }
    void quemConcedeAPermissao()
    {
        QFETCH(QString, caller);
        QFETCH(bool, permitido);
        abrir(false);
        f->user = quem(caller);
        QCOMPARE(this->permitido(gravar(f->db.doc("obras/o1/membros/rdo"), {{"permissao_almoxarifado", true}}, true)), permitido);
        // A manager still writes the grant's other keys, keeping the right as it is.
        if (caller == QLatin1String("eng")) {
            QVERIFY(this->permitido(gravar(f->db.doc("obras/o1/membros/rdo"), {{"funcao_exibicao", "Equipe (RDO)"}}, true)));
        }
    }

    // Switching the right off closes the store to the member at once.
    void permissaoDesligada()
    {
        abrir(true);
        f->user = quem("rdo");
        QVERIFY(permitido(ler("usuarios/dono/almoxarifado/t1")));
        test::await(f->admin.doc("obras/o1/membros/rdo").set({{"permissao_almoxarifado", false}}, Merge));
        QVERIFY(!permitido(ler("usuarios/dono/almoxarifado/t1")));
    }

    // Stored files: the store's photos are the owner's; the movement proofs also of members with
    // the right at one of the owner's projects; purchase vouchers are written by the project's
    // team, the rest of the project files by the owner and managers.
    void arquivos_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QVariant>("permissao");
        QTest::addColumn<bool>("permitido");
        QTest::newRow("owner: tool photo") << "dono" << "almoxarifado/dono/1.jpg" << QVariant(true) << true;
        QTest::newRow("member: tool photo") << "rdo" << "almoxarifado/dono/1.jpg" << QVariant(true) << false;
        QTest::newRow("member with right: proof") << "rdo" << "almoxarifado/dono/cautelas/1.jpg" << QVariant(true) << true;
        QTest::newRow("member without right: proof") << "rdo" << "almoxarifado/dono/cautelas/1.jpg" << QVariant(false) << false;
        QTest::newRow("other user: proof") << "estranho" << "almoxarifado/dono/cautelas/1.jpg" << QVariant(true) << false;
        QTest::newRow("team: voucher") << "rdo" << "obras/o1/arquivos/suprimentos/2026/12/notas/1.jpg" << QVariant() << true;
        QTest::newRow("team: project file") << "rdo" << "obras/o1/arquivos/1_planta.pdf" << QVariant() << false;
        QTest::newRow("manager: project file") << "eng" << "obras/o1/arquivos/1_planta.pdf" << QVariant() << true;
        QTest::newRow("client: voucher") << "cli" << "obras/o1/arquivos/suprimentos/2026/12/notas/1.jpg" << QVariant() << false;
    }
    void arquivos()
    {
        QFETCH(QString, caller);
        QFETCH(QString, caminho);
        QFETCH(QVariant, permissao);
        QFETCH(bool, permitido);
        abrir(permissao);
        docdb::DocumentStore *store = f->store.get();
        const DocumentLookup lookup = [store](const QString &p) { return store->lookup(p); };
        const DocumentQuery query = [store](const QString &c, const QString &k, const QVariant &v) {
            return store->documentsWhere(c, k, v);
        };
        QCOMPARE(access::storageAllows(quem(caller), caminho, access::StorageOperation::Write, lookup, {}, query), permitido);
    }

    // Purchases: staff add them, owner and managers delete them, nobody changes them.
    void suprimentos_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("esperado"); // read, create, update, delete
        QTest::newRow("owner") << "dono" << "yy-y";
        QTest::newRow("manager") << "eng" << "yy-y";
        QTest::newRow("team") << "rdo" << "yy--";
        QTest::newRow("client") << "cli" << "y---";
        QTest::newRow("other user") << "estranho" << "----";
    }
    void suprimentos()
    {
        QFETCH(QString, caller);
        QFETCH(QString, esperado);
        abrir(QVariant());
        test::await(f->admin.doc("obras/o1/suprimentos/s1").set({{"descricao", "Cimento"}, {"valor", 10.0}}));
        f->user = quem(caller);
        const CollectionReference c = f->db.collection("obras/o1/suprimentos");
        QString obtido;
        obtido += consultar(c.orderBy("data_registro", Direction::Descending).limit(30)) != QStringList{"permission-denied"} ? 'y' : '-';
        obtido += permitido(gravar(c.doc(), {{"descricao", "Areia"}}, false)) ? 'y' : '-';
        obtido += permitido(atualizar(c.doc("s1"), {{"valor", 1.0}})) ? 'y' : '-';
        obtido += permitido(apagar(c.doc("s1"))) ? 'y' : '-';
        QCOMPARE(obtido, esperado);
    }
};

QTEST_GUILESS_MAIN(TestAlmoxarifadoRegras)
#include "tst_almoxarifado_regras.moc"
