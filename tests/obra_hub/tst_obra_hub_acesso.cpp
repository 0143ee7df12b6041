// The access rules the hub relies on: who writes the stages, the status and the client access
// settings of a project; who adds to its daily reports; who reads its finance entries and its
// stored reports. Tables of the callers of one project: its owner, a manager, a team member, a
// client, another user and nobody.

#include "AccessTestSupport.h"
#include "tst_docdb_support.h"

#include <QTest>

using namespace vindral;
using namespace vindral::docdb;

namespace {

using test::kSuperAdmin;
using test::quem;

const QStringList kQuem{"dono", "eng", "rdo", "cli", "outro", "nobody"};


QVariantMap projeto(const QVariantMap &extra = {})
{
    return test::projetoCompartilhado(QStringLiteral("dono"), extra);
}

// One row per caller: 'y' allowed, '-' refused, in the order of kQuem.
void linhas(const char *caso, const char *permitidos)
{
    for (int i = 0; i < kQuem.size(); ++i)
        QTest::addRow("%s: %s", caso, qPrintable(kQuem.at(i))) << kQuem.at(i) << (permitidos[i] == 'y');
}

} // namespace

class TestObraHubAcesso : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DocDb> f;

    void abrir(const QVariantMap &obra = projeto())
    {
        f = std::make_unique<test::DocDb>(test::DocDb::ApplicationRules{{kSuperAdmin, QStringLiteral("vindral.local")}});
        test::await(f->admin.doc(QStringLiteral("obras/o1")).set(obra));
        test::await(f->admin.doc(QStringLiteral("obras/o1/financeiro/l1")).set({{"tipo", "despesa"}, {"valor", 10.0}}));
        test::await(f->admin.doc(QStringLiteral("obras/o1/relatorios/r1")).set({{"tipo", "geral"}}));
    }

private Q_SLOTS:
    void cleanup() { f.reset(); }

    // Stages, progress and status: the owner and the managers.
    void salvamentoDeEtapas_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<bool>("allowed");
        linhas("stages", "yy----");
    }
    void salvamentoDeEtapas()
    {
        QFETCH(QString, caller);
        QFETCH(bool, allowed);
        abrir();
        f->user = quem(caller);
        const QVariantMap campos{{"etapas", QVariantList{QVariantMap{{"nome", "A"}, {"peso", 100.0}}}},
                                 {"progresso", 0.5},
                                 {"status", "em_andamento"}};
        QCOMPARE(test::errorOf(f->db.doc(QStringLiteral("obras/o1")).update(campos)),
                 allowed ? QString() : QStringLiteral("permission-denied"));
    }

    // The client access settings: the owner alone, even together with keys a manager may write.
    void acessoDoCliente_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<bool>("allowed");
        linhas("settings", "y-----");
    }
    void acessoDoCliente()
    {
        QFETCH(QString, caller);
        QFETCH(bool, allowed);
        abrir();
        f->user = quem(caller);
        QCOMPARE(test::errorOf(f->db.doc(QStringLiteral("obras/o1")).update({{"permissao_financeiro_cliente", "completo"},
                                                                            {"config_cliente_financeiro_completo", true}})),
                 allowed ? QString() : QStringLiteral("permission-denied"));
        QCOMPARE(test::errorOf(f->db.doc(QStringLiteral("obras/o1")).update({{"status", "paralisada"},
                                                                            {"exibir_efetivo_rdo", true}})),
                 allowed ? QString() : QStringLiteral("permission-denied"));
    }

    // Writing a setting to the value it already has changes nothing: a manager's save of the
    // basic data passes.
    void gestorSemMudarAcesso()
    {
        abrir(projeto({{"exibir_efetivo_rdo", false}}));
        f->user = quem(QStringLiteral("eng"));
        QCOMPARE(test::errorOf(f->db.doc(QStringLiteral("obras/o1")).update({{"nome", "Casa 2"}, {"exibir_efetivo_rdo", false}})),
                 QString());
    }

    // Daily reports are added by the owner, the managers and the team.
    void novoDiario_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<bool>("allowed");
        linhas("report", "yyy---");
    }
    void novoDiario()
    {
        QFETCH(QString, caller);
        QFETCH(bool, allowed);
        abrir();
        f->user = quem(caller);
        QCOMPARE(test::errorOf(f->db.collection(QStringLiteral("obras/o1/diarios")).add({{"atividades", "x"}})),
                 allowed ? QString() : QStringLiteral("permission-denied"));
    }

    // Finance entries: read by every member of the project (whatever the client's finance
    // setting) and the super administrator; added, changed and deleted by the owner and managers.
    void financeiro_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("permissao");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<bool>("writes");
        for (const char *p : {"", "bloqueado", "completo"}) {
            for (int i = 0; i < kQuem.size(); ++i) {
                const QString &q = kQuem.at(i);
                const bool membro = q != QLatin1String("nobody") && q != QLatin1String("outro");
                QTest::addRow("finance '%s': %s", p, qPrintable(q))
                    << q << QString::fromLatin1(p) << membro << (i < 2);
            }
        }
    }
    void financeiro()
    {
        QFETCH(QString, caller);
        QFETCH(QString, permissao);
        QFETCH(bool, reads);
        QFETCH(bool, writes);
        abrir(permissao.isEmpty() ? projeto() : projeto({{"permissao_financeiro_cliente", permissao}}));
        f->user = quem(caller);
        const QString negado = QStringLiteral("permission-denied");
        QCOMPARE(test::errorOf(f->db.collection(QStringLiteral("obras/o1/financeiro")).get()), reads ? QString() : negado);
        QCOMPARE(test::errorOf(f->db.doc(QStringLiteral("obras/o1/financeiro/l1")).get()), reads ? QString() : negado);
        const QString escrita = writes ? QString() : negado;
        QCOMPARE(test::errorOf(f->db.collection(QStringLiteral("obras/o1/financeiro")).add({{"valor", 1.0}})), escrita);
        QCOMPARE(test::errorOf(f->db.doc(QStringLiteral("obras/o1/financeiro/l1")).update({{"valor", 2.0}})), escrita);
        QCOMPARE(test::errorOf(f->db.doc(QStringLiteral("obras/o1/financeiro/l1")).remove()), escrita);
    }

    // Stored reports: read by everyone the project is shared with and the super administrator;
    // written only by the backend.
    void relatorios()
    {
        abrir();
        for (const QString &caller : kQuem) {
            f->user = quem(caller);
            const bool le = caller != QLatin1String("outro") && caller != QLatin1String("nobody");
            QCOMPARE(test::errorOf(f->db.collection(QStringLiteral("obras/o1/relatorios")).get()),
                     le ? QString() : QStringLiteral("permission-denied"));
            QCOMPARE(test::errorOf(f->db.doc(QStringLiteral("obras/o1/relatorios/r2")).set({{"tipo", "geral"}})),
                     QStringLiteral("permission-denied"));
        }
        f->user = Identity::user(QStringLiteral("adm"), kSuperAdmin);
        QCOMPARE(test::errorOf(f->db.collection(QStringLiteral("obras/o1/relatorios")).get()), QString());
    }
};

QTEST_GUILESS_MAIN(TestObraHubAcesso)
#include "tst_obra_hub_acesso.moc"
