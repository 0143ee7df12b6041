// Who reads and writes a project's album and file records, and who writes its album and files
// folders in the file store: tables of the callers of one project (its owner, a manager, a team
// member, a client, another user and nobody).

#include "AccessTestSupport.h"
#include "tst_docdb_support.h"

#include "backend/docdb/FieldValue.h"

#include <QTest>

using namespace vindral;
using namespace vindral::docdb;

namespace {

using test::kSuperAdmin;
using test::quem;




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

// One row per caller; each character of `permitido` a 'y' or '-' per operation in order.
struct Linha
{
    const char *caller;
    const char *permitido;
};

} // namespace

class TestGaleriaAcesso : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Operations on obras/o1/album and obras/o1/arquivos: read, add, update, delete.
    void colecoes_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("colecao");
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<bool>("allowed");
        const QStringList ops{"read", "add", "update", "delete"};
        const Linha album[] = {{"dono", "yy-y"}, {"eng", "yy-y"}, {"rdo", "yy--"}, {"cli", "y---"}, {"outro", "----"}, {"nobody", "----"}};
        const Linha arquivos[] = {{"dono", "yyyy"}, {"eng", "yyyy"}, {"rdo", "y---"}, {"cli", "y---"}, {"outro", "----"}, {"nobody", "----"}};
        for (const auto &r : album)
            for (int i = 0; i < ops.size(); ++i)
                QTest::addRow("album: %s %s", r.caller, qPrintable(ops.at(i))) << QString::fromLatin1(r.caller) << "album" << ops.at(i) << (r.permitido[i] == 'y');
        for (const auto &r : arquivos)
            for (int i = 0; i < ops.size(); ++i)
                QTest::addRow("arquivos: %s %s", r.caller, qPrintable(ops.at(i))) << QString::fromLatin1(r.caller) << "arquivos" << ops.at(i) << (r.permitido[i] == 'y');
    }

    void colecoes()
    {
        QFETCH(QString, caller);
        QFETCH(QString, colecao);
        QFETCH(QString, operacao);
        QFETCH(bool, allowed);
        test::DocDb f(test::DocDb::ApplicationRules{{kSuperAdmin, QStringLiteral("vindral.local")}});
        test::await(f.admin.doc(QStringLiteral("obras/o1")).set(projeto()));
        const QString caminho = QStringLiteral("obras/o1/") + colecao;
        test::await(f.admin.doc(caminho + QStringLiteral("/d1")).set({{"url", "u"}, {"data", FieldValue::serverTimestamp()}}));
        f.user = quem(caller);
        QString erro;
        if (operacao == QLatin1String("read"))
            erro = test::errorOf(f.db.collection(caminho).orderBy(QStringLiteral("data")).get());
        else if (operacao == QLatin1String("add"))
            erro = test::errorOf(f.db.collection(caminho).doc().set({{"url", "v"}, {"data", FieldValue::serverTimestamp()}}));
        else if (operacao == QLatin1String("update"))
            erro = test::errorOf(f.db.doc(caminho + QStringLiteral("/d1")).update({{"categoria", "Outros"}}));
        else
            erro = test::errorOf(f.db.doc(caminho + QStringLiteral("/d1")).remove());
        QCOMPARE(erro, allowed ? QString() : QStringLiteral("permission-denied"));
    }

    // The album folder is written by the project's staff; the files folder by the owner and the
    // managers (the purchases' documents under it keep the staff's rule); members read both.
    void pastas_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("escreve");
        QTest::addColumn<bool>("le");
        const struct
        {
            const char *caller;
            bool album;
            bool arquivos;
            bool suprimentos;
            bool le;
        } rows[] = {{"dono", true, true, true, true},     {"eng", true, true, true, true},
                    {"rdo", true, false, true, true},     {"cli", false, false, false, true},
                    {"outro", false, false, false, false}, {"nobody", false, false, false, false}};
        for (const auto &r : rows) {
            const QString c = QString::fromLatin1(r.caller);
            // The client reads the full-size photos only with the download switch (below).
            QTest::addRow("%s: album", r.caller) << c << "obras/o1/album_mkt/1.jpg" << r.album << (r.le && c != QLatin1String("cli"));
            QTest::addRow("%s: album thumbnail", r.caller) << c << "obras/o1/album_mkt/thumbs/thumb_1.jpg" << r.album << r.le;
            QTest::addRow("%s: file", r.caller) << c << "obras/o1/arquivos/1_planta.dwg" << r.arquivos << r.le;
            QTest::addRow("%s: purchase document", r.caller) << c << "obras/o1/arquivos/suprimentos/2024/01/notas/1.jpg" << r.suprimentos << r.le;
        }
    }

    void pastas()
    {
        QFETCH(QString, caller);
        QFETCH(QString, path);
        QFETCH(bool, escreve);
        QFETCH(bool, le);
        const AccessPolicy policy{kSuperAdmin, QStringLiteral("vindral.local")};
        QCOMPARE(access::storageAllows(quem(caller), path, access::StorageOperation::Write, documento, policy), escreve);
        QCOMPARE(access::storageAllows(quem(caller), path, access::StorageOperation::Read, documento, policy), le);
    }

    // The album's full-size photos reach the client through the store only while the project
    // lets its client download photos; the thumbnails always.
    void albumDoCliente_data()
    {
        QTest::addColumn<QVariantMap>("chaves");
        QTest::addColumn<bool>("foto");
        const QVariant nulo = QVariant::fromValue(nullptr);
        QTest::newRow("no switch") << QVariantMap{} << false;
        QTest::newRow("switch on") << QVariantMap{{"permissao_download_fotos", true}} << true;
        QTest::newRow("switch off, older key on") << QVariantMap{{"permissao_download_fotos", false}, {"cliente_pode_baixar_fotos", true}} << false;
        QTest::newRow("switch null") << QVariantMap{{"permissao_download_fotos", nulo}} << false;
        QTest::newRow("switch as the text \"true\"") << QVariantMap{{"permissao_download_fotos", "true"}} << false;
        QTest::newRow("older key only, on") << QVariantMap{{"cliente_pode_baixar_fotos", true}} << true;
    }

    void albumDoCliente()
    {
        QFETCH(QVariantMap, chaves);
        QFETCH(bool, foto);
        QVariantMap obra = projeto();
        obra.insert(chaves);
        const auto lookup = [&](const QString &caminho) -> std::optional<QVariantMap> {
            return caminho == QLatin1String("obras/o1") ? std::optional(obra) : std::nullopt;
        };
        const AccessPolicy policy{kSuperAdmin, QStringLiteral("vindral.local")};
        const auto le = [&](const QString &quem_, const QString &path) {
            return access::storageAllows(quem(quem_), path, access::StorageOperation::Read, lookup, policy);
        };
        QCOMPARE(le(QStringLiteral("cli"), QStringLiteral("obras/o1/album_mkt/1.jpg")), foto);
        QVERIFY(le(QStringLiteral("cli"), QStringLiteral("obras/o1/album_mkt/thumbs/thumb_1.jpg")));
        QVERIFY(le(QStringLiteral("dono"), QStringLiteral("obras/o1/album_mkt/1.jpg")));
        QVERIFY(!le(QStringLiteral("outro"), QStringLiteral("obras/o1/album_mkt/1.jpg")));
    }

    // The archives the backend builds for a project are read by whoever may order them, as the
    // functions decide: the batch export of reports by the owner and the "Engenheiro (Admin)"
    // members; the album by the owner, the managers, and the client the project lets download
    // photos once the album is released. Nobody but the backend writes them.
    void arquivosGerados_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QVariantMap>("extra");
        QTest::addColumn<bool>("le");
        const QVariantMap liberado{{"permissao_download_fotos", true}, {"progresso", 1.0}};
        const struct
        {
            const char *caller;
            bool exportacao;
            bool album;
            bool albumLiberado;
        } rows[] = {{"dono", true, true, true},   {"eng", true, true, true},     {"rdo", false, false, false},
                    {"cli", false, false, true},  {"outro", false, false, false}, {"nobody", false, false, false},
                    {"chefe", false, false, false}};
        for (const auto &r : rows) {
            const QString c = QString::fromLatin1(r.caller);
            QTest::addRow("%s: report export", r.caller) << c << "exportacoes/rdos_1.zip" << QVariantMap() << r.exportacao;
            QTest::addRow("%s: album archive", r.caller) << c << "zips/album_1.zip" << QVariantMap() << r.album;
            QTest::addRow("%s: album archive, released to the client", r.caller) << c << "zips/album_1.zip" << liberado << r.albumLiberado;
        }
        QTest::newRow("client: album at 90 %, allowed") << "cli" << "zips/album_1.zip"
                                                          << QVariantMap{{"permissao_download_fotos", true}, {"progresso", 0.9}} << false;
        QTest::newRow("client: album released, photos not allowed") << "cli" << "zips/album_1.zip" << QVariantMap{{"progresso", 1.0}} << false;
        // Someone only invited (a verified address in membros_emails, no entry) reads nothing.
        QTest::newRow("invited address: report export") << "convidado" << "exportacoes/rdos_1.zip" << QVariantMap() << false;
        QTest::newRow("invited address: album archive") << "convidado" << "zips/album_1.zip" << liberado << false;
    }

    void arquivosGerados()
    {
        QFETCH(QString, caller);
        QFETCH(QString, pasta);
        QFETCH(QVariantMap, extra);
        QFETCH(bool, le);
        QVariantMap obra = test::projetoCompartilhado(QStringLiteral("dono"), extra);
        obra.insert("membros_emails", obra.value("membros_emails").toList() << QStringLiteral("convidado@vindral.app"));
        const DocumentLookup lookup = [obra](const QString &caminho) -> std::optional<QVariantMap> {
            if (caminho == QLatin1String("obras/o1"))
                return obra;
            return std::nullopt;
        };
        const AccessPolicy policy{kSuperAdmin, QStringLiteral("vindral.local")};
        const QString path = QStringLiteral("obras/o1/") + pasta;
        QCOMPARE(access::storageAllows(quem(caller), path, access::StorageOperation::Read, lookup, policy), le);
        QCOMPARE(access::storageAllows(quem(caller), QStringLiteral("obras/o1/") + pasta.section('/', 0, 0) + QStringLiteral("/-"),
                                       access::StorageOperation::Read, lookup, policy),
                 le);
        QVERIFY(!access::storageAllows(quem(caller), path, access::StorageOperation::Write, lookup, policy, {}, [](const QString &) { return false; }));
        QVERIFY(!access::storageAllows(quem(caller), path, access::StorageOperation::Delete, lookup, policy));
    }
};

QTEST_GUILESS_MAIN(TestGaleriaAcesso)
#include "tst_galeria_acesso.moc"
