// The shared report frame, read back from the PDFs it writes (poppler's pdfinfo, pdftotext and
// pdfimages): the header and footer from the profile, the fonts, the images it reads and keeps,
// and the save routine with its ways of reporting a failure.

#include "ServicesTestSupport.h"

#include "device/FilePicker.h"
#include "device/UrlLauncher.h"
#include "l10n/AppLocalizations.h"
#include "pdf/PdfCommons.h"
#include "pdf/PdfDocument.h"
#include "shell/PdfShell.h"
#include "support/Golden.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

const AppLocalizations &pt()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}

// Runs a poppler tool over the bytes; its standard output.
QString poppler(const QString &programa, QStringList argumentos, const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("doc.pdf"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return {};
    f.close();
    argumentos.append(arquivo);
    if (programa == QLatin1String("pdftotext"))
        argumentos.append(QStringLiteral("-"));
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(programa, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

int paginas(const QByteArray &pdf)
{
    for (const QString &l : poppler(QStringLiteral("pdfinfo"), {}, pdf).split(QLatin1Char('\n'))) {
        if (l.startsWith(QLatin1String("Pages:")))
            return l.mid(6).trimmed().toInt();
    }
    return -1;
}

QString texto(const QByteArray &pdf)
{
    return poppler(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf);
}

// The images of `pdfimages -list` (page, object number).
QList<QPair<int, int>> imagens(const QByteArray &pdf)
{
    QList<QPair<int, int>> linhas;
    const QStringList saida = poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, pdf).split(QLatin1Char('\n'));
    for (const QString &l : saida.mid(2)) {
        const QStringList c = l.simplified().split(QLatin1Char(' '));
        if (c.size() > 11 && c.at(2) == QLatin1String("image")) // not the soft masks of transparent images
            linhas.append({c.at(0).toInt(), c.at(10).toInt()});
    }
    return linhas;
}

QByteArray png(const QSize &tamanho, const QColor &cor)
{
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// A document of `linhas` paragraphs on the given header.
PdfDocument documento(PdfDocument::Cabecalho cab, int linhas)
{
    PdfDocument doc(std::move(cab));
    doc.secao(QStringLiteral("Atividades Realizadas"));
    for (int i = 1; i <= linhas; ++i)
        doc.paragrafo(QStringLiteral("Linha %1").arg(i));
    return doc;
}

struct Perfil
{
    Fixture f;
    Backend &b = backendDeServicos(f);
    PdfHost host = pdfHost(*f.app);

    Perfil() { PdfCommons::limparCaches(); }
    void entrar(const QString &email, const QVariantMap &perfil)
    {
        const AuthUser u = entrarComo(b, email);
        if (!perfil.isEmpty())
            await(b.db().collection(QStringLiteral("usuarios")).doc(u.uid).set(perfil));
    }
    PdfDocument::Cabecalho cabecalho()
    {
        return emTempoVirtual(f.clock, PdfCommons::cabecalho(host, QStringLiteral("Relatório"), QStringLiteral("Casa Azul")));
    }
};

} // namespace

class TestPdfFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The header's company block, contacts and footer from what the profile holds.
    void cabecalhoDoPerfil_data()
    {
        QTest::addColumn<QVariantMap>("perfil");
        QTest::addColumn<bool>("entra");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<QStringList>("ausente");
        QTest::newRow("no user") << QVariantMap() << false << QStringList{"TERVALIS", "RELATÓRIO", "Casa Azul"}
                                 << QStringList{"GESTOR RESPONSÁVEL", " | "};
        QTest::newRow("no keys") << QVariantMap{{"tipo_conta", "gestor"}} << true
                                 << QStringList{"GERADO VIA APP TERVALIS", "GESTOR RESPONSÁVEL"} << QStringList{" | "};
        QTest::newRow("company") << QVariantMap{{"empresa", "Construtora Lima"}, {"nome", "Ana Souza"},
                                                {"telefone", "+55 11 99999-0000"}, {"email", "ana@lima.com"}}
                                 << true
                                 << QStringList{"CONSTRUTORA LIMA", "Ana Souza", "+55 11 99999-0000 | ana@lima.com"}
                                 << QStringList{};
        QTest::newRow("phone only") << QVariantMap{{"nome", "Bia"}, {"telefone", "3333-4444"}} << true
                                    << QStringList{"BIA", "3333-4444"} << QStringList{" | "};
        QTest::newRow("footer") << QVariantMap{{"nome", "Bia"}, {"config", QVariantMap{{"texto_rodape", "Obra limpa é obra segura"}}}}
                                << true << QStringList{"OBRA LIMPA É OBRA SEGURA"} << QStringList{};
        QTest::newRow("footer outside config") << QVariantMap{{"nome", "Bia"}, {"texto_rodape", "Rodapé antigo"}} << true
                                               << QStringList{"RODAPÉ ANTIGO"} << QStringList{};
        // An empty footer in `config` wins over the older key and gives way to the company.
        QTest::newRow("empty footer in config") << QVariantMap{{"nome", "Bia"}, {"empresa", "Construtora Lima"},
                                                               {"config", QVariantMap{{"texto_rodape", ""}}},
                                                               {"texto_rodape", "Rodapé antigo"}}
                                                << true << QStringList{"CONSTRUTORA LIMA\n", "Página 1 de 1"}
                                                << QStringList{"RODAPÉ ANTIGO"};
        // Signed in without a user document: the company block stays empty.
        QTest::newRow("no user document") << QVariantMap() << true << QStringList{"TERVALIS", "RELATÓRIO"}
                                          << QStringList{"GESTOR RESPONSÁVEL", "GERADO VIA"};
    }
    void cabecalhoDoPerfil()
    {
        QFETCH(QVariantMap, perfil);
        QFETCH(bool, entra);
        QFETCH(QStringList, esperado);
        QFETCH(QStringList, ausente);
        Perfil p;
        if (entra)
            p.entrar(QStringLiteral("ana@lima.com"), perfil);
        const QString t = texto(documento(p.cabecalho(), 2).montar());
        for (const QString &e : esperado)
            QVERIFY2(t.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + t));
        for (const QString &a : ausente)
            QVERIFY2(!t.contains(a), qPrintable(a + QStringLiteral(" in:\n") + t));
    }

    // Page numbers over the whole document, in Portuguese unless the document passes its texts;
    // every text extractable in order (the golden file), one logo object drawn on every page.
    void paginasTextoELogo()
    {
        PdfDocument::Cabecalho cab = PdfCommons::cabecalho(
            IdentidadePdf{.textoRodape = "Construtora Lima", .nomeGestor = "Ana Souza", .nomeEmpresa = "Construtora Lima",
                        .telefone = "3333-4444"},
            QStringLiteral("Relatório Diário - Detalhes"), QStringLiteral("Edifício Aurora"),
            QStringLiteral("DATA: 15/03/2024 | CLIENTE: João"));
        cab.logo = PdfCommons::logoDoAplicativo();
        QVERIFY(!cab.logo.isNull());
        const PdfDocument doc = documento(cab, 100);
        const QByteArray pdf = doc.montar();
        QCOMPARE(doc.paginas(), 3);
        QCOMPARE(paginas(pdf), 3);
        const QString t = texto(pdf);
        QVERIFY(t.contains(QStringLiteral("Página 1 de 3")));
        QVERIFY(t.contains(QStringLiteral("Página 3 de 3")));
        QVERIFY(!t.contains(QStringLiteral("Page 1")));
        const QList<QPair<int, int>> img = imagens(pdf);
        QCOMPARE(img.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(img.at(i).first, i + 1);
            QCOMPARE(img.at(i).second, img.first().second);
        }
        const QString primeira = t.left(t.indexOf(QLatin1Char('\f')));
        const QString diff = compareWithGolden(QStringLiteral("pdf_frame_page1.txt"), primeira);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        cab.rotuloPagina = AppLocalizations::lookup(u"en", u"US").pdfPage();
        cab.rotuloDe = AppLocalizations::lookup(u"en", u"US").pdfOf();
        QVERIFY(texto(documento(cab, 100).montar()).contains(QStringLiteral("Page 1 of 3")));
    }

    // A long subtitle (client and address) and contacts beside it wrap instead of losing their end.
    void cabecalhoLongoSemCorte()
    {
        const QString subtitulo = QStringLiteral("CLIENTE: Carlos Almeida | LOCAL: Rua das Acácias, 120 - Setor Bueno - Goiânia/GO");
        PdfDocument::Cabecalho cab = PdfCommons::cabecalho(
            IdentidadePdf{.nomeGestor = "Marta Ferreira", .telefone = "+5562999887766",
                        .email = "marta.ferreira.engenharia@example.com"},
            QStringLiteral("Relatório Geral de Obra"), QStringLiteral("Residência Vila Nova"), subtitulo);
        PdfDocument doc(cab);
        doc.paragrafo(QStringLiteral("Corpo"));
        QString t = texto(doc.montar());
        // The contacts wrap at their separator: the phone ends its line, the e-mail starts the
        // next, and no line ends or starts with a dangling "|".
        const QStringList linhas = t.split(QLatin1Char('\n'));
        QVERIFY2(linhas.contains(QStringLiteral("+5562999887766")), qPrintable(t));
        QVERIFY2(linhas.contains(QStringLiteral("marta.ferreira.engenharia@example.com")), qPrintable(t));
        for (const QString &l : linhas)
            QVERIFY2(!l.trimmed().endsWith(QLatin1Char('|')) && !l.trimmed().startsWith(QLatin1Char('|')), qPrintable(t));
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        t = t.simplified();
        QVERIFY2(t.contains(QStringLiteral("Goiânia/GO")), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("marta.ferreira.engenharia@example.com")), qPrintable(t));
        QVERIFY2(!t.contains(QChar(0x2026)), qPrintable(t));

        // One too long even for two lines ends in an ellipsis instead of stopping mid-word unseen.
        const QString longo = subtitulo + QStringLiteral(", Quadra 45, Lote 12, Condomínio Jardim das Palmeiras Imperiais, "
                                                         "Bloco C, Apartamento 1204, Torre Norte, Entrada pela Rua Lateral");
        PdfDocument doc2(PdfCommons::cabecalho(IdentidadePdf{.nomeGestor = "Marta Ferreira"},
                                               QStringLiteral("Relatório Geral de Obra"),
                                               QStringLiteral("Residência Vila Nova"), longo));
        doc2.paragrafo(QStringLiteral("Corpo"));
        QString t2 = texto(doc2.montar());
        t2.replace(QLatin1Char('\n'), QLatin1Char(' '));
        t2 = t2.simplified();
        QVERIFY2(t2.contains(QStringLiteral("CLIENTE: Carlos Almeida")), qPrintable(t2));
        QVERIFY2(t2.contains(QChar(0x2026)), qPrintable(t2));
        QVERIFY2(!t2.contains(QStringLiteral("Entrada pela Rua Lateral")), qPrintable(t2));
    }

    // A section's title never ends a page alone: wherever the page would end, the title stands on
    // the page of the box that follows it.
    void tituloDeSecaoComOConteudo()
    {
        for (int ocupado = 540; ocupado <= 700; ocupado += 10) {
            PdfDocument doc(PdfDocument::Cabecalho{});
            doc.espaco(ocupado);
            doc.secao(QStringLiteral("Itens extras"));
            doc.espaco(10);
            doc.caixa(QStringLiteral("Fundações profundas. Muros de divisa. Portões. Paisagismo. Usina fotovoltaica. "
                                     "Mobiliário planejado. BDI."),
                      QColor(0xFFE65100));
            const QStringList paginasDoTexto = texto(doc.montar()).split(QLatin1Char('\f'));
            bool junto = false;
            for (const QString &pagina : paginasDoTexto) {
                if (pagina.contains(QStringLiteral("ITENS EXTRAS")))
                    junto = pagina.contains(QStringLiteral("Fundações profundas"));
            }
            QVERIFY2(junto, qPrintable(QString::number(ocupado)));
        }
    }

    // The company's logo from the file store, kept for the run per account; a logo that cannot be
    // read gives the program's logo and is tried again next time.
    void logoECaches()
    {
        Perfil p;
        p.entrar(QStringLiteral("ana@lima.com"), {});
        const QString uid = p.b.auth().currentUser()->uid;
        const QString caminho = QStringLiteral("usuarios/%1/branding/logo.png").arg(uid);
        await(p.b.files().putData(caminho, png(QSize(40, 20), Qt::red), QStringLiteral("image/png")));
        const QString url = await(p.b.files().downloadUrl(caminho));
        await(p.b.db().collection(QStringLiteral("usuarios")).doc(uid).set(QVariantMap{{"nome", "Ana"}, {"logo_empresa_url", url}}));
        QCOMPARE(p.cabecalho().logo.size(), QSize(40, 20));

        // Replaced in the store: the run keeps what it read.
        await(p.b.files().putData(caminho, png(QSize(10, 10), Qt::blue), QStringLiteral("image/png")));
        QCOMPARE(p.cabecalho().logo.size(), QSize(40, 20));

        // Another account does not get the first one's bytes from the run's memory: it reads
        // through the store with its own rights.
        p.entrar(QStringLiteral("bia@lima.com"), QVariantMap{{"nome", "Bia"}, {"logo_empresa_url", url}});
        const std::optional<QByteArray> deOutro = emTempoVirtual(p.f.clock, PdfCommons::downloadBytes(p.host, url));
        QVERIFY(!deOutro || QImage::fromData(*deOutro).size() != QSize(40, 20));

        // A logo that cannot be read: the program's logo, and no failure kept.
        const QString faltando = QString(url).replace(QStringLiteral("logo.png"), QStringLiteral("nada.png"));
        QVERIFY(faltando != url);
        QCOMPARE(emTempoVirtual(p.f.clock, PdfCommons::carregarLogoSegura(p.host, faltando)).size(),
                 PdfCommons::logoDoAplicativo().size());
        QVERIFY(!emTempoVirtual(p.f.clock, PdfCommons::downloadBytes(p.host, faltando)));
    }

    // A local path is read only where the host allows it, only as a regular file of a sane size.
    void caminhosLocais()
    {
        Perfil p;
        QTemporaryDir pasta;
        const QString foto = pasta.filePath(QStringLiteral("foto.png"));
        QFile f(foto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(png(QSize(8, 8), Qt::green));
        f.close();
        const QString link = pasta.filePath(QStringLiteral("link.png"));
        QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), link));
        const QString grande = pasta.filePath(QStringLiteral("grande.bin"));
        QFile g(grande);
        QVERIFY(g.open(QIODevice::WriteOnly));
        QVERIFY(g.resize(PdfCommons::TamanhoMaximoLocal + 1));
        g.close();

        PdfHost host;
        QVERIFY(!emTempoVirtual(p.f.clock, PdfCommons::downloadBytes(host, foto))); // no guard: nothing
        host.caminhoLocalPermitido = [&](const QString &c) { return c.startsWith(pasta.path()); };
        QVERIFY(emTempoVirtual(p.f.clock, PdfCommons::downloadBytes(host, foto)));
        QVERIFY(!emTempoVirtual(p.f.clock, PdfCommons::downloadBytes(host, link)));
        QVERIFY(!emTempoVirtual(p.f.clock, PdfCommons::downloadBytes(host, grande)));
        QVERIFY(!emTempoVirtual(p.f.clock, PdfCommons::downloadBytes(host, pasta.path())));
        QVERIFY(!emTempoVirtual(p.f.clock, PdfCommons::downloadBytes(host, QStringLiteral("/etc/hostname"))));
        // An address of another host is never fetched.
        QVERIFY(!emTempoVirtual(p.f.clock, PdfCommons::downloadBytes(host, QStringLiteral("http://example.invalid/a.png"))));
    }

    // The save routine: the name asked for, ".pdf" added (case-sensitive), an existing file of
    // the added name refused, cancel, a file that cannot be written per mode.
    void salvar_data()
    {
        QTest::addColumn<QString>("escolhido");
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<QString>("erro");
        QTest::newRow("with extension") << "a.pdf" << false << "a.pdf" << "";
        QTest::newRow("without") << "a" << false << "a.pdf" << "";
        QTest::newRow("capitals") << "a.PDF" << false << "a.PDF.pdf" << "";
        QTest::newRow("chosen replaces") << "a.pdf" << true << "a.pdf" << "";
        QTest::newRow("added exists") << "a" << true << "" << pt().pdfErrFileExists("a.pdf");
        QTest::newRow("cancel") << "" << false << "" << "";
    }
    void salvar()
    {
        QFETCH(QString, escolhido);
        QFETCH(bool, existe);
        QFETCH(QString, gravado);
        QFETCH(QString, erro);
        Perfil p;
        QTemporaryDir pasta;
        if (existe) {
            QFile f(pasta.filePath(QStringLiteral("a.pdf")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        if (!escolhido.isEmpty())
            p.f.device().fakePicker()->enqueue({pasta.filePath(escolhido)});
        QString falha;
        bool escrito = false;
        try {
            escrito = emTempoVirtual(p.f.clock, PdfCommons::salvar(p.host, "%PDF-1.4 novo", QStringLiteral("Relatório: A/B?.pdf"),
                                                                   PdfCommons::ModoErro::Simples, pt(),
                                                                   QStringLiteral("Salvar Relatório")));
        } catch (const std::exception &e) {
            falha = QString::fromUtf8(e.what());
        }
        QCOMPARE(p.f.device().fakePicker()->lastSuggestedName(), QStringLiteral("Relatório_ A_B_.pdf"));
        QCOMPARE(p.f.device().fakePicker()->lastTitle(), QStringLiteral("Salvar Relatório"));
        QCOMPARE(falha, erro);
        QCOMPARE(escrito, !gravado.isEmpty());
        const QList<QUrl> abertos = p.f.device().fakeLauncher()->opened;
        if (gravado.isEmpty()) {
            QVERIFY(abertos.isEmpty());
            if (existe) {
                QFile f(pasta.filePath(QStringLiteral("a.pdf")));
                QVERIFY(f.open(QIODevice::ReadOnly));
                QCOMPARE(f.readAll(), QByteArray("antigo"));
            }
            return;
        }
        QFile f(pasta.filePath(gravado));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF-1.4 novo"));
        QCOMPARE(abertos, QList<QUrl>{QUrl::fromLocalFile(pasta.filePath(gravado))});
    }

    // A file the system refuses, in each document's mode.
    void arquivoRecusado_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("inicio");
        QTest::newRow("plain") << int(PdfCommons::ModoErro::Simples) << pt().pdfErrFileOpen("RDO_20240315.pdf");
        QTest::newRow("wrapped") << int(PdfCommons::ModoErro::Embrulhado)
                                 << pt().pdfErrSaveFileGeneric(pt().pdfErrFileOpen("RDO_20240315.pdf"));
        QTest::newRow("generic") << int(PdfCommons::ModoErro::Generico) << pt().pdfErrSaveFileGeneric(QString());
    }
    void arquivoRecusado()
    {
        QFETCH(int, modo);
        QFETCH(QString, inicio);
        Perfil p;
        QTemporaryDir pasta;
        // A folder where the file should be: the system refuses to write it.
        QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("ocupado.pdf")));
        p.f.device().fakePicker()->enqueue({pasta.filePath(QStringLiteral("ocupado.pdf"))});
        QString falha;
        try {
            emTempoVirtual(p.f.clock, PdfCommons::salvar(p.host, "%PDF", QStringLiteral("RDO_20240315.pdf"),
                                                         PdfCommons::ModoErro(modo), pt()));
        } catch (const std::exception &e) {
            falha = QString::fromUtf8(e.what());
        }
        QVERIFY2(falha.startsWith(inicio), qPrintable(falha));
        QVERIFY(p.f.device().fakeLauncher()->opened.isEmpty());
    }
};

QTEST_MAIN(TestPdfFrame)
#include "tst_pdf_frame.moc"
