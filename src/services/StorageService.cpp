#include "services/StorageService.h"

#include "core/Clock.h"
#include "services/JpegCodec.h"
#include "services/PictureDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <stdexcept>

namespace vindral {

Q_LOGGING_CATEGORY(lcStorage, "vindral.storage")

namespace {

constexpr int LarguraThumb = 512;

Q_GLOBAL_STATIC(QThreadPool, poolDeCompressao)

void logFalhaCompressao(const QString &erro)
{
    qCWarning(lcStorage).noquote() << QStringLiteral("⚠️ Erro na otimização (windows): ") + erro;
}

const QString &falhaCompressao()
{
    static const QString texto = QStringLiteral("Falha na compressão Windows");
    return texto;
}

// Height of a picture of `tamanho` scaled to `largura` wide, keeping its aspect ratio.
QSize reduzidoPara(QSize tamanho, int largura)
{
    const int altura = qMax(1, qRound(double(tamanho.height()) * largura / tamanho.width()));
    return {largura, altura};
}

// Decodes a picture upright (EXIF orientation applied), one wider than `largura` reduced to that
// width keeping its aspect ratio, through the one picture decoder (a JPEG straight at about the
// reduced size). `emPe` receives the upright size of the full picture. Null when undecodable.
QImage decodificar(const QByteArray &bytes, int largura, QSize *emPe)
{
    PictureDecoder::Result r = PictureDecoder::decode(bytes, [largura](QSize cheio) {
        return cheio.width() <= largura ? QSize() : reduzidoPara(cheio, largura);
    });
    if (!r) {
        qCDebug(lcStorage).noquote() << "imagem não decodificada:" << r.error;
        return {};
    }
    *emPe = r.fullSize;
    return std::move(r.image);
}

ImagemPreparada comoEscolhida(const QByteArray &bytes, const QString &extensao)
{
    return {bytes, extensao.isEmpty() ? QStringLiteral("jpg") : extensao.toLower(), false, {}};
}

ImagemPreparada comoJpeg(QByteArray bytes, QSize tamanho)
{
    return {std::move(bytes), QStringLiteral("jpg"), true, tamanho};
}

struct Leitura
{
    QByteArray bytes;
    QString erro;
};

Leitura lerArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {{}, arquivo.errorString()};
    Leitura leitura{arquivo.readAll(), {}};
    if (arquivo.error() != QFileDevice::NoError)
        leitura.erro = arquivo.errorString();
    return leitura;
}

// "win_" + milliseconds + ".jpg"; the picture and its thumbnail can be compressed within the
// same millisecond, so a name already taken gets a counter instead of overwriting the other file.
QString gravarTemporario(const QString &pasta, qint64 ms, const QByteArray &bytes, QString *erro)
{
    QDir().mkpath(pasta);
    const QDir dir(pasta);
    for (int n = 0;; ++n) {
        const QString nome = n == 0 ? QStringLiteral("win_%1.jpg").arg(ms) : QStringLiteral("win_%1_%2.jpg").arg(ms).arg(n);
        QFile arquivo(dir.filePath(nome));
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (arquivo.exists() && n < 1000)
                continue;
            *erro = arquivo.errorString();
            return {};
        }
        if (arquivo.write(bytes) != bytes.size() || !arquivo.flush()) {
            *erro = arquivo.errorString();
            arquivo.remove();
            return {};
        }
        return arquivo.fileName();
    }
}

} // namespace

StorageService::StorageService(QString tempDir)
    : StorageService(std::move(tempDir), Clock::system())
{
}

StorageService::StorageService(QString tempDir, Clock &clock, QThreadPool *pool)
    : m_tempDir(std::move(tempDir))
    , m_clock(clock)
    , m_pool(pool ? pool : poolDeCompressao())
{
}

std::optional<int> StorageService::larguraAlvo(TipoUpload tipo)
{
    switch (tipo) {
    case TipoUpload::perfil:
        return LarguraThumb;
    case TipoUpload::capaObra:
        return 1024;
    case TipoUpload::feed:
        return 1080;
    case TipoUpload::rdo:
        return 1920;
    case TipoUpload::documento:
        break;
    }
    return std::nullopt;
}

std::optional<QByteArray> StorageService::comprimir(const QByteArray &bytes, int largura, int qualidade)
{
    QSize cheio;
    const QImage imagem = decodificar(bytes, largura, &cheio);
    if (imagem.isNull())
        return std::nullopt;
    QByteArray codificada = jpeg::encode(imagem, qualidade);
    if (codificada.isEmpty())
        return std::nullopt;
    return codificada;
}

