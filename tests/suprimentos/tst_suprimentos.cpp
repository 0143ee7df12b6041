// A project's purchases: the record's fallbacks, the names of converted invoices and of export
// entries, the cents mask; saving with and without the expense (a zero value too) in one batch,
// a retry after a failed write posting one expense, invoices converted to one-page PDFs; paging
// (a full page, an unreadable document); the export (entries, files left out, an archive with
// nothing refused); deletion with the expense; the selection; the purchase form's refusals and
// its team-member mode; the section and the form on screen.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "device/FilePicker.h"
#include "domain/DataContext.h"
#include "l10n/AppLocalizations.h"
#include "domain/suprimentos/SuprimentoModel.h"
#include "screens/suprimentos/NovoSuprimentoState.h"
#include "screens/suprimentos/SuprimentosController.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "widgets/FieldListModel.h"
#include "support/Scene.h"

#include <QFile>
#include <QQuickStyle>
#include <QTest>

#include <zip.h>

using namespace vindral;
using namespace vindral::test;

namespace {

// Expected messages come from the same Brazilian Portuguese texts the application shows, so a
// reworded translation does not break the comparisons.
const AppLocalizations &pt()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}

// A variant holding nullptr stands for a key that is present with a null value, which is a
// different case from a key missing from the map.
QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

// The names come in the archive's own order, which the export test compares. An archive that
// cannot be opened gives an empty list, so a comparison with expected names fails there.
QStringList entradasDoZip(const QString &caminho)
{
    QStringList nomes;
    int erro = 0;
    zip_t *z = zip_open(caminho.toUtf8().constData(), ZIP_RDONLY, &erro);
    if (!z)
        return nomes;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        nomes << QString::fromUtf8(zip_get_name(z, i, 0));
    zip_close(z);
    return nomes;
}

// A signed-in owner of o1 with the hub page on the stack.
struct Compras
{
    Compras()
    {
        // The account comes before the project, because the project's document carries the
        // account's uid in both of its owner fields.
        b = &backendDeServicos(f);
        dono = entrarVerificado(*b, QStringLiteral("ana@obra.com"));
        await(b->adminDb().doc("obras/o1").set({{"usuario_id", dono.uid}, {"uid", dono.uid}, {"nome", "Casa Azul"}}));
        pageId = f.app->navigator()->push(moduleUrl(u"screens/dashboard/DashboardScreen.qml"));
        // This is the test's own copy of the services, and only its `data` is replaced below.
        // Controllers and forms that receive the copy see the simulated outage; `docs()` and
        // `compra()` go through the backend's admin database, so a test can still inspect what is
        // stored while `semRede` is set.
        servicos = AppServices::fromApp(*f.app);
        // While `semRede` is set, every read and write of stored data fails as without a network.
        servicos.data = std::make_shared<const DataContext>(
            [this, real = servicos.data](docdb::Database &db) {
                // The text "sem rede" is what the failure tests look for inside the localized
                // error message.
                if (semRede)
                    throw BackendError(QStringLiteral("unavailable"), QStringLiteral("sem rede"));
                // `real` was captured before `servicos.data` was replaced, so it still holds the
                // application's own data context and this function does not end up calling itself.
                db = real->database();
                return true;
            },
            f.clock);
    }
    std::unique_ptr<SuprimentosController> controller()
    {
        auto c = std::make_unique<SuprimentosController>();
        c->setServices(servicos);
        c->setPageId(pageId);
        c->setObraId("o1");
        c->setApp(f.app.get());
        // Waits in real time for the first page, so that a test can check the count straight
        // after. A page that never loads gives just a warning here; the test's own checks then
        // report the failure.
        if (!QTest::qWaitFor([&] { return !c->paginaCarregando(); }))
            qWarning("the first page did not load");
        return c;
    }
    // The content is PNG whatever the name says. The file lives in the fixture's temporary folder
    // and goes with it.
    QString imagem(const QString &nome, QSize tamanho = {60, 40})
    {
        QImage img(tamanho, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        return writeFile(f.dir.filePath(nome), encodedImage(img, "PNG"));
    }
    QList<std::pair<QString, QVariantMap>> docs(const QString &colecao)
    {
        // Pairs of document id and fields, read past the simulated outage. The id is needed to
        // check the links between a purchase and its expense.
        QList<std::pair<QString, QVariantMap>> r;
        for (const auto &d : await(b->adminDb().collection(colecao).get()).docs())
            r.append({d.id(), d.data()});
        return r;
    }
    // Writes straight to the store, so a purchase can lack fields or hold unreadable ones, which
    // saving through the controller would not produce. A controller that has already loaded does
    // not know of it: the tests then refresh the list with `atualizarListaCompleta()`.
    void compra(const QString &id, const QVariantMap &dados) { await(b->adminDb().doc("obras/o1/suprimentos/" + id).set(dados)); }
    QString mensagem() const { return f.app->messages()->current().text; }

    // Declared first and so destroyed last: `b` points to a backend owned by its context, and
    // `servicos` is released before that context goes.
    Fixture f;
    Backend *b = nullptr;
    AuthUser dono;
    int pageId = 0;
    AppServices servicos;
    bool semRede = false;
};

} // namespace

