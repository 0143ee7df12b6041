// Who may read and write a project's daily reports, their stored photos and signatures, and the
// owner's team the labour panel reads: the owner, a manager, a team member, a client and someone
// outside the project, through the embedded backend's rules.

#include "ServicesTestSupport.h"

#include "backend/AccessRules.h"

#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// Sets up one project with five people around it and offers the two probes the tests use, tenta
// for writes and le for reads. Both turn a request into true when the rules let it through and
// false when they deny it, so a result can be compared directly with an expected flag.
struct Membros
{
    Fixture f;
    Backend *b = nullptr;
    QHash<QString, AuthUser> usuarios;

    Membros()
    {
        b = &backendDeServicos(f);
        // Runs before the project is written, since the member entries below look up each uid in
        // usuarios, and value() on an absent key would yield a default AuthUser instead of
        // failing.
        for (const char *quem : {"gestor", "equipe", "cliente", "estranho", "dono"})
            usuarios.insert(QLatin1String(quem), entrarVerificado(*b, QStringLiteral("%1@obra.com").arg(QLatin1String(quem))));
        const auto membro = [this](const char *quem, const char *funcao) {
            return QVariantMap{{"email", QStringLiteral("%1@obra.com").arg(QLatin1String(quem))},
                               {"funcao", QLatin1String(funcao)},
                               {"uid", usuarios.value(QLatin1String(quem)).uid}};
        };
        // Seeded through adminDb rather than as one of the five. The owner appears only in
        // usuario_id, the next three only in membros, and "estranho" in neither, which makes that
        // account the outsider.
        await(b->adminDb().doc(QStringLiteral("obras/o1")).set({
            {"usuario_id", usuarios.value("dono").uid},
            {"membros", QVariantList{membro("gestor", "Engenheiro (Admin)"), membro("equipe", "Equipe (RDO)"),
                                     membro("cliente", "Cliente (Leitor)")}},
        }));
        await(b->adminDb().doc(QStringLiteral("obras/o1/diarios/r1")).set({{"atividades", "x"}}));
        await(b->adminDb().doc(QStringLiteral("usuarios/%1/equipe/c1").arg(usuarios.value("dono").uid)).set({{"nome", "Ana"}}));
    }

    void como(const QString &quem) { entrarComo(*b, quem + QStringLiteral("@obra.com")); }

    // Only "permission-denied" counts as a refusal. Any other backend error is rethrown, so an
    // unrelated failure can't pass for a correct denial in the rows that expect false.
    bool tenta(QCoro::Task<> task)
    {
        try {
            await(std::move(task));
            return true;
        } catch (const BackendError &e) {
            if (e.code() != QLatin1String("permission-denied"))
                throw;
            return false;
        }
    }

    // Drops the value of a read so that tenta can judge it like a write. The task is passed as a
    // parameter, not captured, because a coroutine keeps its parameters in its own frame while
    // captures would die with the temporary lambda.
    template<typename T>
    bool le(QCoro::Task<T> task)
    {
        return tenta([](QCoro::Task<T> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(task)));
    }
};

} // namespace

class TestRdoRegras : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void regras_data()
    {
        QTest::addColumn<QString>("quem");
        QTest::addColumn<bool>("le");
        QTest::addColumn<bool>("escreve");
        QTest::addColumn<bool>("leEquipe");

        QTest::newRow("owner") << "dono" << true << true << true;
        QTest::newRow("manager") << "gestor" << true << true << true;
        QTest::newRow("team member") << "equipe" << true << true << true;
        // The one row where the flags differ: a client reads reports but can't write them, and
        // sees nothing of the team.
        QTest::newRow("client") << "cliente" << true << false << false;
        QTest::newRow("outsider") << "estranho" << false << false << false;
    }

    void regras()
    {
        QFETCH(QString, quem);
        QFETCH(bool, le);
        QFETCH(bool, escreve);
        QFETCH(bool, leEquipe);

        // Built anew for each row, so r1 exists again even after a role with write access has
        // removed it.
        Membros m;
        m.como(quem);
        docdb::Database db = m.b->db();
        QCOMPARE(m.le(db.doc(QStringLiteral("obras/o1/diarios/r1")).get()), le);
        QCOMPARE(m.le(db.collection(QStringLiteral("obras/o1/diarios")).orderBy(QStringLiteral("data")).get()), le);
        QCOMPARE(m.tenta(db.doc(QStringLiteral("obras/o1/diarios/novo")).set({{"atividades", "y"}})), escreve);
        QCOMPARE(m.tenta(db.doc(QStringLiteral("obras/o1/diarios/r1")).update({{"clima", "Nublado"}})), escreve);
        // Comes last among the report checks, because the reads and the update above need r1 to
        // exist.
        QCOMPARE(m.tenta(db.doc(QStringLiteral("obras/o1/diarios/r1")).remove()), escreve);

        // Storage rules are asked directly with a hand-built identity, so no file is uploaded. The
        // lookup reads the project from the store to decide membership.
        const Identity eu = Identity::user(m.usuarios.value(quem).uid, quem + QStringLiteral("@obra.com"));
        const DocumentLookup lookup = [&](const QString &p) { return m.b->store().lookup(p); };
        for (const QString &caminho : {QStringLiteral("obras/o1/rdos/2024_01_05/1.jpg"),
                                       QStringLiteral("obras/o1/rdos/2024_01_05/thumbs/thumb_1.jpg"),
                                       QStringLiteral("obras/o1/assinaturas/ass_draw_1.png")}) {
            QCOMPARE(access::storageAllows(eu, caminho, access::StorageOperation::Write, lookup, m.b->accessPolicy()), escreve);
            QCOMPARE(access::storageAllows(eu, caminho, access::StorageOperation::Read, lookup, m.b->accessPolicy()), le);
        }

        // The path holds the owner's uid whoever is signed in, so for the manager this is someone
        // else's team.
        const QString equipe = QStringLiteral("usuarios/%1/equipe").arg(m.usuarios.value("dono").uid);
        QCOMPARE(m.le(db.collection(equipe).orderBy(QStringLiteral("nome")).get()), leEquipe);
        QCOMPARE(m.le(db.doc(equipe + QStringLiteral("/c1")).get()), leEquipe);
        // Reading the team is all a member gets of it.
        QCOMPARE(m.tenta(db.doc(equipe + QStringLiteral("/c2")).set({{"nome", "Intrusa"}})), quem == QLatin1String("dono"));
    }

    void equipeDeOutroDonoFechada()
    {
        // A manager of one owner's project reads nothing of another owner's team.
        Membros m;
        const AuthUser outro = entrarVerificado(*m.b, QStringLiteral("outro@obra.com"));
        await(m.b->adminDb().doc(QStringLiteral("usuarios/%1/equipe/c9").arg(outro.uid)).set({{"nome", "Zé"}}));
        // Signed in after the other owner's account is set up, so the read below runs as the
        // manager, who may read dono's team but has no tie to this one.
        m.como(QStringLiteral("gestor"));
        QVERIFY(!m.le(m.b->db().collection(QStringLiteral("usuarios/%1/equipe").arg(outro.uid)).get()));
    }
};

QTEST_MAIN(TestRdoRegras)
#include "tst_rdo_regras.moc"
