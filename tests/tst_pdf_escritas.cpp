// The documents' fonts over the scripts people write names and addresses in, read back from the
// PDF: each script in regular, bold and italic (the header's subtitle is italic) gives back to
// pdftotext exactly the characters written (what a reader's search and copy find), so no
// character fell to a font that lacks it and none comes back as another that shares its glyph,
// as a shaped form or not at all; emoji are drawn where they stand, in colour where only the
// colour font has them.

#include "ServicesTestSupport.h"

#include "pdf/PdfCommons.h"
#include "pdf/PdfDocument.h"
#include "support/PdfLeitura.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace vindral;
using namespace vindral::test;

namespace {

enum class Estilo { regular, negrito, italico };

PdfDocument documento(const QString &texto, Estilo estilo)
{
    PdfDocument doc(PdfDocument::Cabecalho{});
    PdfDocument::Trecho t;
    t.texto = texto;
    t.fonte = estilo == Estilo::negrito ? PdfCommons::fontBold(12)
              : estilo == Estilo::italico ? PdfCommons::fontItalic(12)
                                          : PdfCommons::fontRegular(12);
    doc.caixaDeTexto({t});
    return doc;
}

// A text as compared: the directional marks pdftotext puts around right-to-left runs and the
// blanks left out (it places blanks by the gaps it sees).
QString comparavel(const QString &texto)
{
    QString t = texto;
    t.remove(QChar(0x202A)).remove(QChar(0x202B)).remove(QChar(0x202C));
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    return t;
}

} // namespace

class TestPdfEscritas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escritas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("estilo");
        QTest::addColumn<bool>("emOrdem");
        // Figures beside right-to-left words come back in the order the reader sees them placed,
        // not as typed: such a text is compared character by character, whatever their order.
        const QStringList ordemDoLeitor{QStringLiteral("Arabic beside a colon")};
        const QList<QPair<const char *, QString>> escritas{
            {"Latin", QString::fromUtf8("Ação São João Peña Müller Œuvre 98765-4321")},
            {"Greek", QString::fromUtf8("Αθήνα Οδός Ελληνικά")},
            {"Cyrillic", QString::fromUtf8("Строительство Москва")},
            {"Arabic", QString::fromUtf8("محمد عبد الله")},
            {"Arabic beside a colon", QString::fromUtf8("العنوان: شارع النصر 12 - 10:30")},
            {"Hebrew", QString::fromUtf8("שלום ירושלים")},
            {"Devanagari", QString::fromUtf8("भारत")},
            {"Thai", QString::fromUtf8("สวัสดี")},
            {"Chinese", QString::fromUtf8("建筑工地 北京 工人")},
            {"Japanese", QString::fromUtf8("東京 かな カナ")},
            {"Korean", QString::fromUtf8("서울 건설")},
            {"symbols", QString::fromUtf8("✂ ✔ ☎ € £ ¥ ₹")},
            {"emoji", QString::fromUtf8("Obra 🏗 🧱 🔨 👷‍♀️ ✅")},
            {"ligatures and figures", QString::fromUtf8("fi ffl 12:30 98765-4321 +55")},
        };
        const QList<QPair<const char *, Estilo>> estilos{{"regular", Estilo::regular},
                                                         {"bold", Estilo::negrito},
                                                         {"italic", Estilo::italico}};
        for (const auto &[nome, texto] : escritas) {
            for (const auto &[nomeEstilo, estilo] : estilos)
                QTest::addRow("%s, %s", nome, nomeEstilo)
                    << texto << int(estilo) << !ordemDoLeitor.contains(QLatin1String(nome));
        }
    }
    void escritas()
    {
        QFETCH(QString, texto);
        QFETCH(int, estilo);
        QFETCH(bool, emOrdem);
        const QString t = textoPorPagina(documento(texto, Estilo(estilo)).montar()).join(QLatin1Char(' '));
        if (emOrdem) {
            QVERIFY2(comparavel(t).contains(comparavel(texto)), qPrintable(t));
        } else {
            // The text above the footer ("Tervalis", the page numbers).
            QList<uint> lidos = comparavel(t.left(t.indexOf(QStringLiteral("TERVALIS")))).toUcs4();
            QList<uint> escritos = comparavel(texto).toUcs4();
            std::sort(lidos.begin(), lidos.end());
            std::sort(escritos.begin(), escritos.end());
            QVERIFY2(lidos == escritos, qPrintable(t));
        }
    }

    // Emoji are drawn where they stand: ink between the words around each, in colour for an emoji
    // no outline font has.
    void emoji_data()
    {
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<int>("estilo");
        QTest::addColumn<bool>("colorido");
        for (const auto &[nome, estilo] : QList<QPair<const char *, Estilo>>{{"regular", Estilo::regular},
                                                                             {"bold", Estilo::negrito},
                                                                             {"italic", Estilo::italico}}) {
            QTest::addRow("building, %s", nome) << QString::fromUtf8("🏗") << int(estilo) << false;
            QTest::addRow("sun, %s", nome) << QString::fromUtf8("🌞") << int(estilo) << false;
            QTest::addRow("brick, %s", nome) << QString::fromUtf8("🧱") << int(estilo) << true;
            QTest::addRow("hammer, %s", nome) << QString::fromUtf8("🔨") << int(estilo) << false;
            QTest::addRow("rain, %s", nome) << QString::fromUtf8("🌧") << int(estilo) << false;
        }
    }
    void emoji()
    {
        QFETCH(QString, emoji);
        QFETCH(int, estilo);
        QFETCH(bool, colorido);
        const QByteArray pdf = documento(QStringLiteral("antes ") + emoji + QStringLiteral(" depois"), Estilo(estilo)).montar();
        QRectF antes, depois;
        for (const Palavra &w : palavrasPorPagina(pdf).value(0).palavras) {
            if (w.texto == QLatin1String("antes"))
                antes = w.caixa;
            if (w.texto == QLatin1String("depois"))
                depois = w.caixa;
        }
        QVERIFY(antes.isValid() && depois.isValid());
        constexpr int escala = 4;
        const QImage pagina = paginaDesenhada(pdf, 1, 72 * escala);
        const QRect entre(QPoint(qRound(antes.right() * escala) + 2, qRound(antes.top() * escala)),
                          QPoint(qRound(depois.left() * escala) - 2, qRound(antes.bottom() * escala)));
        QVERIFY2(!soDaCor(pagina, entre, Qt::white, 40), "nothing drawn where the emoji stands");
        if (colorido) {
            // Some pixel of a clear hue, not a shade of grey.
            bool cor = false;
            for (int y = entre.top(); y <= entre.bottom() && !cor; ++y) {
                for (int x = entre.left(); x <= entre.right() && !cor; ++x) {
                    const QColor c = pagina.pixelColor(x, y);
                    cor = c.hsvSaturation() > 80 && c.value() > 60;
                }
            }
            QVERIFY(cor);
        }
    }
};

QTEST_MAIN(TestPdfEscritas)
#include "tst_pdf_escritas.moc"
