// The daily report PDF read back with poppler: its photo pages (runs per option, portrait first,
// the cap, unreadable photos, a sideways JPEG), the page numbering over photo and report pages,
// the workforce rows, the weather in three languages, the signature block and empty sections.

#include "ServicesTestSupport.h"

#include "l10n/AppLocalizations.h"
#include "pdf/PdfCommons.h"
#include "pdf/RdoPdfService.h"
#include "support/Golden.h"
#include "support/PdfLeitura.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

const AppLocalizations &loc(const char *lingua)
{
    return lingua == QByteArray("en") ? AppLocalizations::lookup(u"en", u"US")
           : lingua == QByteArray("es") ? AppLocalizations::lookup(u"es", u"ES")
                                        : AppLocalizations::lookup(u"pt", u"BR");
}

QImage foto(int w, int h, QColor cor = Qt::darkCyan)
{
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(cor);
    return i;
}

// A stored report's attendance and extra labour, read as the record reads them.
Rdo armazenado(const QVariantList &equipe, const QVariantMap &maoObra = {})
{
    return Rdo::fromDocument(QStringLiteral("o1"), QStringLiteral("r1"),
                             QVariantMap{{records::key<Rdo>("equipe_presente"), equipe}, {records::key<Rdo>("mao_obra"), maoObra}});
}

RdoPdfService::Relatorio relatorio()
{
    RdoPdfService::Relatorio r;
    r.nomeObra = QStringLiteral("Edifício Aurora");
    r.cliente = QStringLiteral("João");
    r.data = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
    r.clima = QStringLiteral("Chuvoso");
    r.progresso = QStringLiteral("45.0");
    r.atividades = {QStringLiteral("Concretagem da laje"), QStringLiteral("Alvenaria do 2º pavimento")};
    return r;
}

PdfDocument::Cabecalho semLogo()
{
    PdfDocument::Cabecalho c;
    c.empresa = QStringLiteral("Construtora Lima");
    c.rodape = QStringLiteral("Construtora Lima");
    return c;
}

// A JPEG stored sideways (landscape pixels) whose orientation tag turns it upright.
QByteArray jpegDeLado()
{
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, "jpeg");
    w.setTransformation(QImageIOHandler::TransformationRotate90);
    w.write(foto(120, 60));
    return jpeg;
}

} // namespace

