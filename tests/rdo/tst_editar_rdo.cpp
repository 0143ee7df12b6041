// The report edit screen's state: what it loads from a report's map, and what its save writes
// online and in local mode, with the failures that stop it before writing.

#include "RdoTestSupport.h"

#include "screens/rdo/EditarRdoState.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "widgets/SignatureStrokes.h"

#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kRdo = QStringLiteral("r1");

QVariantMap uploadRef(const QString &n)
{
    return {{"url_original", "http://x/o" + n}, {"url_thumb", "http://x/t" + n}, {"size_bytes", 10}};
}

// Stores the report and opens the edit state on the same map, so that a later difference in the
// database comes from the save. The services, ids and report are all set before start().
std::unique_ptr<EditarRdoState> abrir(Projeto &p, const QVariantMap &dados)
{
    await(p.b->adminDb().doc(Rdo::colecao(p.obraId) + QStringLiteral("/") + kRdo).set(dados));
    auto e = std::make_unique<EditarRdoState>();
    e->setServices(p.servicos(false));
    e->setObraId(p.obraId);
    e->setRdoId(kRdo);
    // The state is given the report already built from the map, so the loading tests check how it
    // reads the map's keys and not a database read.
    e->setRelatorio(Rdo::fromDocument(p.obraId, kRdo, dados));
    e->setApp(p.f.app.get());
    e->setPageId(p.pageId);
    e->start();
    return e;
}

// Reads the stored map as admin, past the state under test, so it shows what a save left in the
// database.
QVariantMap guardado(Projeto &p)
{
    return await(p.b->adminDb().doc(Rdo::colecao(p.obraId) + QStringLiteral("/") + kRdo).get()).data();
}

} // namespace

