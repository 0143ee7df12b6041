// Photo compression before upload against plain Qt producing the same output.
//
// A 12-megapixel JPEG (gradients under noise, quality 92) goes through the "rdo" pipeline
// (1920-pixel picture plus 512-pixel thumbnail, read from a file, worked on the thread pool) and,
// as the baseline, through the same work written plainly on the calling thread: the file read, one
// decode straight at 1920 pixels wide, the JPEG encode, the smooth scale to 512 pixels and its
// encode. Both must give the same bytes. Prints photos per second for both and
// `upload_compression ratio=R`, our time per photo over the baseline's.

#include "core/Allocator.h"
#include "BenchPhoto.h"
#include "services/StorageService.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace vindral;

namespace {

// Best time per photo (ms) over several rounds of n photos.
double melhorPorFoto(int rodadas, int n, const std::function<void()> &foto)
{
    double melhor = 1e18;
    for (int r = 0; r < rodadas; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i)
            foto();
        melhor = std::min(melhor, double(t.nsecsElapsed()) / 1e6 / n);
    }
    return melhor;
}

} // namespace

int main(int argc, char **argv)
{
    // The application's allocator set-up, which the baseline (in this process) shares.
    tuneAllocator();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    const QByteArray jpeg = fotoDeTeste();
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("foto.jpg"));
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size())
            qFatal("could not write the test photo");
    }
    out << "upload_compression input: 4000x3000 JPEG, " << jpeg.size() / 1024 << " KiB" << Qt::endl;

    const StorageService service(dir.filePath(QStringLiteral("tmp")));
    qint64 bytesNossos = 0;
    const auto nossa = [&] {
        const FotoPreparada foto = QCoro::waitFor(service.prepararFoto(arquivo, TipoUpload::rdo));
        if (foto.original.tamanho != QSize(1920, 1440) || foto.thumb.tamanho != QSize(512, 384))
            qFatal("unexpected compression result");
        bytesNossos = foto.sizeBytes();
    };
    QByteArray baseFoto;
    QByteArray baseThumb;
    const auto codificar = [](const QImage &imagem) {
        QByteArray saida;
        QBuffer buffer(&saida);
        buffer.open(QIODevice::WriteOnly);
        if (imagem.isNull() || !imagem.save(&buffer, "JPEG", StorageService::QualidadeJpeg))
            qFatal("baseline failed");
        return saida;
    };
    const auto base = [&] {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("baseline could not read the photo");
        QBuffer buffer;
        buffer.setData(f.readAll());
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        reader.setScaledSize(QSize(1920, 1440));
        const QImage imagem = reader.read();
        baseFoto = codificar(imagem);
        baseThumb = codificar(imagem.scaled(QSize(512, 384), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    };

    // Warm up both (plugin loading, caches), then alternate rounds so drift hits both alike.
    nossa();
    base();
    {
        const FotoPreparada foto = QCoro::waitFor(service.prepararFoto(arquivo, TipoUpload::rdo));
        if (foto.original.bytes != baseFoto || foto.thumb.bytes != baseThumb)
            qFatal("the baseline does not produce the same output");
    }
    double msNossa = 1e18;
    double msBase = 1e18;
    for (int volta = 0; volta < 3; ++volta) {
        msBase = std::min(msBase, melhorPorFoto(2, 4, base));
        msNossa = std::min(msNossa, melhorPorFoto(2, 4, nossa));
    }

    out << "upload_compression ours: " << QString::number(1000.0 / msNossa, 'f', 2) << " photos/s ("
        << QString::number(msNossa, 'f', 1) << " ms, picture + thumbnail " << bytesNossos / 1024 << " KiB)" << Qt::endl;
    out << "upload_compression baseline: " << QString::number(1000.0 / msBase, 'f', 2) << " photos/s ("
        << QString::number(msBase, 'f', 1) << " ms, the same output on one thread)" << Qt::endl;
    out << "upload_compression ratio=" << QString::number(msNossa / msBase, 'f', 3) << Qt::endl;
    return 0;
}
