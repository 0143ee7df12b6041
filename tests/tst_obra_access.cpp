// Who creates a project and in whose name, who changes its basic data and its owner keys, and
// who writes its cover folder in the file store: tables of the callers of one project (its owner,
// a manager, a team member, a client, another user and nobody).

#include "AccessTestSupport.h"
#include "tst_docdb_support.h"

#include "backend/docdb/FieldValue.h"

#include <QTest>

using namespace vindral;
using namespace vindral::docdb;

namespace {

using test::kSuperAdmin;
using test::quem;




// The project o1 of "dono", run with "eng", worked on by "rdo", followed by "cli".
const QVariantMap &projeto()
{
    static const QVariantMap obra = test::projetoCompartilhado();
    return obra;
}

std::optional<QVariantMap> documento(const QString &caminho)
{
    if (caminho == QLatin1String("obras/o1"))
        return projeto();
    return std::nullopt;
}

} // namespace

class TestObraAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A new project names its creator in `usuario_id` and in its copy `uid`.
    void criacao_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("both keys name the caller") << "ana" << QVariantMap{{"usuario_id", "ana"}, {"uid", "ana"}} << true;
        QTest::newRow("the copy missing") << "ana" << QVariantMap{{"usuario_id", "ana"}} << false;
        QTest::newRow("the owner key missing") << "ana" << QVariantMap{{"uid", "ana"}} << false;
        QTest::newRow("the copy names another") << "ana" << QVariantMap{{"usuario_id", "ana"}, {"uid", "bia"}} << false;
        QTest::newRow("the owner key names another") << "ana" << QVariantMap{{"usuario_id", "bia"}, {"uid", "ana"}} << false;
        QTest::newRow("the older key names another")
            << "ana" << QVariantMap{{"usuario_id", "ana"}, {"uid", "ana"}, {"uid_proprietario", "bia"}} << false;
        QTest::newRow("a number for the uid") << "ana" << QVariantMap{{"usuario_id", "ana"}, {"uid", 7}} << false;
        QTest::newRow("signed out") << "nobody" << QVariantMap{{"usuario_id", ""}, {"uid", ""}} << false;
    }

    void criacao()
    {
        QFETCH(QString, caller);
        QFETCH(QVariantMap, obra);
        QFETCH(bool, allowed);
        test::DocDb f(test::DocDb::ApplicationRules{{kSuperAdmin, QStringLiteral("vindral.local")}});
        f.user = quem(caller);
        obra.insert(QStringLiteral("nome"), QStringLiteral("Casa"));
        QCOMPARE(test::errorOf(f.db.collection(QStringLiteral("obras")).doc().set(obra)),
                 allowed ? QString() : QStringLiteral("permission-denied"));
    }

    // The owner and the managers change the basic data; nobody changes the owner keys.
    void edicao_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("allowed");
        const QStringList changes{"basic", "usuario_id", "uid", "uid removed"};
        const struct
        {
            const char *caller;
            const char *allowed; // per change: 'y' or '-'
        } rows[] = {{"dono", "y---"}, {"eng", "y---"}, {"rdo", "----"}, {"cli", "----"}, {"outro", "----"}, {"nobody", "----"}};
        for (const auto &r : rows)
            for (int i = 0; i < changes.size(); ++i)
                QTest::addRow("%s: %s", r.caller, qPrintable(changes.at(i)))
                    << QString::fromLatin1(r.caller) << changes.at(i) << (r.allowed[i] == 'y');
    }

    void edicao()
    {
        QFETCH(QString, caller);
        QFETCH(QString, change);
        QFETCH(bool, allowed);
        test::DocDb f(test::DocDb::ApplicationRules{{kSuperAdmin, QStringLiteral("vindral.local")}});
        test::await(f.admin.doc(QStringLiteral("obras/o1")).set(projeto()));
        f.user = quem(caller);
        QVariantMap fields;
        if (change == QLatin1String("basic"))
            fields = {{"nome", "Casa Nova"}, {"cliente", "Rui"}, {"valor_contrato", 1000.0}, {"ultima_atualizacao", FieldValue::serverTimestamp()}};
        else if (change == QLatin1String("uid removed"))
            fields = {{"uid", FieldValue::deleteField()}};
        else
            fields = {{change, QStringLiteral("alguem")}};
        QCOMPARE(test::errorOf(f.db.doc(QStringLiteral("obras/o1")).update(fields)),
                 allowed ? QString() : QStringLiteral("permission-denied"));
    }

    // The cover folder is written by those who run the project; the team keeps writing the
    // project's other folders.
    void pastaDaCapa_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        const struct
        {
            const char *caller;
            bool capa;
            bool outra;
        } rows[] = {{"dono", true, true}, {"eng", true, true}, {"rdo", false, true},
                    {"cli", false, false}, {"outro", false, false}, {"nobody", false, false}};
        for (const auto &r : rows) {
            QTest::addRow("%s: cover", r.caller) << QString::fromLatin1(r.caller) << "obras/o1/capa/1.jpg" << r.capa;
            QTest::addRow("%s: cover thumbnail", r.caller)
                << QString::fromLatin1(r.caller) << "obras/o1/capa/thumbs/thumb_1.jpg" << r.capa;
            QTest::addRow("%s: album", r.caller) << QString::fromLatin1(r.caller) << "obras/o1/album/1.jpg" << r.outra;
        }
    }

    void pastaDaCapa()
    {
        QFETCH(QString, caller);
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        QCOMPARE(access::storageAllows(quem(caller), path, access::StorageOperation::Write, documento,
                                       AccessPolicy{kSuperAdmin, QStringLiteral("vindral.local")}),
                 allowed);
    }
};

QTEST_GUILESS_MAIN(TestObraAccess)
#include "tst_obra_access.moc"
