#pragma once
// Photo compression before upload: the compression profile of each use of a picture, the
// background worker that decodes, shrinks and re-encodes a picture as JPEG, and the picture plus
// thumbnail that the upload service stores. Decoding, resizing and encoding never run on the
// user-interface thread.

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class Clock;

// The use of a picture. The order of the values follows their compression width.
enum class TipoUpload { perfil, capaObra, feed, rdo, documento };

// One image ready for upload: re-encoded JPEG bytes, or the picked bytes unchanged.
struct ImagemPreparada
{
    QByteArray bytes;
    // "jpg" when re-encoded; otherwise the picked file's lower-case extension ("jpg" when none).
    QString extensao;
    bool comprimida = false;
    // Pixel size of a re-encoded image; invalid when the bytes are the picked ones.
    QSize tamanho;
};

// The picture (compressed for its use) and its thumbnail (compressed as `perfil`).
struct FotoPreparada
{
    ImagemPreparada original;
    ImagemPreparada thumb;
    // What the upload reports as "size_bytes": picture plus thumbnail.
    qint64 sizeBytes() const { return original.bytes.size() + thumb.bytes.size(); }
};

// The outcome of a preparation started ahead (StorageService::iniciarPreparo): the picture and
// thumbnail, or why the file could not be read.
struct PreparoDeFoto
{
    FotoPreparada foto;
    QString erro;
};

// Stateless compression service; one shared instance per application.
class StorageService
{
public:
    // Files of this many bytes or more are compressed; smaller files are used as picked.
    static constexpr qint64 LimiarCompressao = 307200;
    static constexpr int QualidadeJpeg = 85;

    // Compressed copies go to tempDir. The work runs on `pool`, by default a pool of its own:
    // Qt spreads large image scaling over its global pool, but not from a thread of that pool.
    // On the real clock.
    explicit StorageService(QString tempDir);
    StorageService(QString tempDir, Clock &clock, QThreadPool *pool = nullptr);

    // Target width of a use; none for `documento`, which is never compressed.
    static std::optional<int> larguraAlvo(TipoUpload tipo);

    // The background worker: decodes the bytes (JPEG or PNG through PictureDecoder, turned
    // upright by their EXIF orientation), shrinks a picture wider than `largura` to that width
    // keeping its aspect ratio and encodes it as JPEG at `qualidade`. None when the bytes cannot
    // be decoded.
    static std::optional<QByteArray> comprimir(const QByteArray &bytes, int largura, int qualidade);

    // The file to upload for one use: the picked file itself, or a compressed copy in the
    // temporary folder. Never fails: a picture that cannot be compressed is returned as picked.
    QCoro::Task<QString> otimizarImagem(QString arquivo, TipoUpload tipo) const;

    // The picture for `tipo` and its thumbnail (the `perfil` profile) from one read and one
    // decode of the picked file: what otimizarImagem gives for `tipo` and for `perfil`, in memory.
    // The thumbnail is shrunk from the decoded picture. A picture that cannot be decoded is kept
    // as picked (and logged). Throws std::runtime_error when the file cannot be read.
    QCoro::Task<FotoPreparada> prepararFoto(QString arquivo, TipoUpload tipo) const;
    // The same work started on the pool without waiting for it; prepararFoto awaits one of these.
    QFuture<PreparoDeFoto> iniciarPreparo(const QString &arquivo, TipoUpload tipo) const;
    // The picture of a finished preparation; throws std::runtime_error for a file not read.
    static FotoPreparada resultado(PreparoDeFoto preparo);

    // The synchronous work of prepararFoto on bytes already read; `extensao` is the picked file's.
    static FotoPreparada prepararBytes(const QByteArray &bytes, const QString &extensao, TipoUpload tipo);

private:
    QString m_tempDir;
    Clock &m_clock;
    QThreadPool *m_pool;
};

} // namespace vindral
