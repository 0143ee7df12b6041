// The report viewer's controller: photo entries to the viewer's tiles, the PDF's photos and the
// files a deletion queues (kept photos read only from the pending-photo folder), the weather and
// signature display, the export's arguments and audit record, and the deletion (the queue entry
// and the removal in one batch; a refused deletion keeps both the report and its files). Then the
// screen, headless, with its dialogs.

#include "RdoTestSupport.h"

#include "device/FilePicker.h"
#include "l10n/AppLocalizations.h"
#include "pdf/RdoPdfService.h"
#include "models/RecordListModel.h"
#include "screens/rdo/VisualizarRdoController.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "support/Scene.h"

#include <QQuickStyle>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// Expected messages are taken from the same pt-BR table the application reads, so a reworded
// translation does not break the comparisons below, while a wrong message still does.
const AppLocalizations &pt() { return AppLocalizations::lookup(u"pt", u"BR"); }

// Builds a stored document from literal pairs; calls nest for maps inside maps. A key given twice
// keeps the last value, since insert() replaces.
QVariantMap m(std::initializer_list<std::pair<QString, QVariant>> valores)
{
    QVariantMap r;
    for (const auto &[k, v] : valores)
        r.insert(k, v);
    return r;
}

// Paths under /kept are those of the pending-photo folder in these cases.
bool guardado(const QString &c) { return c.startsWith(QLatin1String("/kept/")); }

// The one document id shared by lido(), abrir() and existe(): the report handed to the controller
// and the document looked up afterwards must have the same path, or the deletion cases would check
// the wrong document.
const QString kRdo = QStringLiteral("r1");

// A report as the list reads it.
Rdo lido(const QVariantMap &dados)
{
    return Rdo::fromDocument(QStringLiteral("o"), kRdo, dados);
}

// Gives back a started controller on report r1. The report is built from `dados` directly, not
// read back from the database, so with `gravar` false the display can be tested without a stored
// document; cases that delete or check storage need it true. The inputs are all set before
// start(). The controller holds a raw pointer to the application of `p`, so declare the Projeto
// first: it is then destroyed last.
std::unique_ptr<VisualizarRdoController> abrir(Projeto &p, const QVariantMap &dados, bool gravar = true)
{
    if (gravar)
        await(p.b->adminDb().doc(Rdo::colecao(p.obraId) + QStringLiteral("/") + kRdo).set(dados));
    auto c = std::make_unique<VisualizarRdoController>();
    c->setObraId(p.obraId);
    c->setRelatorio(Rdo::fromDocument(p.obraId, kRdo, dados));
    c->setProjeto(Obra::fromDocument(p.obraId, m({{"nome", "Casa"}, {"cliente", "João"}})));
    c->setProgressoObra(37.46);
    c->setApp(p.f.app.get());
    c->setPageId(p.pageId);
    c->start();
    return c;
}

// Counts queue documents, not files: one deletion makes one document whose "urls" list can hold
// several addresses.
qsizetype fila(Projeto &p) { return await(p.b->adminDb().collection(QStringLiteral("sistema_lixeira")).get()).size(); }
// Asks the database, not the controller, so it tells whether the removal was really committed.
bool existe(Projeto &p) { return await(p.b->adminDb().doc(Rdo::colecao(p.obraId) + QStringLiteral("/") + kRdo).get()).exists(); }

} // namespace