// Tests that need an account or stored purchases build their own `Compras`, with its own folder,
// backend and clock, so no stored data passes from one test to another and they can run in any
// order.
class TestSuprimentos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Quick Controls take the style only before the first QML that imports them is loaded, so
    // it is set once ahead of all the tests.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // ---- the record ----

    void fallbacksDoRegistro_data()
    {
        QTest::addColumn<QVariantMap>("mapa");
        QTest::addColumn<QString>("esperado"); // notas|materiais|valor|lancado|financeiro, or "unreadable"
        // Reads as one invoice, no materials, value 0, not launched and "-" for no expense id. The
        // address from the old single field becomes a list of one.
        QTest::newRow("old single invoice") << QVariantMap{{"url_foto_nota", "http://x/n.jpg"}} << "http://x/n.jpg||0|0|-";
        QTest::newRow("empty single invoice") << QVariantMap{{"url_foto_nota", ""}} << "||0|0|-";
        QTest::newRow("list wins over single") << QVariantMap{{"urls_notas", QVariantList{"a", "b"}}, {"url_foto_nota", "c"}} << "a,b||0|0|-";
        QTest::newRow("null list falls back") << QVariantMap{{"urls_materiais", nulo()}, {"url_foto_material", "m"}} << "|m|0|0|-";
        // The store may hand back a whole number for the value. It is read as the double 12.0,
        // which QString::number() prints as "12".
        QTest::newRow("whole value") << QVariantMap{{"valor", qint64(12)}, {"lancado_no_financeiro", true}, {"financeiro_id", "f1"}}
                                     << "||12|1|f1";
        // One field of the wrong type makes the whole record unreadable, instead of being replaced
        // by a default as a missing field is.
        QTest::newRow("time as text") << QVariantMap{{"data_registro", "2026-01-01"}} << "unreadable";
        QTest::newRow("address not a text") << QVariantMap{{"urls_notas", QVariantList{qint64(3)}}} << "unreadable";
    }
    void fallbacksDoRegistro()
    {
        QFETCH(QVariantMap, mapa);
        QFETCH(QString, esperado);
        const QDateTime agora(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
        const std::optional<SuprimentoModel> s = SuprimentoModel::fromDocument("s1", mapa, agora);
        if (esperado == QLatin1String("unreadable")) {
            QVERIFY(!s);
            return;
        }
        QVERIFY(s);
        // The fields are joined into one text so that a row needs a single expected column; "-"
        // stands for an absent expense id, to tell it from an empty one.
        QCOMPARE(s->urlsNotas.join(',') + '|' + s->urlsMateriais.join(',') + '|' + QString::number(s->valor) + '|'
                     + (s->lancadoNoFinanceiro ? '1' : '0') + '|' + s->financeiroId.value_or("-"),
                 esperado);
        // A purchase without a date takes the moment passed in as "now". Passing a fixed one makes
        // the fallback exact to check.
        if (!mapa.contains("data_registro"))
            QCOMPARE(s->dataRegistro, agora.toLocalTime());
    }

    void nomesDoZip_data()
    {
        QTest::addColumn<QString>("prefixo");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("ampersand leaves two spaces") << "nota_" << "Areia & Brita" << "http://x/a.jpg" << "nota_Areia  Brita_0.jpg";
        // The address ends in .png, yet the entry is named .jpg: an address without ".pdf" in it
        // gives .jpg, as the row with no extension also shows.
        QTest::newRow("parentheses vanish") << "nota_" << "Cimento (50 sacos)" << "http://x/a.png" << "nota_Cimento 50 sacos_0.jpg";
        // Accented letters are dropped, not replaced by their plain form: "Calçada" loses its ç
        // and becomes "Calada".
        QTest::newRow("accents leave the word") << "material_" << "Calçada Elétrica" << "http://x/a" << "material_Calada Eltrica_0.jpg";
        // The match ignores case and does not need the end of the address, since a download
        // address goes on with its query after the file name.
        QTest::newRow(".pdf anywhere") << "nota_" << "NF" << "http://x/nota_1_0.PDF?alt=media" << "nota_NF_0.pdf";
        // A description of two spaces is kept as it stands between the prefix and the position, so
        // the entry still has a name.
        QTest::newRow("trimmed") << "nota_" << "  " << "http://x/a.jpg" << "nota_  _0.jpg";
    }
    void nomesDoZip()
    {
        QFETCH(QString, prefixo);
        QFETCH(QString, descricao);
        QFETCH(QString, url);
        QFETCH(QString, esperado);
        QCOMPARE(SuprimentoModel::nomeEntradaZip(prefixo, descricao, 0, url), esperado);
    }

    // The value's cents mask writes money as the window's locale does, after its fixed "R$ ".
    void mascaraDeCentavos_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("anterior");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<double>("valor");
        // The digits alone count and the last two are the cents, so 12345 is 123,45.
        QTest::newRow("12345") << "pt" << "12345" << "" << "R$ 123,45" << 123.45;
        // A 6 typed after "R$ 123,45" leaves the digits 123456, which are written anew as
        // 1.234,56. The old separators have no say in the result.
        QTest::newRow("typed over the mask") << "pt" << "R$ 123,456" << "R$ 123,45" << "R$ 1.234,56" << 1234.56;
        QTest::newRow("one digit") << "pt" << "5" << "" << "R$ 0,05" << 0.05;
        // Zeros give an empty field rather than "R$ 0,00", and reading that empty text back gives
        // 0.
        QTest::newRow("only zeros") << "pt" << "000" << "" << "" << 0.0;
        // Twelve digits are the limit. One more is refused as a whole: the text before the
        // keystroke stays, and so does its value of 1.00.
        QTest::newRow("13 digits keep the previous text") << "pt" << "1234567890123" << "R$ 1,00" << "R$ 1,00" << 1.0;
        QTest::newRow("12 digits") << "pt" << "123456789012" << "" << "R$ 1.234.567.890,12" << 1234567890.12;
        // The separators follow the locale while the "R$ " prefix stays. The previous text has the
        // other locale's comma, which does not matter because only digits are read.
        QTest::newRow("en_US") << "en_US" << "R$ 123,456" << "R$ 123,45" << "R$ 1,234.56" << 1234.56;
        QTest::newRow("es_ES") << "es_ES" << "1234567" << "" << "R$ 12.345,67" << 12345.67;
    }
    void mascaraDeCentavos()
    {
        QFETCH(QString, locale);
        QFETCH(QString, digitado);
        QFETCH(QString, anterior);
        QFETCH(QString, esperado);
        QFETCH(double, valor);
        const QString texto = NovoSuprimentoState::mascaraCentavos(locale, digitado, anterior);
        QCOMPARE(texto, esperado);
        // Reads the mask's own output back, so writing and reading must agree on the locale.
        // Comparing optionals uses plain equality, not QCOMPARE's tolerance for doubles: the value
        // must be exactly the nearest double.
        QCOMPARE(NovoSuprimentoState::lerValor(locale, texto), std::optional<double>(valor));
    }

    void pastaENotaPdf()
    {
        const QDateTime quando = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
        // The month is padded to two digits, so March is "03" and the folders sort by date.
        QCOMPARE(SuprimentoModel::pastaDoMes("o1", quando), QStringLiteral("obras/o1/arquivos/suprimentos/2026/03"));
        QCOMPARE(SuprimentoModel::nomeNotaPdf(1700000000000, 1), QStringLiteral("nota_1700000000000_1.pdf"));
        Compras c;
        // A tall picture of 300x900 must still end on one A4 page, which is 595 x 842 in PDF
        // points (210 x 297 mm).
        const QByteArray pdf = SuprimentosController::notaEmPdf(c.imagem("alta.png", {300, 900}));
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY2(pdf.contains("/MediaBox [0 0 595") && pdf.contains(" 842"), pdf.left(2000).constData());
        // The character after "/Page" is part of the search because the page tree's own node is
        // "/Type /Pages", which would otherwise be counted as a page.
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);
        QVERIFY_THROWS_EXCEPTION(std::exception, SuprimentosController::notaEmPdf(c.f.dir.filePath("nada.png")));
    }

    // ---- saving ----

    void salvar_data()
    {
        QTest::addColumn<bool>("lancar");
        QTest::addColumn<double>("valor");
        QTest::addColumn<bool>("despesa");
        QTest::newRow("with the expense") << true << 150.5 << true;
        // Asking for the expense with a value of 0 posts none, though the purchase keeps the flag
        // as asked.
        QTest::newRow("launch, value 0") << true << 0.0 << false;
        QTest::newRow("without the expense") << false << 150.5 << false;
    }
    void salvar()
    {
        QFETCH(bool, lancar);
        QFETCH(double, valor);
        QFETCH(bool, despesa);
        Compras c;
        auto ctrl = c.controller();
        const QString nota = c.imagem("nota.png");
        const QString material = c.imagem("material.png");
        // The lists are materials first, then invoices. The last argument asks for the invoices to
        // be converted to PDF.
        QVERIFY(emTempoVirtual(c.f.clock, ctrl->salvarSuprimento("  Cimento ", {material}, {nota}, lancar, valor, false)));
        const auto compras = c.docs("obras/o1/suprimentos");
        QCOMPARE(compras.size(), qsizetype(1));
        const QVariantMap s = compras.first().second;
        // The eleven stored keys of a purchase.
        QCOMPARE(s.keys(), (QStringList{"data_registro", "descricao", "financeiro_id", "lancado_no_financeiro", "obra_id",
                                        "registrado_por", "url_foto_material", "url_foto_nota", "urls_materiais", "urls_notas",
                                        "valor"}));
        // The description is stored as typed, outer spaces included.
        QCOMPARE(s.value("descricao").toString(), QStringLiteral("  Cimento "));
        QCOMPARE(s.value("valor").toDouble(), valor);
        // The flag records the request, not the outcome: in the row with value 0 it is true while
        // no expense exists. Whether there is one is told by `financeiro_id`.
        QCOMPARE(s.value("lancado_no_financeiro").toBool(), lancar);
        QCOMPARE(s.value("urls_notas").toList().size(), 1);
        // The first invoice is also written to the old single field, the one the record falls back
        // to when there is no list.
        QCOMPARE(s.value("url_foto_nota"), s.value("urls_notas").toList().first());
        QVERIFY(s.value("url_foto_material").toString().contains("materiais"));
        QCOMPARE(s.value("registrado_por").toString(), c.dono.uid);
        const auto fin = c.docs("obras/o1/financeiro");
        QCOMPARE(fin.size(), qsizetype(despesa ? 1 : 0));
        if (despesa) {
            // Purchase and expense name each other: this id leads to the expense, and
            // `suprimento_vinculado_id` below leads back. Deleting the purchase with its expense
            // relies on the link.
            QCOMPARE(s.value("financeiro_id").toString(), fin.first().first);
            const QVariantMap e = fin.first().second;
            QCOMPARE(e.value("tipo").toString(), QStringLiteral("despesa"));
            QCOMPARE(e.value("categoria").toString(), QStringLiteral("Materiais"));
            QCOMPARE(e.value("status").toString(), QStringLiteral("Pago"));
            QCOMPARE(e.value("origem_modulo").toString(), QStringLiteral("suprimentos"));
            QCOMPARE(e.value("suprimento_vinculado_id").toString(), compras.first().first);
            QCOMPARE(e.value("data"), s.value("data_registro"));
            QCOMPARE(e.value("comprovante_url"), s.value("url_foto_nota"));
            QCOMPARE(e.size(), 12);
            QCOMPARE(e.keys(), (QStringList{"categoria", "comprovante_url", "criado_em", "data", "data_pagamento", "descricao",
                                            "origem_modulo", "status", "suprimento_vinculado_id", "tipo", "usuario_id", "valor"}));
        } else {
            QVERIFY(s.value("financeiro_id").isNull());
        }
        // The controller's own list has the new purchase as soon as the save ends, without a
        // refresh by the caller.
        QCOMPARE(ctrl->quantidade(), 1);
    }

    // A failed write shows the save error and writes nothing; the retry posts one expense.
    void novaTentativaUmaDespesa()
    {
        Compras c;
        auto ctrl = c.controller();
        // Set after the controller has loaded its first page, so that the save is what fails.
        c.semRede = true;
        QVERIFY(!emTempoVirtual(c.f.clock, ctrl->salvarSuprimento("Areia", {}, {}, true, 80, false)));
        QCOMPARE(c.mensagem(), pt().clientConfigSaveError(QStringLiteral("sem rede")));
        QVERIFY(c.docs("obras/o1/financeiro").isEmpty());
        // A failed save must let go of the busy state too, not just a successful one.
        QVERIFY(!ctrl->busy());
        c.semRede = false;
        QVERIFY(emTempoVirtual(c.f.clock, ctrl->salvarSuprimento("Areia", {}, {}, true, 80, false)));
        // Exactly one of each: the expense and the purchase go in one batch, so the failed attempt
        // left neither behind and the retry cannot double the expense.
        QCOMPARE(c.docs("obras/o1/financeiro").size(), qsizetype(1));
        QCOMPARE(c.docs("obras/o1/suprimentos").size(), qsizetype(1));
        // Without invoices the expense has no voucher.
        QVERIFY(c.docs("obras/o1/financeiro").first().second.value("comprovante_url").isNull());
    }

    // Two invoices converted in one save: one-page PDFs with the save's ms and positions 0, 1.
    void notasConvertidas()
    {
        Compras c;
        auto ctrl = c.controller();
        // Read before the save, since the file names carry the virtual time of that save. Both
        // invoices share it, and the position alone keeps their names apart.
        const qint64 ms = c.f.clock.now().toMSecsSinceEpoch();
        QVERIFY(emTempoVirtual(c.f.clock, ctrl->salvarSuprimento("NF", {}, {c.imagem("a.png"), c.imagem("b.png")}, false, 1, true)));
        const QStringList urls = c.docs("obras/o1/suprimentos").first().second.value("urls_notas").toStringList();
        QCOMPARE(urls.size(), 2);
        QVERIFY2(urls.at(0).contains(QStringLiteral("nota_%1_0.pdf").arg(ms)), qPrintable(urls.at(0)));
        QVERIFY2(urls.at(1).contains(QStringLiteral("nota_%1_1.pdf").arg(ms)), qPrintable(urls.at(1)));
        // The storage path is percent-encoded within the download address, so the folder's slashes
        // appear as %2F.
        QVERIFY(urls.at(0).contains(QStringLiteral("arquivos%2Fsuprimentos%2F")));
    }

    // ---- paging ----

    void paginacao()
    {
        Compras c;
        for (int i = 0; i < 31; ++i)
            c.compra(QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')),
                     {{"descricao", QStringLiteral("c%1").arg(i)}, {"valor", 1.0},
                      {"data_registro", QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(i * 60)}});
        // An unreadable purchase in the first page is left out; the rest of that page shows.
        c.compra("ruim", {{"descricao", "x"}, {"data_registro", QDateTime(QDate(2026, 2, 1), QTime(0, 0), Qt::UTC)},
                          {"urls_notas", QVariantList{qint64(1)}}});
        // A page is 30 documents, newest first. The first holds "ruim" (February) and c30 down to
        // c2: 30 read and 29 shown. Whether more remain is judged by the documents read; judged by
        // the 29 shown, the list would end here and c1 and c0 would never appear.
        auto ctrl = c.controller();
        QCOMPARE(ctrl->quantidade(), 29);
        QVERIFY(ctrl->temMais());
        QCOMPARE(ctrl->suprimentos().first().descricao, QStringLiteral("c30"));
        // The second page brings c1 and c0. Two documents are fewer than a full page, so this is
        // the end.
        emTempoVirtual(c.f.clock, ctrl->executarCarregarPagina());
        QCOMPARE(ctrl->quantidade(), 31);
        QVERIFY(!ctrl->temMais());
    }

    void paginaCheiaEDepoisVazia()
    {
        Compras c;
        // The day wraps after 28 to stay within January, and the minute keeps the dates distinct:
        // i = 28 falls on day 1 again, but at 00:28.
        for (int i = 0; i < 30; ++i)
            c.compra(QStringLiteral("s%1").arg(i), {{"descricao", "c"}, {"data_registro", QDateTime(QDate(2026, 1, 1 + i % 28), QTime(0, i), Qt::UTC)}});
        auto ctrl = c.controller();
        QCOMPARE(ctrl->quantidade(), 30);
        // A page that is exactly full cannot tell whether another follows, so more is assumed
        // until the next read comes back empty.
        QVERIFY(ctrl->temMais());
        emTempoVirtual(c.f.clock, ctrl->executarCarregarPagina());
        QCOMPARE(ctrl->quantidade(), 30);
        QVERIFY(!ctrl->temMais());
    }

    // ---- selection ----

    void selecao()
    {
        Compras c;
        c.compra("s1", {{"descricao", "a"}, {"data_registro", QDateTime::currentDateTimeUtc()}});
        auto ctrl = c.controller();
        ctrl->toggleSelectionMode();
        ctrl->toggleItemSelection("s1");
        ctrl->selecionarTodosDoMes({"s1", "s2"});
        // Selecting a whole month only adds. Done twice, it neither deselects the month nor
        // repeats ids, and "s1", already picked by hand, stays in once.
        ctrl->selecionarTodosDoMes({"s1", "s2"});
        QCOMPARE(ctrl->selecionados(), (QStringList{"s1", "s2"}));
        ctrl->toggleItemSelection("s1");
        QCOMPARE(ctrl->selecionados(), (QStringList{"s2"}));
        // Changing tab ends the selection mode and drops what was selected, so no choice made on
        // one tab can be acted on from another.
        ctrl->setTabIndex(1);
        QVERIFY(!ctrl->selectionMode());
        QVERIFY(ctrl->selecionados().isEmpty());
        ctrl->toggleSelectionMode();
        ctrl->toggleItemSelection("s1");
        // Leaving the mode by its own switch clears the choice as well.
        ctrl->toggleSelectionMode();
        QVERIFY(ctrl->selecionados().isEmpty());
        // History and gallery titles of one month differ.
        const QString historico = ctrl->historico().first().titulo;
        QVERIFY(!historico.contains(" de "));
    }

    // ---- export ----

    void exportacao()
    {
        Compras c;
        auto ctrl = c.controller();
        QVERIFY(emTempoVirtual(c.f.clock, ctrl->salvarSuprimento("Cimento (CP-II)", {c.imagem("m.png")}, {c.imagem("n1.png"), c.imagem("n2.png")},
                                                                 false, 10, false)));
        // Nothing is expected to listen on this loopback port, so the fetch fails without leaving
        // the machine. Being a day older, the purchase comes after the other one in the list,
        // which decides its number in the export.
        c.compra("quebrada", {{"descricao", "Areia"}, {"data_registro", c.f.clock.now().addDays(-1)},
                              {"urls_notas", QVariantList{"http://127.0.0.1:9/nada.jpg"}}});
        emTempoVirtual(c.f.clock, ctrl->atualizarListaCompleta());
        QCOMPARE(ctrl->quantidade(), 2);
        ctrl->toggleSelectionMode();
        for (const SuprimentoModel &s : ctrl->suprimentos())
            ctrl->toggleItemSelection(s.id);
        ctrl->toggleIncluirMateriais(true);
        const QString destino = c.f.dir.filePath("saida");
        // The chosen path has no extension; the export adds ".zip", as the path read back below
        // shows.
        c.f.device().fakePicker()->enqueue({destino});
        emTempoVirtual(c.f.clock, ctrl->executarDownload());
        // Named by the moment of the export as a person reads it.
        QCOMPARE(c.f.device().fakePicker()->lastSuggestedName(),
                 QStringLiteral("exportacao_notas_%1.zip").arg(c.f.clock.now().toLocalTime().toString("yyyyMMdd_HHmm")));
        const QStringList nomes = entradasDoZip(destino + ".zip");
        // One count runs through the whole export: invoices 0 and 1, the material 2, then the
        // invoice of "Areia" 3. That last file could not be fetched, so the archive goes without
        // it and the warning names it by the number it would have had.
        QCOMPARE(nomes, (QStringList{"nota_Cimento CPII_0.jpg", "nota_Cimento CPII_1.jpg", "material_Cimento CPII_2.jpg"}));
        QVERIFY2(c.mensagem().contains(QStringLiteral("nota_Areia_3.jpg")), qPrintable(c.mensagem()));
        QCOMPARE(c.f.app->messages()->current().kind, MessageBarService::Warning);
        QVERIFY(!ctrl->selectionMode());

        // Nothing fetched: no archive, the export error, the selection stays.
        ctrl->toggleSelectionMode();
        // With the unreachable invoice as the only choice, there is nothing left to put in an
        // archive.
        ctrl->toggleItemSelection("quebrada");
        c.f.device().fakePicker()->enqueue({c.f.dir.filePath("vazio")});
        emTempoVirtual(c.f.clock, ctrl->executarDownload());
        QCOMPARE(c.mensagem(), pt().supplyErrExport(pt().supplyExportNothing()));
        QVERIFY(!QFile::exists(c.f.dir.filePath("vazio.zip")));
        QVERIFY(ctrl->selectionMode());
        QCOMPARE(ctrl->selecionados(), QStringList{"quebrada"});
    }

    // ---- deletion ----

    void exclusaoComDespesa()
    {
        Compras c;
        // An expense that belongs to no purchase, there to show that deletion does not reach too
        // far.
        await(c.b->adminDb().doc("obras/o1/financeiro/outra").set({{"tipo", "despesa"}, {"valor", 5.0}}));
        auto ctrl = c.controller();
        QVERIFY(emTempoVirtual(c.f.clock, ctrl->salvarSuprimento("Cimento", {}, {c.imagem("n.png")}, true, 99, false)));
        // A purchase not launched whose link names an entry leaves that entry alone.
        c.compra("solta", {{"descricao", "x"}, {"data_registro", QDateTime::currentDateTimeUtc().addDays(-3)},
                           {"lancado_no_financeiro", false}, {"financeiro_id", "outra"}});
        // "solta" was written behind the controller's back, so the list is read again before
        // everything in it is selected.
        emTempoVirtual(c.f.clock, ctrl->atualizarListaCompleta());
        QCOMPARE(c.docs("obras/o1/financeiro").size(), qsizetype(2));
        ctrl->toggleSelectionMode();
        for (const SuprimentoModel &s : ctrl->suprimentos())
            ctrl->toggleItemSelection(s.id);
        emTempoVirtual(c.f.clock, ctrl->executarExclusao());
        QCOMPARE(c.mensagem(), pt().supplyDeleteSuccess());
        QVERIFY(c.docs("obras/o1/suprimentos").isEmpty());
        const auto fin = c.docs("obras/o1/financeiro");
        // The launched purchase took its expense along. "outra" survives although "solta" names
        // it, because the link counts only when the purchase is marked as launched.
        QCOMPARE(fin.size(), qsizetype(1));
        QCOMPARE(fin.first().first, QStringLiteral("outra"));
        QVERIFY(!ctrl->selectionMode());
        QCOMPARE(ctrl->quantidade(), 0);
    }

    void exclusaoFalhaMantemTudo()
    {
        Compras c;
        c.compra("s1", {{"descricao", "x"}, {"data_registro", QDateTime::currentDateTimeUtc()}});
        auto ctrl = c.controller();
        ctrl->toggleSelectionMode();
        ctrl->toggleItemSelection("s1");
        // The outage starts after the page has loaded and the choice is made, so the deletion
        // itself is what fails.
        c.semRede = true;
        emTempoVirtual(c.f.clock, ctrl->executarExclusao());
        QCOMPARE(c.mensagem(), pt().galleryDeleteError(QStringLiteral("sem rede")));
        // The choice outlives the failure, so the deletion can be tried again without selecting
        // anew.
        QCOMPARE(ctrl->selecionados(), QStringList{"s1"});
        QCOMPARE(c.docs("obras/o1/suprimentos").size(), qsizetype(1));
    }

    // ---- the form ----

    void recusasDoFormulario_data()
    {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mensagem");
        // Spaces alone count as no description. The value in this row is valid, so the refusal can
        // come only from the description.
        QTest::newRow("blank description") << "   " << "100" << pt().supplyNewErrDesc();
        // The mask turns zeros into an empty text, so this row and the next reach the form as the
        // same case.
        QTest::newRow("zeros") << "Areia" << "000" << pt().supplyNewErrValue();
        QTest::newRow("no value") << "Areia" << "" << pt().supplyNewErrValue();
    }
    void recusasDoFormulario()
    {
        QFETCH(QString, descricao);
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        Compras c;
        auto ctrl = c.controller();
        // Declared after the controller it points to, so it is destroyed first.
        NovoSuprimentoState form;
        form.setServices(c.servicos);
        form.setPageId(c.pageId);
        form.setController(ctrl.get());
        form.setApp(c.f.app.get());
        form.setProperty("descricao", descricao);
        form.digitarValor(digitado);
        QVERIFY(!emTempoVirtual(c.f.clock, form.executarSalvar()));
        QCOMPARE(c.mensagem(), mensagem);
        QVERIFY(c.docs("obras/o1/suprimentos").isEmpty());
        // A refused form keeps what was typed.
        QCOMPARE(form.property("descricao").toString(), descricao);
    }

    void modoEquipe()
    {
        Compras c;
        auto ctrl = c.controller();
        NovoSuprimentoState form;
        form.setServices(c.servicos);
        form.setPageId(c.pageId);
        form.setController(ctrl.get());
        form.setIsEquipe(true);
        form.setApp(c.f.app.get());
        QVERIFY(!form.lancar());
        // In team mode the switch cannot be turned on from code either, so the rule does not rest
        // on the screen disabling it.
        form.setLancar(true);
        QVERIFY(!form.lancar());
        form.setProperty("descricao", QStringLiteral("Pregos"));
        form.digitarValor("2550");
        QCOMPARE(form.valorTexto(), QStringLiteral("R$ 25,50"));
        QVERIFY(emTempoVirtual(c.f.clock, form.executarSalvar()));
        const auto compras = c.docs("obras/o1/suprimentos");
        QCOMPARE(compras.size(), qsizetype(1));
        // Compared as a variant, not through toBool(): a missing key would also read as false
        // there, while here it fails.
        QCOMPARE(compras.first().second.value("lancado_no_financeiro"), QVariant(false));
        // The value is stored although it is not launched: the typed 2550 is 25.50.
        QCOMPARE(compras.first().second.value("valor").toDouble(), 25.5);
        QVERIFY(c.docs("obras/o1/financeiro").isEmpty());
    }

    // A choice of the option sheet acts 500 ms after the sheet closed; the files keep their order.
    void opcoesEArquivos()
    {
        Compras c;
        auto ctrl = c.controller();
        NovoSuprimentoState form;
        form.setServices(c.servicos);
        form.setPageId(c.pageId);
        form.setController(ctrl.get());
        form.setApp(c.f.app.get());
        const QString a = c.imagem("a.png"), b = c.imagem("b.png"), d = c.imagem("d.png");
        c.f.device().fakePicker()->enqueue({a, b});
        // Started without waiting for the result, because the task stays suspended until the sheet
        // is answered below.
        auto escolha = iniciar(form.executarOpcoes(true));
        QTRY_COMPARE(c.f.app->dialogs()->entries().size(), size_t(1));
        c.f.app->dialogs()->close(c.f.app->dialogs()->topId(), QStringLiteral("galeria"));
        // Real time passes here, so the task can take in the closed sheet and begin its delay,
        // while the virtual clock stands still and no file may arrive yet. Advancing the clock at
        // once could pass the 500 ms before the delay had begun, and the task would not finish.
        QTest::qWait(20);
        QVERIFY(form.notas().isEmpty());
        c.f.clock.advance(500);
        QTRY_VERIFY(escolha.done());
        QCOMPARE(form.notas(), (QStringList{a, b}));
        // This choice skips the sheet. The fake picker's queue serves the camera too, and its
        // picture goes to the end: a, b, d.
        c.f.device().fakePicker()->enqueue({d});
        emTempoVirtual(c.f.clock, form.executarEscolha(true, "camera"));
        // Removal is by position: taking out 1 drops b, and the others keep their order.
        form.removerNota(1);
        QCOMPARE(form.notas(), (QStringList{a, d}));
    }

    // ---- on screen ----

    void secaoNaTela()
    {
        Compras c;
        c.compra("s1", {{"descricao", "Cimento"}, {"valor", 10.0}, {"data_registro", QDateTime::currentDateTimeUtc()},
                        {"urls_notas", QVariantList{"http://127.0.0.1:9/n.pdf"}}, {"lancado_no_financeiro", true}});
        // The QML's App is the context that the fixture made current, so `Compras` has to exist
        // before the scene is loaded. The DialogLayer shows that context's dialogs; without it the
        // confirmation would not appear in the scene.
        auto cena = Scene::loadQml("import QtQuick\nimport Vindral\n"
                                   "Item { width: 900; height: 800\n"
                                   "  Flickable { anchors.fill: parent; contentHeight: secao.implicitHeight\n"
                                   "    SuprimentosView { id: secao; width: 900; obraId: \"o1\" } }\n"
                                   "  DialogLayer { host: App.dialogs }\n}\n",
                                   {}, QSize(900, 800));
        Scene &s = *cena;
        QVERIFY(s.waitForText(QStringLiteral("Cimento")));
        QVERIFY(s.click(QStringLiteral("selecionar")));
        // In selection mode a click on the purchase selects it, which the count of 1 confirms.
        QVERIFY(s.click(s.waitForText(QStringLiteral("Cimento"))));
        QVERIFY(s.waitForText(pt().supplySelectionCount(1)));
        QVERIFY(s.click(QStringLiteral("excluirSelecionados")));
        QVERIFY(s.waitFor(QStringLiteral("ModalExcluirSuprimentos")));
        VERIFY_SCENE_NAMED(s);
        // Cancelled on purpose: the invoice tab below still needs this purchase to show its "PDF"
        // label.
        QVERIFY(s.click(QStringLiteral("exclusaoCancelar")));
        QVERIFY(s.waitGone(QStringLiteral("ModalExcluirSuprimentos")));
        QVERIFY(s.click(QStringLiteral("sairSelecao")));
        QVERIFY(s.click(QStringLiteral("abaNotas")));
        QVERIFY(s.waitForText(QStringLiteral("PDF")));
        VERIFY_SCENE_NAMED(s);
        VERIFY_SCENE_QUIET(s);
    }

    void formularioNaTela()
    {
        Compras c;
        auto ctrl = c.controller();
        // The screen gets the test's controller through the alias on the root item. The scene is
        // declared after the controller and so is destroyed before it, and the screen is not left
        // with a dangling pointer.
        auto cena = Scene::loadQml("import QtQuick\nimport Vindral\n"
                                   "Item { width: 900; height: 800\n"
                                   "  property alias controller: tela.controller\n"
                                   "  NovoSuprimentoScreen { id: tela; anchors.fill: parent; isEquipe: true }\n"
                                   "  DialogLayer { host: App.dialogs }\n}\n",
                                   {{"controller", QVariant::fromValue<QObject *>(ctrl.get())}}, QSize(900, 800));
        Scene &s = *cena;
        QVERIFY(s.waitFor(QStringLiteral("salvarSuprimento")));
        // No invoice: no conversion switch; team member: the finance switch is off and inert.
        QQuickItem *converter = s.find(QStringLiteral("converterPdf"));
        // Not created at all or created but hidden: both count as absent.
        QVERIFY(!converter || !s.isShown(converter));
        QQuickItem *lancar = s.waitFor(QStringLiteral("lancarFinanceiro"));
        // The switch must be off as well as disabled: disabled but on would promise an expense
        // that team mode does not post.
        QVERIFY(!lancar->isEnabled());
        QCOMPARE(lancar->property("checked").toBool(), false);
        QVERIFY(s.click(QStringLiteral("adicionarNota")));
        QVERIFY(s.waitFor(QStringLiteral("opcao_scanner")));
        VERIFY_SCENE_NAMED(s);
        // Closes the sheet from the host's side without a choice, so no picker answer has to be
        // queued.
        c.f.app->dialogs()->closeAll();
        QVERIFY(s.waitGone(QStringLiteral("opcao_scanner")));
        VERIFY_SCENE_NAMED(s);
        VERIFY_SCENE_QUIET(s);
    }
};

// The test class is declared in this source file, so the code moc generates for it has to be
// included at the end, after the class.
QTEST_MAIN(TestSuprimentos)
#include "tst_suprimentos.moc"
