// The batch export of ten daily reports with two 12-megapixel photos each, from the request to
// the notification: the HTTPS function of the embedded backend over the loopback server (the
// caller's token checked, the reports and photos read through the document database and the
// file store, one PDF per report, the ZIP stored in the file store, the notification written),
// against plain Qt doing the same drawing with the same threads and decode size: each report a
// task on Qt's global pool (as the export's workers are), its photo files decoded at the size the
// export draws them at (QImageReader's scaled decode to the photo's box at 200 dots per inch) and
// drawn on QPdfWriter pages with a page of text, then the ten PDFs stored in a ZIP with libzip and
// the archive synced to the disk, as ours is before the store names it. Prints
// `rdo_batch_export ratio=R`: our time over the baseline's (best of several rounds each,
// alternated so that a busy machine slows both alike).

#include "BenchPhoto.h"
#include "BenchSupport.h"

#include "backend/Backend.h"
#include "core/Allocator.h"
#include "backend/docdb/Database.h"
#include "core/Clock.h"
#include "device/Device.h"
#include "shell/AppContext.h"
#include "functions/RdoLoteFunctions.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <zip.h>

#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

using namespace vindral;

namespace {

constexpr int Relatorios = 10;
constexpr int FotosPorRelatorio = 2;
constexpr int Rodadas = 5;
// Each photo's box on the page, in points, and the resolution it is decoded at for it.
constexpr qreal LarguraDaCaixa = 515;
constexpr qreal AlturaDaCaixa = 300;
constexpr qreal Resolucao = 200;


void gravar(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(caminho));
        std::exit(1);
    }
}

QImage decodificar(const QString &arquivo)
{
    QImageReader leitor(arquivo);
    leitor.setAutoTransform(true);
    const QSize tamanho = leitor.size();
    const QSizeF caixa = QSizeF(tamanho).scaled(LarguraDaCaixa, AlturaDaCaixa, Qt::KeepAspectRatio) * (Resolucao / 72);
    if (tamanho.width() > caixa.width())
        leitor.setScaledSize(caixa.toSize());
    return leitor.read();
}

// One report's PDF: its photos drawn two to a page in a box 515 points wide and 300 high, then a
// page of text.
QByteArray pdfDoRelatorio(const QStringList &arquivos, int r)
{
    QByteArray bytes;
    {
        QBuffer saida(&bytes);
        saida.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&saida);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(72);
        QPainter p(&pdf);
        for (int i = 0; i < FotosPorRelatorio; ++i) {
            const QImage img = decodificar(arquivos.at(r * FotosPorRelatorio + i));
            const qreal escala = std::min(515.0 / img.width(), 300.0 / img.height());
            p.drawImage(QRectF(40, 40 + i * 320, img.width() * escala, img.height() * escala), img);
        }
        pdf.newPage();
        for (int linha = 0; linha < 20; ++linha)
            p.drawText(QPointF(40, 60 + linha * 16), QStringLiteral("Atividade %1 do relatório %2").arg(linha).arg(r));
    }
    return bytes;
}