// Each test builds its own Projeto, so no stored report, queue entry or message carries over from
// one row to the next.
class TestEditarRdo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The signature kinds are numbers on the screen and words in the database: 0 is DIGITAL, 1 is
    // UPLOAD and 2 is DESENHO. A report without a kind opens as 0.
    void carregar_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QString>("clima");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("fotos");
        QTest::addColumn<QString>("assinaturaUrl");

        QTest::newRow("image signature") << QVariantMap{{"clima", "Nublado"}, {"assinatura_tipo", "UPLOAD"},
                                                        {"assinatura_url", "http://x/ass.jpg"}, {"fotos", QVariantList{uploadRef("1")}}}
                                         << "Nublado" << 1 << 1 << "http://x/ass.jpg";
        QTest::newRow("drawn signature") << QVariantMap{{"assinatura_tipo", "DESENHO"}, {"assinatura_url", "http://x/d.png"}}
                                         << "Ensolarado" << 2 << 0 << "http://x/d.png";
        // "Sistema" is a weather value the form does not offer, so it opens as "Ensolarado", like
        // a missing or unknown one.
        QTest::newRow("automatic entry") << QVariantMap{{"clima", "Sistema"}, {"atividades", "REGISTRO AUTOMÁTICO"}} << "Ensolarado"
                                         << 0 << 0 << "";
        // There is no `fotos` list here, only the single address of the older form, and it must
        // still show as one existing photo.
        QTest::newRow("older single photo") << QVariantMap{{"foto_url", "http://x/velha.jpg"}} << "Ensolarado" << 0 << 1 << "";
        QTest::newRow("unknown weather") << QVariantMap{{"clima", "Sol"}} << "Ensolarado" << 0 << 0 << "";
    }

    void carregar()
    {
        QFETCH(QVariantMap, dados);
        QFETCH(QString, clima);
        QFETCH(int, tipo);
        QFETCH(int, fotos);
        QFETCH(QString, assinaturaUrl);
        Projeto p;
        auto e = abrir(p, dados);
        QCOMPARE(e->clima(), clima);
        QCOMPARE(e->tipoAssinatura(), tipo);
        QCOMPARE(e->fotosExistentes().size(), fotos);
        QCOMPARE(e->assinaturaUrl(), assinaturaUrl);
        // A key missing from the row gives an empty string here, so the same check covers rows
        // with and without activities.
        QCOMPARE(e->atividades(), dados.value("atividades").toString());
    }

    // `acao` names the one change made before saving, with "" for none. `esperado` lists only the
    // keys a row cares about, and three forms are special: a text starting with "prefix:", a null
    // value, and the key "fotos.size".
    void salvar_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QString>("acao");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QVariantMap>("esperado");

        const QVariantMap upload{{"atividades", "a"}, {"assinatura_tipo", "UPLOAD"}, {"assinatura_url", "http://x/ass.jpg"},
                                 {"fotos", QVariantList{uploadRef("1")}}, {"foto_url", "http://x/t1"}};
        const QVariantMap desenho{{"atividades", "a"}, {"assinatura_tipo", "DESENHO"}, {"assinatura_url", "http://x/d.png"}};
        QTest::newRow("untouched image signature") << upload << "" << true
                                                   << QVariantMap{{"assinatura_tipo", "UPLOAD"}, {"assinatura_url", "http://x/ass.jpg"},
                                                                  {"status_sincronizacao", "sincronizado"}, {"foto_url", "http://x/t1"}};
        // An empty pad does not mean the signature was removed: the stored drawing and its kind
        // survive a save that drew nothing.
        QTest::newRow("drawing with an empty pad keeps it") << desenho << "" << true
                                                            << QVariantMap{{"assinatura_tipo", "DESENHO"}, {"assinatura_url", "http://x/d.png"}};
        // Changing the kind drops what belonged to the old one: the drawing's address becomes
        // null, and the name is stored as empty text because none was typed.
        QTest::newRow("switch to text") << desenho << "texto" << true
                                        << QVariantMap{{"assinatura_tipo", "DIGITAL"}, {"assinatura_nome", ""}, {"assinatura_url", QVariant::fromValue(nullptr)}};
        QTest::newRow("new drawing online") << desenho << "tracos" << true
                                            << QVariantMap{{"assinatura_tipo", "DESENHO"}, {"assinatura_url", "prefix:http://x/obras/obra1/assinaturas/ass_edit_draw_"}};
        // Offline, the new image has no address yet, so the old one is cleared while the report
        // waits. The next row differs: with new strokes the old drawing's address stays in place.
        QTest::newRow("local: new image clears the address") << upload << "imagem" << false
                                                             << QVariantMap{{"assinatura_tipo", "UPLOAD"}, {"assinatura_url", QVariant::fromValue(nullptr)},
                                                                            {"status_sincronizacao", "pendente"}};
        QTest::newRow("local: new strokes keep the old drawing") << desenho << "tracos" << false
                                                                 << QVariantMap{{"assinatura_url", "http://x/d.png"}, {"status_sincronizacao", "pendente"}};
        // Saving moves the single address of the older form into the `fotos` list as plain text
        // and keeps it in `foto_url`.
        QTest::newRow("older single photo") << QVariantMap{{"atividades", "a"}, {"foto_url", "http://x/velha.jpg"}} << "" << true
                                            << QVariantMap{{"fotos", QVariantList{"http://x/velha.jpg"}}, {"foto_url", "http://x/velha.jpg"}};
        // The edit writes its nine keys: photos in older or unknown forms go back as they were
        // stored, and the keys it does not own stay.
        const QVariantList antigas{"http://x/texto.jpg", QVariantMap{{"url", "http://x/u.jpg"}},
                                   QVariantMap{{"url_original", "http://x/o2"}, {"url_thumb", "http://x/t2"}, {"legenda", "fachada"}}};
        QTest::newRow("older photo forms and other keys kept")
            << QVariantMap{{"atividades", "a"}, {"fotos", antigas}, {"autor", "Sistema"}, {"mao_obra", QVariantMap{{"Pintor", "2"}}}}
            << "" << true
            << QVariantMap{{"fotos", antigas}, {"foto_url", "http://x/texto.jpg"}, {"autor", "Sistema"},
                           {"mao_obra", QVariantMap{{"Pintor", "2"}}}};
        // The row's only photo is removed, so the list is stored empty and `foto_url` turns null
        // instead of keeping the address of a photo that is gone.
        QTest::newRow("every photo dropped") << upload << "semFotos" << true
                                             << QVariantMap{{"fotos", QVariantList{}}, {"foto_url", QVariant::fromValue(nullptr)}};
        QTest::newRow("system weather reset") << QVariantMap{{"atividades", "a"}, {"clima", "Sistema"}} << "" << true
                                              << QVariantMap{{"clima", "Ensolarado"}};
        QTest::newRow("new photo in the edit day's folder") << upload << "foto" << true
                                                            << QVariantMap{{"foto_url", "http://x/t1"}, {"fotos.size", 2}};
        QTest::newRow("local: new photo pending") << upload << "foto" << false
                                                  << QVariantMap{{"fotos.size", 2}, {"status_sincronizacao", "pendente"}};
    }

    void salvar()
    {
        QFETCH(QVariantMap, dados);
        QFETCH(QString, acao);
        QFETCH(bool, online);
        QFETCH(QVariantMap, esperado);
        Projeto p;
        p.online = online;
        auto e = abrir(p, dados);
        // One stroke start is enough for the pad to count as drawn on, and "semFotos" removes
        // index 0, which is the only photo of its row.
        if (acao == QLatin1String("texto"))
            e->setTipoAssinatura(0);
        else if (acao == QLatin1String("tracos"))
            e->assinaturaController()->beginStroke(3, 3);
        else if (acao == QLatin1String("imagem"))
            e->setNovaAssinatura(p.foto(QStringLiteral("ass.jpg")));
        else if (acao == QLatin1String("semFotos"))
            e->removerExistente(0);
        else if (acao == QLatin1String("foto")) {
            p.f.device().fakePicker()->enqueue({p.foto(QStringLiteral("n.jpg"))});
            emTempoVirtual(p.f.clock, e->executarFoto(true));
            QCOMPARE(p.f.device().fakePicker()->lastQuality(), 95);
        }
        // The save is started without waiting for its end, because offline it stops at a dialog
        // that the test itself has to answer.
        auto salvamento = iniciar(e->salvarEdicao());
        if (!online) {
            QTRY_VERIFY(p.f.app->dialogs()->topId() != 0);
            // Closing with true accepts keeping the report on this computer; without that answer
            // the save would stay suspended and done() would never come.
            p.f.app->dialogs()->close(p.f.app->dialogs()->topId(), true);
        }
        QTRY_VERIFY(salvamento.done());
        const QVariantMap d = guardado(p);
        for (auto it = esperado.begin(); it != esperado.end(); ++it) {
            // "fotos.size" is not a stored key but a request to compare the list's length, so it
            // is handled before the lookup.
            if (it.key() == QLatin1String("fotos.size")) {
                QCOMPARE(d.value("fotos").toList().size(), it->toInt());
                continue;
            }
            const QVariant v = d.value(it.key());
            // The seven characters of "prefix:" are cut off and the rest must begin the stored
            // address, whose ending differs from run to run. The null check comes after it, and a
            // null expectation has an empty text, so it never takes this branch.
            if (it->toString().startsWith(QLatin1String("prefix:")))
                QVERIFY2(v.toString().startsWith(it->toString().mid(7)), qPrintable(v.toString()));
            else if (it->isNull())
                QVERIFY2(v.isNull(), qPrintable(it.key()));
            else
                QCOMPARE(v, *it);
        }
        if (acao == QLatin1String("foto") && online) {
            QCOMPARE(p.enviados.size(), 1);
            // An edit files new photos under the clock's current local date; the rows with photos
            // carry no report date at all.
            QCOMPARE(p.enviados.first(), Rdo::pastaFotos(p.obraId, p.f.clock.now().toLocalTime().date()));
        }
        if (!online) {
            QCOMPARE(p.f.app->messages()->text(), QStringLiteral("Salvo Offline! Sincronize quando tiver internet."));
            // A save accepted offline leaves exactly one entry in the sync's queue, besides the
            // document marked "pendente".
            QCOMPARE(p.f.app->pendingReports().pendentes().size(), 1);
        } else {
            QCOMPARE(p.f.app->messages()->text(), QStringLiteral("✅ Diário atualizado com sucesso!"));
            QCOMPARE(p.f.app->messages()->color(), QColor::fromRgba(0xFF4CAF50));
        }
    }

    void falhaDeEnvioNaoGrava()
    {
        Projeto p;
        // Photo a is stored and photo b refused. The save then gives up before the document write,
        // asks for a's files to be deleted, and keeps both photos in the form for another try.
        p.envios = {Envio::Ok, Envio::Falha};
        auto e = abrir(p, {{"atividades", "a"}, {"clima", "Nublado"}});
        p.f.device().fakePicker()->enqueue({p.foto(QStringLiteral("a.jpg")), p.foto(QStringLiteral("b.jpg"))});
        emTempoVirtual(p.f.clock, e->executarFoto(false));
        e->setClima(QStringLiteral("Chuvoso"));
        emTempoVirtual(p.f.clock, e->salvarEdicao());
        // The form already says "Chuvoso", so the old value in the database proves that the update
        // was never sent.
        QCOMPARE(guardado(p).value("clima").toString(), QStringLiteral("Nublado"));
        QVERIFY(!e->isSalvando());
        QCOMPARE(e->fotosNovas().size(), 2);
        QVERIFY(p.f.app->messages()->text().startsWith(QStringLiteral("Erro ao salvar: ")));
        QCOMPARE(p.delecoes.size(), 1); // the first photo, stored before the failure
    }

    void semInternetRecusadoNaoGrava()
    {
        Projeto p;
        p.online = false;
        auto e = abrir(p, {{"atividades", "a"}});
        e->setObservacoes(QStringLiteral("nova"));
        auto salvamento = iniciar(e->salvarEdicao());
        QTRY_VERIFY(p.f.app->dialogs()->topId() != 0);
        QCOMPARE(p.f.app->dialogs()->entries().back().source, EditarRdoState::modalSalvarLocalUrl());
        // Closing without a value counts as a refusal. The map had no `observacoes`, so finding
        // the key afterwards would mean that something was written.
        p.f.app->dialogs()->close(p.f.app->dialogs()->topId());
        QTRY_VERIFY(salvamento.done());
        QVERIFY(!guardado(p).contains("observacoes"));
        QVERIFY(!e->isSalvando());
    }

    // A second press while the first save asks whether to keep the report on this computer starts
    // nothing: one question, one pending save.
    void umSalvamentoDeCadaVez()
    {
        Projeto p;
        p.online = false;
        auto e = abrir(p, {{"atividades", "a"}});
        auto primeiro = iniciar(e->salvarEdicao());
        QTRY_VERIFY(p.f.app->dialogs()->topId() != 0);
        // The saving mark is already set while the question is open, and this is what turns the
        // second call away.
        QVERIFY(e->isSalvando());
        auto segundo = iniciar(e->salvarEdicao());
        // The second save must end by itself, with the first dialog still unanswered.
        QTRY_VERIFY(segundo.done());
        QCOMPARE(p.f.app->dialogs()->entries().size(), size_t(1));
        p.f.app->dialogs()->close(p.f.app->dialogs()->topId(), true);
        QTRY_VERIFY(primeiro.done());
        QCOMPARE(p.f.app->pendingReports().pendentes().size(), 1);
    }

    void atividadesVaziasRecusadas()
    {
        Projeto p;
        auto e = abrir(p, {{"clima", "Nublado"}});
        emTempoVirtual(p.f.clock, e->salvarEdicao());
        QCOMPARE(p.f.app->messages()->text(), QStringLiteral("Descreva as atividades."));
        // The starting map has no sync status and a save writes one, so its absence shows that the
        // empty activities stopped the save before the database.
        QVERIFY(!guardado(p).contains("status_sincronizacao"));
    }
};

QTEST_MAIN(TestEditarRdo)
#include "tst_editar_rdo.moc"