// Checks the viewer from the inside out: first the static functions that turn stored values into
// tiles, addresses and texts, then a started controller against a test backend, and last the QML
// screen. Qt Test runs a slot once per row of the slot with the same name plus _data. Each case
// that touches storage builds its own Projeto, because the checks on the queue and the audit log
// count whole collections and would be upset by another case's documents.
class TestVisualizarRdo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The style has to be chosen before the first Quick Controls type is loaded; tela() would
    // otherwise run with another one.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // Each row gives one "fotos" value and what three readers make of it: the tiles, the PDF and
    // the deletion queue. They differ on purpose of use: a photo can be shown without being
    // printable, or printed without being queued.
    void fotosParaEnderecos_data()
    {
        QTest::addColumn<QVariantList>("fotos");
        QTest::addColumn<QStringList>("tiles");    // thumb>full, "!" when it shows the placeholder
        QTest::addColumn<QStringList>("pdf");
        QTest::addColumn<QStringList>("fila");
        // An uploaded photo has two addresses: the tile shows the thumbnail and opens the
        // original, while the PDF and the queue take only the original.
        const QVariantMap enviada = m({{"url_original", "http://x/o.jpg"}, {"url_thumb", "http://x/t.jpg"}});
        QTest::newRow("uploaded") << QVariantList{enviada} << QStringList{"http://x/t.jpg>http://x/o.jpg"}
                                  << QStringList{"http://x/o.jpg"} << QStringList{"http://x/o.jpg"};
        QTest::newRow("plain address") << QVariantList{"http://x/a.jpg"} << QStringList{"http://x/a.jpg>http://x/a.jpg"}
                                       << QStringList{"http://x/a.jpg"} << QStringList{"http://x/a.jpg"};
        // An address under "url" is shown and printed but not queued, unlike one under
        // "url_original" or an entry that is itself a plain address.
        QTest::newRow("url only") << QVariantList{m({{"url", "http://x/u.jpg"}})} << QStringList{"http://x/u.jpg>http://x/u.jpg"}
                                  << QStringList{"http://x/u.jpg"} << QStringList{};
        QTest::newRow("original without thumbnail") << QVariantList{m({{"url_original", "http://x/o.jpg"}})}
                                                    << QStringList{"http://x/o.jpg>http://x/o.jpg"}
                                                    << QStringList{"http://x/o.jpg"} << QStringList{"http://x/o.jpg"};
        // A path that guardado() accepts is readable, so it reaches both the tile and the PDF. It
        // is no remote address, so the queue stays empty.
        QTest::newRow("kept here") << QVariantList{m({{"caminho_local", "/kept/a.jpg"}, {"status_upload", "pendente"}})}
                                   << QStringList{"/kept/a.jpg>/kept/a.jpg"} << QStringList{"/kept/a.jpg"} << QStringList{};
        // A path outside the pending folder still gets its tile, as a placeholder, so the entry
        // does not vanish from the screen; the PDF leaves it out.
        QTest::newRow("path of another machine")
            << QVariantList{m({{"caminho_local", "C:/Users/x/a.jpg"}})} << QStringList{"!C:/Users/x/a.jpg>C:/Users/x/a.jpg"}
            << QStringList{} << QStringList{};
        QTest::newRow("escape from the folder")
            << QVariantList{m({{"caminho_local", "/etc/passwd"}})} << QStringList{"!/etc/passwd>/etc/passwd"} << QStringList{}
            << QStringList{};
        // Entries with no usable address give no tile at all, not even a placeholder: blank text,
        // the word "null", a null entry and a number are treated alike.
        QTest::newRow("blank, null text, null entry dropped")
            << QVariantList{m({{"url_thumb", " "}, {"url_original", "null"}}), QVariant(), " ", 7}
            << QStringList{} << QStringList{} << QStringList{};
        // The spaces are trimmed for the tile and the PDF, but the queue is expected to stay
        // empty: compare the "plain address" row, where the same address without spaces is queued.
        QTest::newRow("trimmed") << QVariantList{" http://x/a.jpg "} << QStringList{"http://x/a.jpg>http://x/a.jpg"}
                                 << QStringList{"http://x/a.jpg"} << QStringList{};
    }
    void fotosParaEnderecos()
    {
        QFETCH(QVariantList, fotos);
        QFETCH(QStringList, tiles);
        QFETCH(QStringList, pdf);
        QFETCH(QStringList, fila);
        // The tiles and the PDF work from this parsed list plus the predicate for kept paths; the
        // deletion reads the report itself, so its result does not depend on guardado().
        const QList<FotoArmazenada> armazenadas = fotosArmazenadas(lido(m({{"fotos", fotos}}))).itens;
        QStringList obtidos;
        for (const FotoVisao &par : VisualizarRdoController::paresFotos(armazenadas, guardado)) {
            // Folds a pair into one text so that a row can state it whole. A path from another
            // machine, for instance, becomes "!C:/Users/x/a.jpg>C:/Users/x/a.jpg".
            obtidos << (par.legivel ? QString() : QStringLiteral("!")) + par.thumb + QLatin1Char('>') + par.full;
            // The source the tile loads is empty exactly when the photo is not readable, although
            // thumb and full still carry the path.
            QCOMPARE(par.fonteThumb.isEmpty(), !par.legivel);
        }
        QCOMPARE(obtidos, tiles);
        QCOMPARE(VisualizarRdoController::enderecosPdf(armazenadas, guardado), pdf);
        QCOMPARE(VisualizarRdoController::enderecosExclusao(lido(m({{"fotos", fotos}}))), fila);
    }

    void exclusaoDeValoresInesperados_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QStringList>("fila");
        QTest::addColumn<bool>("falha");
        QTest::newRow("signature after the photos, without the prefix test")
            << m({{"fotos", QVariantList{"http://x/a"}}, {"assinatura_url", "gs://b/ass.png"}})
            << QStringList{"http://x/a", "gs://b/ass.png"} << false;
        // Missing fields are normal and give an empty list; only a field present with the wrong
        // type, as in the next two rows, is an error.
        QTest::newRow("nothing stored") << QVariantMap{} << QStringList{} << false;
        QTest::newRow("photos not a list") << m({{"fotos", "http://x/a"}}) << QStringList{} << true;
        QTest::newRow("signature not a text") << m({{"assinatura_url", 5}}) << QStringList{} << true;
    }
    void exclusaoDeValoresInesperados()
    {
        QFETCH(QVariantMap, dados);
        QFETCH(QStringList, fila);
        QFETCH(bool, falha);
        try {
            QCOMPARE(VisualizarRdoController::enderecosExclusao(lido(dados)), fila);
            // Needed for the rows that expect an exception: their expected queue is empty, so a
            // function that quietly returned an empty list would pass the comparison above.
            QVERIFY(!falha);
        } catch (const std::invalid_argument &) {
            QVERIFY(falha);
        }
    }

    void clima_data()
    {
        QTest::addColumn<QString>("clima");
        QTest::addColumn<QString>("icone");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("stored sunny") << "Ensolarado" << "wb_sunny" << "Ensolarado";
        // An alias only chooses the icon; the label remains the stored text and is not replaced by
        // the main name.
        QTest::newRow("alias keeps its text") << "Sunny" << "wb_sunny" << "Sunny";
        QTest::newRow("spanish alias") << "Chubascos" << "thunderstorm" << "Chubascos";
        QTest::newRow("system") << "Sistema" << "settings_system_daydream" << "Sistema";
        // Matching is case-sensitive. A text that matches nothing gets the cloud_queue icon and is
        // still shown as stored.
        QTest::newRow("exact only") << "ensolarado" << "cloud_queue" << "ensolarado";
    }
    void clima()
    {
        QFETCH(QString, clima);
        QFETCH(QString, icone);
        QFETCH(QString, rotulo);
        const auto c = VisualizarRdoController::climaConfig(clima, pt());
        QCOMPARE(c.icone, icone);
        QCOMPARE(c.rotulo, rotulo);
    }

    void textosDaExportacao()
    {
        QCOMPARE(VisualizarRdoController::detalheAuditoria(true, 2), QStringLiteral("Efetivo incluído: true | Layout: 2 fotos/pág"));
        QCOMPARE(VisualizarRdoController::detalheAuditoria(false, 4), QStringLiteral("Efetivo incluído: false | Layout: 4 fotos/pág"));
        // The audit record and the save dialog use different names for the same report:
        // Relatorio_Diario_2026_03_05.pdf here, RDO_20260305.pdf below. Changing one format must
        // not change the other.
        QCOMPARE(VisualizarRdoController::arquivoAuditoria(QDateTime(QDate(2026, 3, 5), QTime(10, 0))),
                 QStringLiteral("Relatorio_Diario_2026_03_05.pdf"));
        QCOMPARE(RdoPdfService::nomeSugerido(QDateTime(QDate(2026, 3, 5), QTime(10, 0))), QStringLiteral("RDO_20260305.pdf"));
        // One decimal, rounded, so 37.46 gives 37.5, and with a point even though the interface is
        // in Portuguese.
        QCOMPARE(VisualizarRdoController::textoProgresso(37.46), QStringLiteral("37.5"));
        // "atividades" may be stored as one text or as a list: a text becomes a list of one, a
        // list is kept in order, and another type such as a number gives an empty list instead of
        // an error.
        QCOMPARE(VisualizarRdoController::atividadesDe(QStringLiteral("Laje")), QStringList{"Laje"});
        QCOMPARE(VisualizarRdoController::atividadesDe(QVariantList{"a", "b"}), (QStringList{"a", "b"}));
        QCOMPARE(VisualizarRdoController::atividadesDe(3), QStringList{});
    }

    void assinaturaEEquipe_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("typed name wins over an image")
            << m({{"assinatura_tipo", "DIGITAL"}, {"assinatura_nome", "Ana"}, {"assinatura_url", "http://x/s.png"}}) << "nome";
        // No kind is stored here, yet the image is found; with a stored "DESENHO", as in the next
        // row, a name alone is not used as a signature.
        QTest::newRow("typed kind without name, with image") << m({{"assinatura_url", "http://x/s.png"}}) << "imagem";
        QTest::newRow("drawing without image") << m({{"assinatura_tipo", "DESENHO"}, {"assinatura_nome", "Ana"}}) << "nenhuma";
        QTest::newRow("nothing") << QVariantMap{} << "nenhuma";
    }
    void assinaturaEEquipe()
    {
        QFETCH(QVariantMap, dados);
        QFETCH(QString, tipo);
        Projeto p;
        // The same team goes into every row: a half day with a lower-case name, an attendance of 8
        // without a name, and an empty entry. The empty one still counts as a member and is shown
        // as "Sem Nome", with the initial S.
        dados.insert("equipe_presente", QVariantList{m({{"nome", "ana"}, {"presenca", 0.5}}), m({{"presenca", 8}}), m({})});
        dados.insert("data", "2026-03-05");
        auto c = abrir(p, dados, false);
        const VisaoRdo v = c->visao();
        QCOMPARE(v.assinaturaTipo, tipo);
        const auto membro = [&c](int i) { return c->equipe()->record<ColaboradorVisao>(i); };
        QCOMPARE(c->equipe()->count(), 3);
        QCOMPARE(membro(0).inicial, QStringLiteral("A"));
        QVERIFY(membro(0).meioDia);
        QVERIFY(!membro(1).meioDia);
        QCOMPARE(membro(2).nome, QStringLiteral("Sem Nome"));
        QCOMPARE(membro(2).inicial, QStringLiteral("S"));
        // A date stored as text shows today (the virtual clock's 15 January).
        QVERIFY(v.data.startsWith(QStringLiteral("15 DE JANEIRO")));
        // No row stores "clima", so this is the default for a report without weather.
        QCOMPARE(v.climaRotulo, QStringLiteral("Ensolarado"));
    }

    // The presence badge shows what the form entered: a day or half a day, or the hours of a
    // collaborator paid by the hour (never "a full day" for 8 hours, nor half a day for 0.5 hours).
    void presenca_data()
    {
        // The number alone is ambiguous: 0.5 is half a day for daily or monthly pay but "0.5 h"
        // for hourly pay. The two outputs exclude each other: an hourly member has `horas` filled
        // and `meioDia` false.
        QTest::addColumn<QVariantMap>("entrada");
        QTest::addColumn<bool>("meioDia");
        QTest::addColumn<QString>("horas");
        QTest::newRow("daily, full day") << m({{"tipo_pagamento", "diaria"}, {"presenca", 1.0}}) << false << QString();
        QTest::newRow("monthly, half a day") << m({{"tipo_pagamento", "mensal"}, {"presenca", 0.5}}) << true << QString();
        QTest::newRow("hourly, 8 hours") << m({{"tipo_pagamento", "porHora"}, {"presenca", 8.0}}) << false << "8.0 h";
        QTest::newRow("hourly, half an hour") << m({{"tipo_pagamento", "porHora"}, {"presenca", 0.5}}) << false << "0.5 h";
        QTest::newRow("hourly, 7.5 hours") << m({{"tipo_pagamento", "porHora"}, {"presenca", 7.5}}) << false << "7.5 h";
        // Without a pay basis the 8 is not taken for hours: the badge shows neither hours nor half
        // a day.
        QTest::newRow("no pay basis stored") << m({{"presenca", 8}}) << false << QString();
    }
    void presenca()
    {
        QFETCH(QVariantMap, entrada);
        QFETCH(bool, meioDia);
        QFETCH(QString, horas);
        Projeto p;
        entrada.insert("nome", "Ana");
        auto c = abrir(p, m({{"equipe_presente", QVariantList{entrada}}, {"data", "2026-03-05"}}), false);
        QCOMPARE(c->equipe()->count(), 1);
        const ColaboradorVisao v = c->equipe()->record<ColaboradorVisao>(0);
        QCOMPARE(v.meioDia, meioDia);
        QCOMPARE(v.horas, horas);
    }

    // The export: the PDF through the save dialog, the audit record with the options.
    void exportacao()
    {
        Projeto p;
        // The photo's path lies outside the pending-photo folder, so the case also shows that such
        // an entry does not stop the export.
        const QVariantMap dados = m({{"data", QDateTime(QDate(2026, 3, 5), QTime(10, 0))},
                                     {"atividades", "Concretagem da laje"},
                                     {"fotos", QVariantList{m({{"caminho_local", "/etc/hostname"}})}}});
        auto c = abrir(p, dados);
        // Both options differ from the defaults checked in opcoes() (2 photos, team included), so
        // the audit text below proves that the chosen values were used.
        c->setLayoutFotos(4);
        c->setIncluirEfetivo(false);
        const QString destino = p.f.dir.filePath(QStringLiteral("relatorio"));
        // The answer has to be queued before gerarPDF() opens the dialog. It has no extension, and
        // the file is looked for with ".pdf" added: the export completes the name.
        p.f.device().fakePicker()->enqueue({destino});
        c->gerarPDF();
        // The busy flag is already up when gerarPDF() returns. Without this check the wait on the
        // next line could pass before the export had begun.
        QVERIFY(c->isGerandoPdf());
        QTRY_VERIFY(!c->isGerandoPdf());
        QCOMPARE(p.f.device().fakePicker()->lastSuggestedName(), QStringLiteral("RDO_20260305.pdf"));
        QFile arquivo(destino + QStringLiteral(".pdf"));
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QVERIFY(arquivo.readAll().startsWith("%PDF"));
        QVariantMap registro;
        // Polled because the audit record may arrive after the busy flag has dropped. The lambda
        // keeps the record it finds for the comparisons below.
        QTRY_VERIFY([&] {
            const auto docs = await(p.b->adminDb().collection(QStringLiteral("logs_consumo_digital")).get()).docs();
            if (docs.isEmpty())
                return false;
            registro = docs.first().data();
            return true;
        }());
        QCOMPARE(registro.value("tipo_acao").toString(), QStringLiteral("download_rdo_pdf"));
        QCOMPARE(registro.value("detalhe").toString(), QStringLiteral("Efetivo incluído: false | Layout: 4 fotos/pág"));
        QCOMPARE(registro.value("arquivo").toString(), QStringLiteral("Relatorio_Diario_2026_03_05.pdf"));
        QCOMPARE(registro.value("obra_id").toString(), p.obraId);
    }

    // An export that wrote no file is no download: a cancelled dialog, or a place that cannot be
    // written (the red bar), records nothing.
    void exportacaoSemArquivo_data()
    {
        QTest::addColumn<bool>("cancelada");
        QTest::newRow("dialog cancelled") << true;
        QTest::newRow("folder missing") << false;
    }
    void exportacaoSemArquivo()
    {
        QFETCH(bool, cancelada);
        Projeto p;
        auto c = abrir(p, m({{"data", QDateTime(QDate(2026, 3, 5), QTime(10, 0))}}));
        // With nothing queued the fake picker acts as a cancelled dialog. The other row names a
        // folder that is never created, so writing the file fails.
        if (!cancelada)
            p.f.device().fakePicker()->enqueue({p.f.dir.filePath(QStringLiteral("nao-existe/relatorio.pdf"))});
        c->gerarPDF();
        QTRY_VERIFY(!c->isGerandoPdf());
        // The message is built with an empty detail and compared as a prefix, which leaves the
        // system's own error text out of the test.
        if (!cancelada)
            QVERIFY(p.f.app->messages()->current().text.startsWith(pt().pdfErrGenerateReport(QString())));
        QCOMPARE(await(p.b->adminDb().collection(QStringLiteral("logs_consumo_digital")).get()).size(), 0);
    }

    // A report whose date is not a timestamp, or whose attendance is not a number, cannot be
    // exported: the orange bar, no audit.
    void exportacaoIlegivel_data()
    {
        QTest::addColumn<QVariantMap>("dados");
        // The screen is more lenient than the export: assinaturaEEquipe() shows a date stored as
        // text as today, while here it stops the PDF.
        QTest::newRow("date as text") << m({{"data", "ontem"}});
        QTest::newRow("attendance as text")
            << m({{"data", QDateTime(QDate(2026, 3, 5), QTime(10, 0))},
                  {"equipe_presente", QVariantList{m({{"nome", "Ana"}, {"presenca", "meio"}})}}});
    }
    void exportacaoIlegivel()
    {
        QFETCH(QVariantMap, dados);
        Projeto p;
        auto c = abrir(p, dados);
        c->gerarPDF();
        QTRY_VERIFY(!c->isGerandoPdf());
        QVERIFY(p.f.app->messages()->current().text.startsWith(pt().commonErrorMessage(QString())));
        QCOMPARE(await(p.b->adminDb().collection(QStringLiteral("logs_consumo_digital")).get()).size(), 0);
    }

    // Deletion: the queue entry and the removal in one batch; a report without stored files
    // queues nothing; a refused deletion (a client) keeps the report and queues nothing.
    void exclusao_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<bool>("comArquivos");
        QTest::addColumn<bool>("removido");
        QTest::newRow("owner") << kDono << true << true;
        QTest::newRow("nothing stored") << kDono << false << true;
        QTest::newRow("client refused") << kCliente << true << false;
    }
    void exclusao()
    {
        QFETCH(QString, usuario);
        QFETCH(bool, comArquivos);
        QFETCH(bool, removido);
        Projeto p(usuario);
        // Files of the report's folders in the file store, as an upload leaves them.
        const auto guardar = [&p](const QString &caminho) {
            // The file is stored first because its address comes from the store; the report then
            // holds real download addresses, as after an upload.
            await(p.b->files().putData(caminho, QByteArray("jpeg"), QStringLiteral("image/jpeg")));
            return await(p.b->files().downloadUrl(caminho));
        };
        const QString pasta = Rdo::pastaFotos(p.obraId, QDate(2026, 3, 5));
        const QString original = guardar(pasta + QStringLiteral("/1.jpg"));
        const QString thumb = guardar(pasta + QStringLiteral("/thumbs/thumb_1.jpg"));
        const QString assinatura = guardar(Rdo::pastaAssinaturas(p.obraId) + QStringLiteral("/ass_1.png"));
        // This entry is in every row, so "nothing stored" is a report that does have a photo, but
        // only a local path, which gives the queue nothing.
        QVariantList fotos{m({{"caminho_local", "/k/a.jpg"}})};
        QVariantMap dados;
        if (comArquivos) {
            fotos.prepend(m({{"url_original", original}, {"url_thumb", thumb}}));
            dados.insert("assinatura_url", assinatura);
        }
        dados.insert("fotos", fotos);
        auto c = abrir(p, dados);
        // Taken after abrir() and before the deletion: success must close exactly one page, a
        // refusal none.
        const int antes = p.f.app->navigator()->depth();
        c->excluirRdo();
        if (removido) {
            // Success is awaited through the closed page, and a refusal, which leaves the page
            // open, through the busy flag.
            QTRY_COMPARE(p.f.app->navigator()->depth(), antes - 1);
            QCOMPARE(p.f.app->messages()->current().text, pt().visualizeRdoSnackDeleted());
        } else {
            QTRY_VERIFY(!c->isExcluindo());
            QVERIFY(p.f.app->messages()->current().text.startsWith(pt().visualizeRdoSnackDeleteErr(QString())));
            QCOMPARE(p.f.app->navigator()->depth(), antes);
        }
        QCOMPARE(existe(p), !removido);
        const bool enfileirado = removido && comArquivos;
        QCOMPARE(fila(p), qsizetype(enfileirado ? 1 : 0));
        if (enfileirado) {
            const QVariantMap e = await(p.b->adminDb().collection(QStringLiteral("sistema_lixeira")).get()).docs().first().data();
            // One entry holds the original and then the signature. The thumbnail's address is not
            // listed, although the report stores it.
            QCOMPARE(e.value("urls").toList(), (QVariantList{original, assinatura}));
        }
    }

    // Unexpected stored values end the deletion before anything is written.
    void exclusaoDeDadosInvalidos()
    {
        Projeto p;
        // "fotos" as a text makes enderecosExclusao() throw, as in the "photos not a list" row.
        // The controller has to absorb that, drop its busy flag and leave both the report and the
        // queue untouched.
        auto c = abrir(p, m({{"fotos", "http://x/a"}}));
        c->excluirRdo();
        QTRY_VERIFY(!c->isExcluindo());
        QVERIFY(existe(p));
        QCOMPARE(fila(p), qsizetype(0));
    }

    void opcoes()
    {
        VisualizarRdoController c;
        QCOMPARE(c.layoutFotos(), 2);
        QVERIFY(c.incluirEfetivo());
    }

    // The screen: every section and control named, the deletion dialog cancelled, a photo zoomed.
    void tela()
    {
        Projeto p;
        const QVariantMap dados = m({{"data", QDateTime(QDate(2026, 3, 5), QTime(10, 0))},
                                     {"clima", "Chuvoso"},
                                     {"atividades", "Laje"},
                                     {"observacoes", "Chuva à tarde"},
                                     {"equipe_presente", QVariantList{m({{"nome", "Ana"}, {"cargo", "Pedreira"}, {"presenca", 0.5}})}},
                                     {"mao_obra", m({{"Servente", 2}})},
                                     {"fotos", QVariantList{m({{"caminho_local", "C:/outra/a.jpg"}})}},
                                     {"assinatura_tipo", "DIGITAL"},
                                     {"assinatura_nome", "Ana"}});
        // A minimal window around the application's own navigator, dialogs and message bar. The
        // dialog layer comes after the navigator because later siblings are drawn on top.
        auto cena = Scene::loadQml("import QtQuick\nimport Vindral\n"
                                   "Item { width: 900; height: 900\n"
                                   "  NavigatorView { anchors.fill: parent; navigator: App.navigator }\n"
                                   "  DialogLayer { host: App.dialogs }\n"
                                   "  MessageBar { service: App.messages }\n}\n",
                                   {}, QSize(900, 900));
        // The page receives the report as a property, so this case never stores it; the deletion
        // dialog is only opened and cancelled.
        p.f.app->navigator()->push(moduleUrl(u"screens/rdo/VisualizarRdoScreen.qml"),
                                   {{"obraId", p.obraId},
                                    {"relatorio", QVariant::fromValue(Rdo::fromDocument(p.obraId, kRdo, dados))},
                                    {"projeto", QVariant::fromValue(Obra::fromDocument(p.obraId, m({{"nome", "Casa"}})))},
                                    {"progressoObra", 40.0}});
        Scene &c = *cena;
        QVERIFY(c.waitFor(QStringLiteral("rdoVerFoto_0")));
        QCOMPARE(c.find(QStringLiteral("rdoVerClima"))->property("text").toString(), QStringLiteral("Chuvoso"));
        QCOMPARE(c.find(QStringLiteral("rdoVerAssinaturaNome"))->property("text").toString(), QStringLiteral("ANA"));
        // When set, RDO_SHOT names the folder for pictures of the screen; no check depends on
        // them.
        if (qEnvironmentVariableIsSet("RDO_SHOT"))
            c.saveShot(qEnvironmentVariable("RDO_SHOT") + QStringLiteral("/visualizar.png"));
        VERIFY_SCENE_NAMED(c);

        QVERIFY(c.click(QStringLiteral("rdoVerExcluir")));
        // The button can exist before its popup has opened, so both are awaited; a click sent
        // earlier could miss it.
        QTRY_VERIFY(c.find(QStringLiteral("exclusaoRdoCancelar")) && c.popupOpen(c.find(QStringLiteral("exclusaoRdoCancelar"))));
        VERIFY_SCENE_NAMED(c);
        QVERIFY(c.click(QStringLiteral("exclusaoRdoCancelar")));
        QVERIFY(c.waitGone(QStringLiteral("exclusaoRdoCancelar")));
        c.settle();

        // The photos sit below the fold, behind the export bar until scrolled.
        QQuickItem *conteudo = c.find(QStringLiteral("rdoVerConteudo"));
        // Scrolls to the very end: the largest contentY is the content's height less the visible
        // height, so content of 1500 in a view of 800 would stop at 700.
        conteudo->setProperty("contentY", conteudo->property("contentHeight").toDouble() - conteudo->height());
        c.settle();
        if (qEnvironmentVariableIsSet("RDO_SHOT"))
            c.saveShot(qEnvironmentVariable("RDO_SHOT") + QStringLiteral("/antes_zoom.png"));
        QVERIFY(c.click(QStringLiteral("rdoVerFoto_0")));
        QTRY_VERIFY(c.find(QStringLiteral("zoomFoto")));
        // The zoom is named by its section: a stored photo's address carries its download token.
        QCOMPARE(Scene::accessibleName(c.find(QStringLiteral("zoomFoto"))), QStringLiteral("REGISTRO FOTOGRÁFICO"));
        if (qEnvironmentVariableIsSet("RDO_SHOT"))
            c.saveShot(qEnvironmentVariable("RDO_SHOT") + QStringLiteral("/zoom.png"));
        VERIFY_SCENE_NAMED(c);
        // Zoom stays between the fitted size and four times it, whatever scales the photo.
        QQuickItem *imagem = c.find(QStringLiteral("zoomFotoImagem"));
        QVERIFY(imagem);
        // The scale is read back straight after it is set, without waiting, so the limit has to
        // act at once: 0.2 becomes 1.0 and 9.0 becomes 4.0.
        imagem->setProperty("scale", 0.2);
        QCOMPARE(imagem->scale(), 1.0);
        imagem->setProperty("scale", 9.0);
        QCOMPARE(imagem->scale(), 4.0);
        p.f.app->dialogs()->closeAll();
        QVERIFY(c.waitGone(QStringLiteral("zoomFoto")));
        c.settle();
        VERIFY_SCENE_QUIET(c);
    }
};

// Supplies main() with the application object the screen needs. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestVisualizarRdo)
#include "tst_visualizar_rdo.moc"
