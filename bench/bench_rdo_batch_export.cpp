// The batch export of ten daily reports with two 12-megapixel photos each, from the request to
// the notification: the HTTPS function of the embedded backend over the loopback server (the
// caller's token checked, the reports and photos read through the document database and the
// file store, one PDF per report, the ZIP stored in the file store, the notification written),
// against plain Qt doing the same drawing in one run: each photo file decoded and drawn at the
// same size and count on QPdfWriter pages with a page of text per report, then the ten PDFs
// stored in a ZIP with libzip. Prints `rdo_batch_export ratio=R`: our time over the baseline's
// (best of three rounds each).

#include "BenchPhoto.h"
#include "BenchSupport.h"

#include "backend/Backend.h"
#include "backend/docdb/Database.h"
#include "core/Clock.h"
#include "device/Device.h"
#include "services/AppContext.h"
#include "services/RdoLoteFunctions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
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

#include <zip.h>

#include <cstdio>
#include <optional>

using namespace vindral;

namespace {

constexpr int Relatorios = 10;
constexpr int FotosPorRelatorio = 2;
constexpr int Rodadas = 3;


void gravar(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(caminho));
        std::exit(1);
    }
}

// The baseline: the same photos decoded and drawn at the report's size (two to a page, in a box
// 515 points wide and 300 high), a page of text per report, then the PDFs stored with libzip.
void linhaDeBase(const QStringList &arquivos, const QString &pasta)
{
    QStringList pdfs;
    for (int r = 0; r < Relatorios; ++r) {
        const QString caminho = pasta + QStringLiteral("/base_%1.pdf").arg(r);
        {
            QPdfWriter pdf(caminho);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setResolution(72);
            QPainter p(&pdf);
            for (int i = 0; i < FotosPorRelatorio; ++i) {
                const QImage img(arquivos.at(r * FotosPorRelatorio + i));
                const qreal escala = std::min(515.0 / img.width(), 300.0 / img.height());
                p.drawImage(QRectF(40, 40 + i * 320, img.width() * escala, img.height() * escala), img);
            }
            pdf.newPage();
            for (int linha = 0; linha < 20; ++linha)
                p.drawText(QPointF(40, 60 + linha * 16), QStringLiteral("Atividade %1 do relatório %2").arg(linha).arg(r));
        }
        pdfs << caminho;
    }
    int erro = 0;
    zip_t *z = zip_open(qPrintable(pasta + QStringLiteral("/base.zip")), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    for (const QString &pdf : pdfs) {
        zip_source_t *fonte = zip_source_file(z, qPrintable(pdf), 0, 0);
        const zip_int64_t i = zip_file_add(z, qPrintable(QFileInfo(pdf).fileName()), fonte, ZIP_FL_OVERWRITE);
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    if (zip_close(z) != 0) {
        std::fprintf(stderr, "baseline zip failed\n");
        std::exit(1);
    }
}

} // namespace

int main(int argc, char **argv)
{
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

    double nosso = 1e18;
    for (int r = 0; r < Rodadas; ++r) {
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
            return 1;
        }
        resposta->deleteLater();
        // The notification arrives once the archive is stored.
        QList<docdb::DocumentSnapshot> docs;
        while ((docs = await(notificacoes.get()).docs()).size() == antes) {
            QEventLoop espera;
            QTimer::singleShot(5, &espera, &QEventLoop::quit);
            espera.exec();
        }
        nosso = std::min(nosso, double(t.nsecsElapsed()) / 1e6);
        bool comLink = false;
        for (const docdb::DocumentSnapshot &d : docs)
            comLink = comLink || !d.data().value(QStringLiteral("link_acao")).toString().isEmpty();
        if (!comLink) {
            std::fprintf(stderr, "the export failed\n");
            return 1;
        }
    }

    double base = 1e18;
    for (int r = 0; r < Rodadas; ++r) {
        QTemporaryDir pasta;
        QElapsedTimer t;
        t.start();
        linhaDeBase(arquivos, pasta.path());
        base = std::min(base, double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("rdo_batch_export ours_ms=%.1f baseline_ms=%.1f\n", nosso, base);
    std::printf("rdo_batch_export ratio=%.2f\n", nosso / base);
    return 0;
}
