// Photo compression before upload against its floor: libjpeg-turbo doing the same work through
// its own API.
//
// A 12-megapixel JPEG (gradients under noise, quality 92) goes through the "rdo" pipeline
// (1920-pixel picture plus 512-pixel thumbnail, read from a file, worked on the service's pool)
// and, as the floor, through the TurboJPEG API on the calling thread: the file read, the header,
// one decode at the decoder's own scale nearest above 1920 pixels (n/8 of the size: 2000x1500),
// the smooth scale to 1920x1440 (Qt's: TurboJPEG has no resizer, and the output must be the same),
// the encode at the same quality (accurate DCT, 4:2:0), the smooth scale to 512 pixels and its
// encode. Qt spreads a large smooth scale over its global pool from either thread, so both use
// the same threads. Both must give the same bytes. Prints photos per second for both and
// `upload_compression ratio=R`, our time per photo over the floor's (best of many rounds,
// alternated so that a busy machine slows both alike).

#include "core/Allocator.h"
#include "BenchPhoto.h"
#include "services/StorageService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <turbojpeg.h>

#include <algorithm>
#include <functional>
#include <memory>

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

// The floor: the whole job written plainly against TurboJPEG.
class Piso
{
public:
    Piso()
        : m_dec(tjInitDecompress())
        , m_enc(tjInitCompress())
    {
    }
    ~Piso()
    {
        tjDestroy(m_dec);
        tjDestroy(m_enc);
    }

    void comprimir(const QString &arquivo, QByteArray *foto, QByteArray *thumb)
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("the floor could not read the photo");
        const QByteArray jpeg = f.readAll();
        const auto *dados = reinterpret_cast<const unsigned char *>(jpeg.constData());
        int w = 0, h = 0, amostragem = 0, cores = 0;
        if (tjDecompressHeader3(m_dec, dados, jpeg.size(), &w, &h, &amostragem, &cores) != 0)
            qFatal("the floor could not read the header: %s", tjGetErrorStr2(m_dec));
        // The smallest of the decoder's scales that still covers 1920x1440.
        int n = 0;
        const tjscalingfactor *fatores = tjGetScalingFactors(&n);
        tjscalingfactor escolhido{1, 1};
        for (int i = 0; i < n; ++i) {
            const tjscalingfactor f = fatores[i];
            if (f.num <= f.denom && TJSCALED(w, f) >= 1920 && TJSCALED(h, f) >= 1440
                && TJSCALED(w, f) < TJSCALED(w, escolhido))
                escolhido = f;
        }
        const int sw = TJSCALED(w, escolhido);
        const int sh = TJSCALED(h, escolhido);
        const auto pixels = std::make_unique_for_overwrite<unsigned char[]>(size_t(sw) * sh * 4);
        if (tjDecompress2(m_dec, dados, jpeg.size(), pixels.get(), sw, sw * 4, sh, TJPF_BGRX, 0) != 0)
            qFatal("the floor could not decode: %s", tjGetErrorStr2(m_dec));
        const QImage decodificada(pixels.get(), sw, sh, sw * 4, QImage::Format_RGB32);
        const QImage grande = decodificada.scaled(1920, 1440, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        *foto = codificar(grande);
        *thumb = codificar(grande.scaled(512, 384, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

private:
    QByteArray codificar(const QImage &imagem)
    {
        unsigned char *saida = nullptr;
        unsigned long tamanho = 0;
        if (tjCompress2(m_enc, imagem.constBits(), imagem.width(), int(imagem.bytesPerLine()), imagem.height(), TJPF_BGRX,
                        &saida, &tamanho, TJSAMP_420, StorageService::QualidadeJpeg, TJFLAG_ACCURATEDCT)
            != 0)
            qFatal("the floor could not encode: %s", tjGetErrorStr2(m_enc));
        QByteArray bytes(reinterpret_cast<const char *>(saida), qsizetype(tamanho));
        tjFree(saida);
        return bytes;
    }

    tjhandle m_dec;
    tjhandle m_enc;
};

} // namespace

int main(int argc, char **argv)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the floor reads RGB32 as BGRX");
    // The application's allocator set-up, which the floor (in this process) shares.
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
    FotoPreparada nossaFoto;
    const auto nossa = [&] {
        nossaFoto = QCoro::waitFor(service.prepararFoto(arquivo, TipoUpload::rdo));
        if (nossaFoto.original.tamanho != QSize(1920, 1440) || nossaFoto.thumb.tamanho != QSize(512, 384))
            qFatal("unexpected compression result");
    };
    Piso piso;
    QByteArray pisoFoto;
    QByteArray pisoThumb;
    const auto base = [&] { piso.comprimir(arquivo, &pisoFoto, &pisoThumb); };

    // Warm up both (plugin and library loading, caches), and check that they did the same work.
    nossa();
    base();
    if (nossaFoto.original.bytes != pisoFoto || nossaFoto.thumb.bytes != pisoThumb)
        qFatal("the floor does not produce the same bytes");
    out << "upload_compression output: byte-identical to the floor (picture " << pisoFoto.size() / 1024
        << " KiB, thumbnail " << pisoThumb.size() / 1024 << " KiB)" << Qt::endl;

    double msNossa = 1e18;
    double msBase = 1e18;
    for (int volta = 0; volta < 6; ++volta) {
        msBase = std::min(msBase, melhorPorFoto(2, 4, base));
        msNossa = std::min(msNossa, melhorPorFoto(2, 4, nossa));
    }

    out << "upload_compression ours: " << QString::number(1000.0 / msNossa, 'f', 2) << " photos/s ("
        << QString::number(msNossa, 'f', 1) << " ms per photo)" << Qt::endl;
    out << "upload_compression floor: " << QString::number(1000.0 / msBase, 'f', 2) << " photos/s ("
        << QString::number(msBase, 'f', 1) << " ms per photo, TurboJPEG on the calling thread)" << Qt::endl;
    out << "upload_compression ratio=" << QString::number(msNossa / msBase, 'f', 3) << Qt::endl;
    return 0;
}
