// The client area's controller: the photo-download permission read from the project document
// (the same reading as the gallery and the archive rule), and its streams over the stored data:
// the project followed until it is deleted, the album's newest photos by the limit asked, the
// finance entries newest first without those that have no date.

#include "ServicesTestSupport.h"

#include "backend/ProjectRoles.h"
#include "domain/DataContext.h"
#include "domain/album/FotoAlbum.h"
#include "domain/financeiro/Lancamento.h"
#include "domain/obras/Obra.h"
#include "screens/area_cliente/ClienteController.h"

#include <QTest>

using namespace vindral;
using namespace vindral::test;

class TestClienteController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Absent keys refuse, as the manager's settings show a switch never set; a present key
    // decides alone, null and text included; the older key counts only without the newer.
    void permissao_data()
    {
        QTest::addColumn<QVariant>("obra");
        QTest::addColumn<bool>("permitido");
        const auto doc = [](const QVariantMap &m) { return QVariant(m); };
        QTest::newRow("deleted project") << QVariant() << false;
        QTest::newRow("neither key") << doc({{"nome", "Casa"}}) << false;
        QTest::newRow("switch on") << doc({{"permissao_download_fotos", true}}) << true;
        QTest::newRow("switch off") << doc({{"permissao_download_fotos", false}}) << false;
        QTest::newRow("switch null") << doc({{"permissao_download_fotos", QVariant::fromValue(nullptr)}}) << false;
        QTest::newRow("switch as text") << doc({{"permissao_download_fotos", "true"}}) << false;
        QTest::newRow("switch as number") << doc({{"permissao_download_fotos", 1}}) << false;
        QTest::newRow("older key on") << doc({{"cliente_pode_baixar_fotos", true}}) << true;
        QTest::newRow("older key null") << doc({{"cliente_pode_baixar_fotos", QVariant::fromValue(nullptr)}}) << false;
        QTest::newRow("off over older on")
            << doc({{"permissao_download_fotos", false}, {"cliente_pode_baixar_fotos", true}}) << false;
        QTest::newRow("null over older on")
            << doc({{"permissao_download_fotos", QVariant::fromValue(nullptr)}, {"cliente_pode_baixar_fotos", true}})
            << false;
        QTest::newRow("on over older off")
            << doc({{"permissao_download_fotos", true}, {"cliente_pode_baixar_fotos", false}}) << true;
    }
    void permissao()
    {
        QFETCH(QVariant, obra);
        QFETCH(bool, permitido);
        const std::optional<Obra> o =
            obra.isValid() ? std::optional<Obra>(Obra::fromDocument("o1", obra.toMap())) : std::nullopt;
        QCOMPARE(ClienteController::permissaoDownload(o), permitido);
        if (o)
            QCOMPARE(projectroles::clientMayDownloadPhotos(o->toDocument()), permitido);
    }

    // The permission and the project follow the document: switched on, off, and deleted.
    void projetoEPermissaoAoVivo()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const auto dados = DataContext::over(b.adminDb(), f.clock);
        await(b.adminDb().doc("obras/o1").set({{"nome", "Casa"}}));
        ClienteController c(QStringLiteral("o1"));
        QList<bool> permissoes;
        std::optional<std::optional<Obra>> ultima;
        Subscription p = c.getPermissaoDownloadStream(dados, this, [&](bool v) { permissoes.append(v); });
        Subscription o = c.getDadosObraStream(dados, this, [&](const std::optional<Obra> &obra) { ultima = obra; });
        QTRY_COMPARE(permissoes, QList<bool>{false});
        QTRY_VERIFY(ultima && *ultima && (*ultima)->nome() == QStringLiteral("Casa"));
        await(b.adminDb().doc("obras/o1").update({{"permissao_download_fotos", true}}));
        QTRY_COMPARE(permissoes.last(), true);
        await(b.adminDb().doc("obras/o1").remove());
        QTRY_COMPARE(permissoes.last(), false);
        QTRY_VERIFY(ultima && !*ultima);
    }

    // The feed's stream gives the newest photos up to the limit; the finance stream every dated
    // entry, newest first.
    void albumEFinanceiro()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const auto dados = DataContext::over(b.adminDb(), f.clock);
        const QDateTime t0(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
        for (int i = 0; i < 40; ++i)
            await(b.adminDb().doc(QStringLiteral("obras/o1/album/f%1").arg(i, 2, 10, QLatin1Char('0')))
                      .set({{"url", "u"}, {"data", t0.addSecs(i * 60)}}));
        await(b.adminDb().doc("obras/o1/financeiro/a").set({{"valor", 1.0}, {"data", t0}}));
        await(b.adminDb().doc("obras/o1/financeiro/b").set({{"valor", 2.0}, {"data", t0.addDays(1)}}));
        await(b.adminDb().doc("obras/o1/financeiro/sem").set({{"valor", 3.0}}));
        ClienteController c(QStringLiteral("o1"));
        const auto ids = [](const auto &lista) {
            QStringList out;
            for (const auto &r : lista)
                out.append(r.id);
            return out;
        };
        QStringList fotos15, fotos30, entradas;
        Subscription s15 = c.getFeedStream(dados, 15, this, [&](const QList<FotoAlbum> &l) { fotos15 = ids(l); });
        Subscription s30 = c.getFeedStream(dados, 30, this, [&](const QList<FotoAlbum> &l) { fotos30 = ids(l); });
        Subscription fin = c.getFinanceiroDetalhadoStream(dados, this, [&](const QList<Lancamento> &l) { entradas = ids(l); });
        QTRY_COMPARE(fotos15.size(), 15);
        QCOMPARE(fotos15.first(), QStringLiteral("f39"));
        QCOMPARE(fotos15.last(), QStringLiteral("f25"));
        QTRY_COMPARE(fotos30.size(), 30);
        QCOMPARE(fotos30.last(), QStringLiteral("f10"));
        QTRY_COMPARE(entradas, (QStringList{"b", "a"}));
    }
};

QTEST_MAIN(TestClienteController)
#include "tst_cliente_controller.moc"