class TestPdfRdo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Photo pages per option: how many pages, which photos each holds, where the report begins.
    void paginasDeFotos_data()
    {
        QTest::addColumn<QList<QSize>>("fotos");
        QTest::addColumn<int>("porPagina");
        QTest::addColumn<QList<int>>("imagens"); // per photo page
        QTest::newRow("none") << QList<QSize>{} << 2 << QList<int>{};
        QTest::newRow("5 at 2") << QList<QSize>(5, QSize(80, 60)) << 2 << QList<int>{2, 2, 1};
        QTest::newRow("6 at 4") << QList<QSize>(6, QSize(80, 60)) << 4 << QList<int>{4, 2};
        QTest::newRow("3 at 1") << QList<QSize>(3, QSize(80, 60)) << 1 << QList<int>{1, 1, 1};
        QTest::newRow("25 at 4: the cap") << QList<QSize>(25, QSize(80, 60)) << 4 << QList<int>{4, 4, 4, 4, 4};
        QTest::newRow("0 per page is 2") << QList<QSize>(3, QSize(80, 60)) << 0 << QList<int>{2, 1};
        QTest::newRow("unreadable left out") << QList<QSize>{QSize(), QSize(80, 60), QSize()} << 2 << QList<int>{1};
    }
    void paginasDeFotos()
    {
        QFETCH(QList<QSize>, fotos);
        QFETCH(int, porPagina);
        QFETCH(QList<int>, imagens);
        RdoPdfService::Relatorio r = relatorio();
        r.fotosPorPagina = porPagina;
        QList<QImage> imgs;
        for (const QSize &s : fotos)
            imgs.append(s.isValid() ? foto(s.width(), s.height()) : QImage());
        const PdfDocument doc = RdoPdfService::montar(semLogo(), r, imgs, {}, loc("pt"));
        const QByteArray pdf = doc.montar();
        const QStringList texto = textoPorPagina(pdf);
        const int k = int(imagens.size());
        QCOMPARE(texto.size(), doc.paginas());
        QVERIFY(texto.size() > k);
        QCOMPARE(imagensPorPagina(pdf, k), imagens);
        for (int i = 0; i < k; ++i) {
            QVERIFY(texto.at(i).contains(QStringLiteral("REGISTRO FOTOGRÁFICO")));
            QVERIFY(texto.at(i).contains(QStringLiteral("DATA: 15/03/2024")));
            QVERIFY(texto.at(i).contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(texto.size())));
        }
        // The report begins after the photos, numbered on.
        QVERIFY(texto.at(k).contains(QStringLiteral("RELATÓRIO DIÁRIO")));
        QVERIFY(texto.at(k).contains(QStringLiteral("Página %1 de %2").arg(k + 1).arg(texto.size())));
    }

    // Portrait photos lead, the order of each group kept; two portraits stand side by side; a
    // JPEG turned upright by its tag counts as portrait.
    void retratoPrimeiro()
    {
        // Read as the report reads a photo kept on this machine: turned upright, so portrait.
        Fixture fx;
        QTemporaryDir pasta;
        QFile jpeg(pasta.filePath(QStringLiteral("deLado.jpg")));
        QVERIFY(jpeg.open(QIODevice::WriteOnly));
        jpeg.write(jpegDeLado());
        jpeg.close();
        PdfHost host;
        host.caminhoLocalPermitido = [&](const QString &c) { return c.startsWith(pasta.path()); };
        QCOMPARE(emTempoVirtual(fx.clock, PdfCommons::carregarImagemRede(host, jpeg.fileName())).size(), QSize(60, 120));

        RdoPdfService::Relatorio r = relatorio();
        r.fotosPorPagina = 2;
        // landscape (red), portrait (green), landscape (blue): page 1 green over red, page 2 blue.
        const QList<QImage> imgs{foto(120, 60, Qt::red), foto(60, 120, Qt::green), foto(120, 60, Qt::blue)};
        const QByteArray pdf = RdoPdfService::montar(semLogo(), r, imgs, {}, loc("pt")).montar();
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("r.pdf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        f.close();
        QProcess p;
        p.start(QStringLiteral("pdfimages"), {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
                                             QStringLiteral("-l"), QStringLiteral("2"), f.fileName(),
                                             dir.filePath(QStringLiteral("img"))});
        QVERIFY(p.waitForFinished(60000));
        const auto cor = [&](int n) {
            return QImage(dir.filePath(QStringLiteral("img-%1.png").arg(n, 3, 10, QLatin1Char('0')))).pixelColor(2, 2);
        };
        // The writer may compress the photos: near enough in each channel.
        const auto perto = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 && qAbs(a.blue() - b.blue()) < 8;
        };
        QVERIFY(perto(cor(0), Qt::green));
        QVERIFY(perto(cor(1), Qt::red));
        QVERIFY(perto(cor(2), Qt::blue));
        QCOMPARE(imagensPorPagina(pdf, 2), (QList<int>{2, 1}));
    }

    // The report pages against the golden text: status line, workforce rows, bullets,
    // observations, signature caption.
    void paginaDoRelatorio()
    {
        RdoPdfService::Relatorio r = relatorio();
        const Rdo lido = armazenado(QVariantList{QVariantMap{{"nome", "Ana"}, {"cargo", "Pedreiro"}, {"presenca", 0.5}}, QVariantMap{}},
                                    QVariantMap{{"Ajudante", 2.0}, {"Servente", 2}});
        r.equipe = lido.equipePresente;
        r.maoObra = maoObraArmazenada(lido);
        r.observacoes = QStringLiteral("Chuva forte à tarde.");
        r.assinaturaNome = QStringLiteral("Carlos Mendes");
        const QString texto = textoPorPagina(RdoPdfService::montar(semLogo(), r, {}, {}, loc("pt")).montar()).join(QLatin1Char('\f'));
        const QString diff = compareWithGolden(QStringLiteral("pdf_rdo_report.txt"), texto);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // The workforce row of a collaborator paid by the hour shows the hours entered, as the form
    // does; a day and half a day as before.
    void presencaEmHoras()
    {
        RdoPdfService::Relatorio r = relatorio();
        r.equipe = armazenado(QVariantList{QVariantMap{{"nome", "Ana"}, {"cargo", "Eletricista"}, {"tipo_pagamento", "porHora"}, {"presenca", 8.0}},
                                           QVariantMap{{"nome", "Bia"}, {"cargo", "Pintora"}, {"tipo_pagamento", "porHora"}, {"presenca", 0.5}},
                                           QVariantMap{{"nome", "Caio"}, {"cargo", "Pedreiro"}, {"tipo_pagamento", "diaria"}, {"presenca", 1.0}},
                                           QVariantMap{{"nome", "Davi"}, {"cargo", "Servente"}, {"tipo_pagamento", "mensal"}, {"presenca", 0.5}}})
                       .equipePresente;
        for (const char *lingua : {"pt", "en", "es"}) {
            const AppLocalizations &t = loc(lingua);
            const QString texto =
                textoPorPagina(RdoPdfService::montar(semLogo(), r, {}, {}, t).montar()).join(QLatin1Char(' ')).simplified();
            QVERIFY2(texto.contains(QStringLiteral("Ana Eletricista 8.0 h")), qPrintable(texto));
            QVERIFY2(texto.contains(QStringLiteral("Bia Pintora 0.5 h")), qPrintable(texto));
            QVERIFY2(texto.contains(QStringLiteral("Caio Pedreiro ") + t.rdoFormLaborFullDay()), qPrintable(texto));
            QVERIFY2(texto.contains(QStringLiteral("Davi Servente ") + t.rdoFormLaborHalfDay()), qPrintable(texto));
        }
    }

    // A report with more photos than the PDF takes says how many are left out, in the reader's
    // language: on the last photo page, or in the report's first lines when no photo could be
    // read. Within the limit nothing is said.
    void fotosForaDoPdf_data()
    {
        QTest::addColumn<int>("enderecos");
        QTest::addColumn<int>("lidas");
        QTest::addColumn<QByteArray>("lingua");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("25, pt") << 25 << 20 << QByteArray("pt")
                                << "Fotos deste relatório que não estão neste PDF: 5 (até 20 fotos por relatório).";
        QTest::newRow("21, en") << 21 << 20 << QByteArray("en")
                                << "Photos of this report not included in this PDF: 1 (up to 20 photos per report).";
        QTest::newRow("23, none read, es") << 23 << 0 << QByteArray("es")
                                           << "Fotos de este informe que no están en este PDF: 3 (hasta 20 fotos por informe).";
        QTest::newRow("20: within the limit") << 20 << 20 << QByteArray("pt") << QString();
    }
    void fotosForaDoPdf()
    {
        QFETCH(int, enderecos);
        QFETCH(int, lidas);
        QFETCH(QByteArray, lingua);
        QFETCH(QString, aviso);
        RdoPdfService::Relatorio r = relatorio();
        r.fotosPorPagina = 4;
        for (int i = 0; i < enderecos; ++i)
            r.fotos.append(QStringLiteral("https://exemplo/foto%1.jpg").arg(i));
        const QList<QImage> imgs(lidas, foto(80, 60));
        const QStringList paginas = textoPorPagina(RdoPdfService::montar(semLogo(), r, imgs, {}, loc(lingua.constData())).montar());
        const int paginasDeFotos = (lidas + 3) / 4;
        for (int i = 0; i < paginas.size(); ++i) {
            const bool aqui = !aviso.isEmpty() && i == std::max(0, paginasDeFotos - 1);
            QVERIFY2(paginas.at(i).simplified().contains(aviso.isEmpty() ? QStringLiteral("PDF:") : aviso) == aqui,
                     qPrintable(paginas.at(i)));
        }
    }

    // The weather by the interface's language; any other stored value unchanged.
    void clima_data()
    {
        QTest::addColumn<QByteArray>("lingua");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("linha");
        QTest::newRow("pt") << QByteArray("pt") << "Chuvoso" << "CLIMA: CHUVOSO";
        QTest::newRow("en") << QByteArray("en") << "Chuvoso" << "WEATHER: RAINY";
        QTest::newRow("es") << QByteArray("es") << "Chuvoso" << "CLIMA: LLUVIOSO";
        QTest::newRow("other value") << QByteArray("en") << "Sol" << "WEATHER: SOL";
    }
    void clima()
    {
        QFETCH(QByteArray, lingua);
        QFETCH(QString, guardado);
        QFETCH(QString, linha);
        RdoPdfService::Relatorio r = relatorio();
        r.clima = guardado;
        const QStringList t = textoPorPagina(RdoPdfService::montar(semLogo(), r, {}, {}, loc(lingua.constData())).montar());
        QVERIFY2(t.first().contains(linha), qPrintable(t.first()));
        if (lingua == "en")
            QVERIFY(t.first().contains(QStringLiteral("Page 1 of 1")));
    }

    // The weather icon as drawn on the page, per stored value: its colours, the sun's rays, and a
    // cloud filled whole (no hole where its puffs and base overlap).
    void iconeDoClima_data()
    {
        QTest::addColumn<QString>("clima");
        QTest::addColumn<QList<QColor>>("cores");
        QTest::addColumn<QList<QColor>>("ausentes");
        QTest::addColumn<QColor>("nuvem");    // the cloud's colour; invalid: no cloud
        QTest::addColumn<qreal>("alturaNuvem"); // where a line across the cloud's body runs, in icon units
        QTest::addColumn<bool>("raios");
        const QColor sol(0xFFFFB300), cinza(0xFF90A4AE), chuva(0xFF0288D1), roxo(0xFF512DA8), raio(0xFFFFC107);
        QTest::newRow("Ensolarado") << "Ensolarado" << QList<QColor>{sol} << QList<QColor>{cinza} << QColor() << 0.0 << true;
        QTest::newRow("Nublado") << "Nublado" << QList<QColor>{cinza} << QList<QColor>{sol} << cinza << 13.5 << false;
        QTest::newRow("Chuvoso") << "Chuvoso" << QList<QColor>{chuva} << QList<QColor>{sol, cinza} << chuva << 10.5 << false;
        QTest::newRow("Pancadas de Chuva") << "Pancadas de Chuva" << QList<QColor>{roxo, raio} << QList<QColor>{cinza}
                                           << roxo << 10.5 << false;
        QTest::newRow("Variável") << QString::fromUtf8("Variável") << QList<QColor>{sol, cinza} << QList<QColor>{}
                                  << cinza << 16.5 << false;
        QTest::newRow("any other value") << "Sol" << QList<QColor>{sol} << QList<QColor>{cinza} << QColor() << 0.0 << false;
    }
    void iconeDoClima()
    {
        QFETCH(QString, clima);
        QFETCH(QList<QColor>, cores);
        QFETCH(QList<QColor>, ausentes);
        QFETCH(QColor, nuvem);
        QFETCH(qreal, alturaNuvem);
        QFETCH(bool, raios);
        RdoPdfService::Relatorio r = relatorio();
        r.clima = clima;
        constexpr int escala = 8; // 576 dpi: 8 pixels a point
        const QImage pagina = paginaDesenhada(RdoPdfService::montar(semLogo(), r, {}, {}, loc("pt")).montar(), 1, 72 * escala);
        // The icon: 20 x 20 at the status line's inset, under the 147 points of header; a 24-unit
        // drawing.
        const QPointF origem(50, 147 + 8);
        const auto pixel = [&](qreal u, qreal v) {
            return QPoint(qRound((origem.x() + u * 20 / 24) * escala), qRound((origem.y() + v * 20 / 24) * escala));
        };
        const QRect icone(pixel(0, 0), pixel(24, 24));
        QCOMPARE(pagina.pixelColor(pixel(-4, 12)), QColor(0xFFECEFF1)); // the status line's background
        for (const QColor &c : cores)
            QVERIFY2(!areaDaCor(pagina, icone, c).isEmpty(), qPrintable(c.name()));
        for (const QColor &c : ausentes)
            QVERIFY2(areaDaCor(pagina, icone, c).isEmpty(), qPrintable(c.name()));
        if (nuvem.isValid()) {
            // Across the cloud's body, from its left puff to its right one: cloud all the way.
            const QRect linha(pixel(4, alturaNuvem), pixel(20, alturaNuvem) + QPoint(0, 1));
            QVERIFY2(soDaCor(pagina, linha, nuvem, 24), qPrintable(clima));
        }
        // The sun's rays reach past a plain disc's edge.
        const QColor sol(0xFFFFB300);
        QCOMPARE(!areaDaCor(pagina, QRect(pixel(20.5, 11.5), pixel(22, 12.5)), sol, 40).isEmpty(), raios);
    }

    // The signature block: the image alone, the name, an empty name, or nothing; empty sections.
    void assinaturaESecoes_data()
    {
        QTest::addColumn<bool>("imagem");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("legenda");
        QTest::addColumn<bool>("nomeVisto");
        QTest::newRow("image and name") << true << "Carlos" << true << false;
        QTest::newRow("name") << false << "Carlos" << true << true;
        QTest::newRow("empty name") << false << "" << true << false;
        QTest::newRow("none") << false << QString() << false << false;
    }
    void assinaturaESecoes()
    {
        QFETCH(bool, imagem);
        QFETCH(QString, nome);
        QFETCH(bool, legenda);
        QFETCH(bool, nomeVisto);
        RdoPdfService::Relatorio r = relatorio();
        r.atividades = {};
        r.incluirEfetivo = false;
        r.equipe = armazenado(QVariantList{QVariantMap{{"nome", "Ana"}}}).equipePresente;
        r.assinaturaNome = nome;
        const QByteArray pdf =
            RdoPdfService::montar(semLogo(), r, {}, imagem ? foto(200, 50) : QImage(), loc("pt")).montar();
        const QString t = textoPorPagina(pdf).join(QString());
        QCOMPARE(t.contains(QStringLiteral("Responsável Técnico")), legenda);
        QCOMPARE(t.contains(QStringLiteral("Carlos")), nomeVisto);
        QCOMPARE(imagensPorPagina(pdf, 1), QList<int>{imagem ? 1 : 0});
        QVERIFY(t.contains(QStringLiteral("Sem registros.")));
        QVERIFY(!t.contains(QStringLiteral("EFETIVO")));
        QVERIFY(!t.contains(QStringLiteral("OBSERVAÇÕES")));
    }

    // Each photo is embedded at the size it is drawn, at 200 dots per inch, whatever its own size,
    // for every layout; a report's photos read from their files are decoded at that size.
    void fotosNoTamanhoDoDesenho_data()
    {
        QTest::addColumn<int>("porPagina");
        QTest::addColumn<QList<QSize>>("fotos");
        QTest::newRow("1 per page") << 1 << QList<QSize>{{4000, 3000}, {3000, 4000}};
        QTest::newRow("2 per page") << 2 << QList<QSize>{{4000, 3000}, {3000, 4000}, {3000, 4000}, {4000, 3000}, {4000, 3000}};
        QTest::newRow("4 per page") << 4 << QList<QSize>{{4000, 3000}, {3000, 4000}, {4000, 3000}, {4000, 3000}, {4000, 3000}};
    }
    void fotosNoTamanhoDoDesenho()
    {
        QFETCH(int, porPagina);
        QFETCH(QList<QSize>, fotos);
        RdoPdfService::Relatorio r = relatorio();
        r.fotosPorPagina = porPagina;
        QList<QImage> imgs;
        for (const QSize &s : fotos)
            imgs.append(foto(s.width(), s.height()));
        const QList<ImagemListada> imagens = imagensListadas(RdoPdfService::montar(semLogo(), r, imgs, {}, loc("pt")).montar());
        QCOMPARE(imagens.size(), fotos.size());
        for (const ImagemListada &i : imagens) {
            QVERIFY2(qAbs(i.ppiX - 200) <= 2 && qAbs(i.ppiY - 200) <= 2,
                     qPrintable(QStringLiteral("%1 x %2 at %3 ppi").arg(i.pixels.width()).arg(i.pixels.height()).arg(i.ppiX)));
        }

        // The same through the export, from JPEG files of a camera's size.
        Fixture f;
        QTemporaryDir pasta;
        PdfHost host;
        host.localeName = QStringLiteral("pt_BR");
        host.caminhoLocalPermitido = [&](const QString &c) { return c.startsWith(pasta.path()); };
        QByteArray salvo;
        host.salvarEAbrir = [&](QByteArray bytes, QString, QString) -> QCoro::Task<bool> {
            salvo = std::move(bytes);
            co_return true;
        };
        r.fotos.clear();
        for (qsizetype k = 0; k < fotos.size(); ++k) {
            r.fotos.append(pasta.filePath(QStringLiteral("f%1.jpg").arg(k)));
            QVERIFY(foto(fotos.at(k).width(), fotos.at(k).height(), QColor::fromHsv(int(k) * 40, 160, 200)).save(r.fotos.last(), "JPEG", 90));
        }
        PdfCommons::limparCaches();
        QVERIFY(emTempoVirtual(f.clock, RdoPdfService::gerarRelatorio(host, r)));
        QList<ImagemListada> exportadas = imagensListadas(salvo);
        exportadas.removeIf([](const ImagemListada &i) { return i.pixels == PdfCommons::logoDoAplicativo().size(); });
        QCOMPARE(exportadas.size(), fotos.size());
        for (const ImagemListada &i : exportadas)
            QVERIFY2(qAbs(i.ppiX - 200) <= 2 && qAbs(i.ppiY - 200) <= 2, qPrintable(QString::number(i.ppiX)));
    }

    // A photo that cannot be read is logged by its file name, never with the address's token.
    void fotoIlegivelSemToken()
    {
        Fixture f;
        PdfHost host; // no backend: a stored address cannot be read
        host.localeName = QStringLiteral("pt_BR");
        host.salvarEAbrir = [](QByteArray, QString, QString) -> QCoro::Task<bool> { co_return true; };
        RdoPdfService::Relatorio r = relatorio();
        r.fotos = {QStringLiteral("http://127.0.0.1:9/v0/b/vindral/o/obras%2Fo1%2Ff.jpg?alt=media&token=segredo123")};
        static QStringList linhas;
        linhas.clear();
        const QtMessageHandler anterior = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &m) { linhas << m; });
        const bool escrito = emTempoVirtual(f.clock, RdoPdfService::gerarRelatorio(host, r));
        qInstallMessageHandler(anterior);
        QVERIFY(escrito);
        const QString log = linhas.join(QLatin1Char('\n'));
        QVERIFY2(log.contains(QStringLiteral("obras%2Fo1%2Ff.jpg")), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("segredo123")), qPrintable(log));
    }
};

QTEST_MAIN(TestPdfRdo)
#include "tst_pdf_rdo.moc"
