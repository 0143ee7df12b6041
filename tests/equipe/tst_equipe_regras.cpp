// The access rules of a manager's team: the collaborators are written by the manager and by the
// guests the manager allows (verified address on the manager's list, still working on one of the
// manager's projects); the list itself is the manager's alone; the team's photos follow the same
// right, each guest in a folder of their own. The backend's answer to "may I edit?" is the rule's.

#include "AccessTestSupport.h"
#include "tst_docdb_support.h"

#include "backend/AccessRules.h"

#include <QTest>

using namespace vindral;
using namespace vindral::docdb;

namespace {

using test::quem;

} // namespace

class TestEquipeRegras : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DocDb> f;

    // Project o1 of "dono" (run with "eng", reports by "rdo", followed by "cli"); "ex" managed o2 of
    // "dono" until removed from it; "outro" manages o3 of another owner. The list of "dono" names
    // every one of them, in other capitals, but "naolistado".
    void abrir()
    {
        f = std::make_unique<test::DocDb>(test::DocDb::ApplicationRules{{QStringLiteral("chefe@vindral.app"), QStringLiteral("vindral.local")}});
        test::await(f->admin.doc("obras/o1").set(test::projetoCompartilhado("dono")));
        test::await(f->admin.doc("obras/o2").set(test::projetoCompartilhado("dono", {{"membros", QVariantList{}}, {"membros_emails", QVariantList{}}})));
        QVariantMap o3 = test::projetoCompartilhado("terceiro");
        o3.insert("membros", QVariantList{QVariantMap{{"email", "outro@vindral.app"}, {"funcao", "Engenheiro (Admin)"}}});
        o3.insert("membros_emails", QVariantList{"outro@vindral.app"});
        test::await(f->admin.doc("obras/o3").set(o3));
        test::await(f->admin.doc("usuarios/dono")
                        .set({{"email", "dono@vindral.app"},
                              {"emails_permitidos_equipe",
                               QVariantList{"ENG@vindral.app", "rdo@vindral.app", "cli@vindral.app", "ex@vindral.app", "outro@vindral.app"}}}));
        test::await(f->admin.doc("usuarios/dono/equipe/c1").set({{"nome", "Ana"}, {"ativo", true}}));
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
    static QCoro::Task<> ler(DocumentReference ref)
    {
        auto r = ref.get();
        co_await r;
    }
    static QCoro::Task<> listar(CollectionReference ref)
    {
        auto r = ref.orderBy("nome").get();
        co_await r;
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

private Q_SLOTS:
    void initTestCase_data() { test::addBackendRows(); }
    void init() { test::selectBackend(); }
    void cleanup() { f.reset(); }

    // Each caller: read a member, list the team, create, update, delete a member, change the list
    // of allowed guests ('y' allowed, '-' refused).
    void documentos_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<bool>("verificado");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("owner") << "dono" << true << "yyyyyy";
        QTest::newRow("allowed manager (other capitals)") << "eng" << true << "yyyyy-";
        QTest::newRow("allowed team member") << "rdo" << true << "yyyyy-";
        QTest::newRow("allowed but unverified") << "rdo" << false << "------";
        QTest::newRow("allowed client") << "cli" << true << "------";
        QTest::newRow("allowed, removed from the project") << "ex" << true << "------";
        QTest::newRow("allowed manager of another owner") << "outro" << true << "------";
        QTest::newRow("manager not on the list: reads, writes nothing") << "naolistado" << true << "yy----";
        QTest::newRow("signed out") << "nobody" << true << "------";
    }
    void documentos()
    {
        QFETCH(QString, caller);
        QFETCH(bool, verificado);
        QFETCH(QString, esperado);
        abrir();
        if (caller == QLatin1String("naolistado")) {
            // A manager of o1 whom the owner did not list.
            QVariantMap o1 = test::projetoCompartilhado("dono");
            QVariantList membros = o1.value("membros").toList();
            membros << QVariantMap{{"email", "naolistado@vindral.app"}, {"funcao", "Engenheiro (Admin)"}};
            o1.insert("membros", membros);
            test::await(f->admin.doc("obras/o1").set(o1));
        }
        Identity who = quem(caller);
        who.emailVerified = verificado;
        f->user = who;
        const CollectionReference equipe = f->db.collection("usuarios/dono/equipe");
        QString got;
        got += permitido(ler(equipe.doc("c1"))) ? 'y' : '-';
        got += permitido(listar(equipe)) ? 'y' : '-';
        got += permitido(gravar(equipe.doc("novo"), {{"nome", "Bia"}, {"ativo", true}})) ? 'y' : '-';
        got += permitido(atualizar(equipe.doc("c1"), {{"ativo", false}})) ? 'y' : '-';
        got += permitido(apagar(equipe.doc("c1"))) ? 'y' : '-';
        got += permitido(atualizar(f->db.doc("usuarios/dono"), {{"emails_permitidos_equipe", QVariantList{"x@y.z"}}})) ? 'y' : '-';
        QCOMPARE(got, esperado);
    }

    // The team's photos: the owner anywhere in the folder; an allowed guest only in the folder
    // named after them; nobody else.
    void fotos_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<bool>("permitido");
        QTest::newRow("owner: photo") << "dono" << "usuarios/dono/equipe_fotos/1.jpg" << true;
        QTest::newRow("allowed guest: own folder") << "eng" << "usuarios/dono/equipe_fotos/eng/1.jpg" << true;
        QTest::newRow("allowed guest: own thumbnails") << "eng" << "usuarios/dono/equipe_fotos/eng/thumbs/thumb_1.jpg" << true;
        QTest::newRow("allowed guest: owner's photo") << "eng" << "usuarios/dono/equipe_fotos/1.jpg" << false;
        QTest::newRow("allowed guest: another guest's folder") << "eng" << "usuarios/dono/equipe_fotos/rdo/1.jpg" << false;
        QTest::newRow("allowed guest: owner's other folder") << "eng" << "usuarios/dono/logo/eng/1.jpg" << false;
        QTest::newRow("client") << "cli" << "usuarios/dono/equipe_fotos/cli/1.jpg" << false;
        QTest::newRow("removed member") << "ex" << "usuarios/dono/equipe_fotos/ex/1.jpg" << false;
        QTest::newRow("other manager") << "outro" << "usuarios/dono/equipe_fotos/outro/1.jpg" << false;
        QTest::newRow("signed out") << "nobody" << "usuarios/dono/equipe_fotos/1.jpg" << false;
    }
    void fotos()
    {
        QFETCH(QString, caller);
        QFETCH(QString, caminho);
        QFETCH(bool, permitido);
        abrir();
        docdb::DocumentStore *store = f->store.get();
        const DocumentLookup lookup = [store](const QString &p) { return store->lookup(p); };
        const DocumentQuery query = [store](const QString &c, const QString &k, const QVariant &v) {
            return store->documentsWhere(c, k, v);
        };
        QCOMPARE(access::storageAllows(quem(caller), caminho, access::StorageOperation::Write, lookup, {}, query), permitido);
        // Withdrawn from the list, the guest writes nothing.
        test::await(f->admin.doc("usuarios/dono").set({{"emails_permitidos_equipe", QVariantList{}}}));
        QCOMPARE(access::storageAllows(quem(caller), caminho, access::StorageOperation::Write, lookup, {}, query),
                 permitido && caller == QLatin1String("dono"));
        QCOMPARE(access::mayEditTeamAsGuest(QStringLiteral("dono"), quem(caller), lookup, query, {}), false);
    }
};

QTEST_MAIN(TestEquipeRegras)
#include "tst_equipe_regras.moc"