// The baseline: the reports' PDFs made on the global pool, then stored with libzip.
void linhaDeBase(const QStringList &arquivos, const QString &pasta)
{
    QList<int> relatorios;
    for (int r = 0; r < Relatorios; ++r)
        relatorios << r;
    const QList<QByteArray> pdfs =
        QtConcurrent::blockingMapped(relatorios, [&arquivos](int r) { return pdfDoRelatorio(arquivos, r); });
    int erro = 0;
    zip_t *z = zip_open(qPrintable(pasta + QStringLiteral("/base.zip")), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    for (int r = 0; r < Relatorios; ++r) {
        zip_source_t *fonte = zip_source_buffer(z, pdfs.at(r).constData(), zip_uint64_t(pdfs.at(r).size()), 0);
        const zip_int64_t i = zip_file_add(z, qPrintable(QStringLiteral("base_%1.pdf").arg(r)), fonte, ZIP_FL_OVERWRITE);
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    if (zip_close(z) != 0) {
        std::fprintf(stderr, "baseline zip failed\n");
        std::exit(1);
    }
    // On the disk before it counts as made, as ours is before the store names it.
    const int fd = ::open(qPrintable(pasta + QStringLiteral("/base.zip")), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        std::fprintf(stderr, "baseline zip not synced\n");
        std::exit(1);
    }
    ::close(fd);
}

} // namespace

int main(int argc, char **argv)
{
    // The allocator set-up of the application and the team server, where the export runs; the
    // baseline (in this process) shares it.
    tuneAllocator();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    QTemporaryDir dir;
    const QByteArray foto = fotoDeTeste();
    QStringList arquivos;
    for (int i = 0; i < Relatorios * FotosPorRelatorio; ++i) {
        arquivos << dir.filePath(QStringLiteral("foto%1.jpg").arg(i));
        gravar(arquivos.last(), foto);
    }

    auto dispositivo = std::make_unique<FakeDevice>(dir.filePath(QStringLiteral("perfil")));
    AppContext contexto(std::move(dispositivo), Clock::system());
    Backend::Options o;
    o.dataDir = contexto.device().paths.dataDir();
    o.settings = Settings::fromMap({{QStringLiteral("backend_port"), 0}});
    o.hashCost = AuthBackend::HashCost::Minimal;
    contexto.setBackend(std::make_unique<Backend>(std::move(o), Clock::system(), *contexto.device().connectivity));
    Backend &b = *contexto.backend();
    b.start();
    const AuthUser dono = await(b.auth().createUserWithEmailAndPassword(QStringLiteral("dono@obra.com"), QStringLiteral("Senha#1")));
    await(b.adminDb().doc(QStringLiteral("obras/o1")).set({{"usuario_id", dono.uid}, {"nome", "Casa"}, {"progresso", 0.4}}));
    QJsonArray ids;
    for (int r = 0; r < Relatorios; ++r) {
        QVariantList fotos;
        for (int i = 0; i < FotosPorRelatorio; ++i) {
            const QString caminho = QStringLiteral("obras/o1/rdos/2026_03_%1/%2.jpg").arg(r + 1, 2, 10, QLatin1Char('0')).arg(i);
            const StorageMetadata meta = await(b.localFiles().putFile(caminho, arquivos.at(r * FotosPorRelatorio + i)));
            fotos << QVariantMap{{"url_original", b.localFiles().downloadUrlFor(meta)}};
        }
        QVariantList atividades;
        for (int linha = 0; linha < 20; ++linha)
            atividades << QStringLiteral("Atividade %1 do relatório %2").arg(linha).arg(r);
        const QString id = QStringLiteral("r%1").arg(r);
        await(b.adminDb().doc(QStringLiteral("obras/o1/diarios/") + id)
                    .set({{"data", QDateTime(QDate(2026, 3, r + 1), QTime(12, 0))}, {"clima", "Ensolarado"},
                          {"fotos", fotos}, {"atividades", atividades}}));
        ids.append(id);
    }
    const QString token = await(b.auth().getIdToken());
    const QUrl endereco = RdoLoteFunctions::endereco(b.files().baseUrl());
    const QByteArray corpo = QJsonDocument(QJsonObject{{"data", QJsonObject{{"obraId", "o1"}, {"nomeObra", "Casa"},
                                                                               {"rdosSelecionados", ids}, {"lang", "pt"}}}})
                                 .toJson(QJsonDocument::Compact);
    QNetworkAccessManager rede;
    const auto notificacoes = b.adminDb().collection(QStringLiteral("notificacoes"));

    // One export through the function, from the request to its notification; its time in ms.
    const auto exportar = [&]() -> double {
        const qsizetype antes = await(notificacoes.get()).size();
        QElapsedTimer t;
        t.start();
        QNetworkRequest pedido(endereco);
        pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        pedido.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply *resposta = rede.post(pedido, corpo);
        QEventLoop laco;
        QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
        laco.exec();
        if (resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            std::fprintf(stderr, "request refused: %s\n", resposta->readAll().constData());
            std::exit(1);
        }
        resposta->deleteLater();
        // The notification arrives once the archive is stored.
        QList<docdb::DocumentSnapshot> docs;
        while ((docs = await(notificacoes.get()).docs()).size() == antes) {
            QEventLoop espera;
            QTimer::singleShot(5, &espera, &QEventLoop::quit);
            espera.exec();
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        bool comLink = false;
        for (const docdb::DocumentSnapshot &d : docs)
            comLink = comLink || !d.data().value(QStringLiteral("link_acao")).toString().isEmpty();
        if (!comLink) {
            std::fprintf(stderr, "the export failed\n");
            std::exit(1);
        }
        return ms;
    };
    const auto baseline = [&]() -> double {
        QTemporaryDir pasta;
        QElapsedTimer t;
        t.start();
        linhaDeBase(arquivos, pasta.path());
        return double(t.nsecsElapsed()) / 1e6;
    };

    double nosso = 1e18;
    double base = 1e18;
    for (int r = 0; r < Rodadas; ++r) {
        nosso = std::min(nosso, exportar());
        base = std::min(base, baseline());
    }
    std::printf("rdo_batch_export threads=%d (Qt's global pool, both sides) photos decoded at their drawn size at %.0f dpi\n",
                QThreadPool::globalInstance()->maxThreadCount(), Resolucao);
    std::printf("rdo_batch_export ours_ms=%.1f baseline_ms=%.1f\n", nosso, base);
    std::printf("rdo_batch_export ratio=%.2f\n", nosso / base);
    return 0;
}