FotoPreparada StorageService::prepararBytes(const QByteArray &bytes, const QString &extensao, TipoUpload tipo)
{
    const ImagemPreparada escolhida = comoEscolhida(bytes, extensao);
    if (bytes.size() < LimiarCompressao) {
        // A small file goes as picked; its thumbnail is still a thumbnail (a flat picture of
        // thousands of pixels can weigh less than the threshold).
        FotoPreparada foto{escolhida, escolhida};
        QSize cheio;
        const QImage menor = decodificar(bytes, LarguraThumb, &cheio);
        if (!menor.isNull() && cheio.width() > LarguraThumb) {
            QByteArray codificada = jpeg::encode(menor, QualidadeJpeg);
            if (!codificada.isEmpty())
                foto.thumb = comoJpeg(std::move(codificada), menor.size());
        }
        return foto;
    }

    // One decode serves both: at the picture's width, or at the thumbnail's for `documento`.
    const std::optional<int> largura = larguraAlvo(tipo);
    QSize cheio;
    const QImage imagem = decodificar(bytes, largura.value_or(LarguraThumb), &cheio);

    FotoPreparada foto{escolhida, escolhida};
    if (largura) {
        QByteArray codificada = imagem.isNull() ? QByteArray() : jpeg::encode(imagem, QualidadeJpeg);
        if (codificada.isEmpty())
            logFalhaCompressao(falhaCompressao());
        else
            foto.original = comoJpeg(std::move(codificada), imagem.size());
    }
    if (tipo == TipoUpload::perfil) {
        // Same profile, same bytes: the thumbnail is the picture.
        foto.thumb = foto.original;
        if (!foto.thumb.comprimida)
            logFalhaCompressao(falhaCompressao());
        return foto;
    }
    QImage menor;
    if (!imagem.isNull()) {
        menor = cheio.width() > LarguraThumb
            ? imagem.scaled(reduzidoPara(cheio, LarguraThumb), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            : imagem;
    }
    QByteArray codificada = menor.isNull() ? QByteArray() : jpeg::encode(menor, QualidadeJpeg);
    if (codificada.isEmpty())
        logFalhaCompressao(falhaCompressao());
    else
        foto.thumb = comoJpeg(std::move(codificada), menor.size());
    return foto;
}

QCoro::Task<QString> StorageService::otimizarImagem(QString arquivo, TipoUpload tipo) const
{
    const std::optional<int> largura = larguraAlvo(tipo);
    if (!largura)
        co_return arquivo;
    const QFileInfo info(arquivo);
    if (info.size() < LimiarCompressao)
        co_return arquivo;

    struct Resultado
    {
        QString caminho;
        QString erro;
    };
    const qint64 ms = m_clock.now().toMSecsSinceEpoch();
    const QString pasta = m_tempDir;
    const QString origem = info.absoluteFilePath();
    const int w = *largura;
    // The future is a named variable: g++ 12 destroys temporaries inside a co_await expression
    // twice (a lambda with captures is one).
    QFuture<Resultado> trabalho = QtConcurrent::run(m_pool, [origem, pasta, ms, w]() -> Resultado {
        const Leitura leitura = lerArquivo(origem);
        if (!leitura.erro.isEmpty())
            return {{}, leitura.erro};
        const std::optional<QByteArray> jpeg = comprimir(leitura.bytes, w, QualidadeJpeg);
        if (!jpeg)
            return {{}, falhaCompressao()};
        Resultado gravado;
        gravado.caminho = gravarTemporario(pasta, ms, *jpeg, &gravado.erro);
        return gravado;
    });
    const Resultado r = co_await trabalho;
    if (r.caminho.isEmpty()) {
        logFalhaCompressao(r.erro);
        co_return arquivo;
    }
    co_return r.caminho;
}

QFuture<PreparoDeFoto> StorageService::iniciarPreparo(const QString &arquivo, TipoUpload tipo) const
{
    const QFileInfo info(arquivo);
    const QString caminho = info.absoluteFilePath();
    const QString extensao = info.suffix();
    return QtConcurrent::run(m_pool, [caminho, extensao, tipo]() -> PreparoDeFoto {
        const Leitura leitura = lerArquivo(caminho);
        if (!leitura.erro.isEmpty())
            return {{}, leitura.erro};
        return {prepararBytes(leitura.bytes, extensao, tipo), {}};
    });
}

FotoPreparada StorageService::resultado(PreparoDeFoto preparo)
{
    if (!preparo.erro.isEmpty())
        throw std::runtime_error(preparo.erro.toStdString());
    return std::move(preparo.foto);
}

QCoro::Task<FotoPreparada> StorageService::prepararFoto(QString arquivo, TipoUpload tipo) const
{
    // A named future: see otimizarImagem.
    QFuture<PreparoDeFoto> trabalho = iniciarPreparo(arquivo, tipo);
    PreparoDeFoto r = co_await trabalho;
    co_return resultado(std::move(r));
}

} // namespace vindral
