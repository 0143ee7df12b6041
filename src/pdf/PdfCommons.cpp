#include "pdf/PdfCommons.h"

#include "domain/conta/PerfilUsuario.h"
#include "l10n/AppLocalizations.h"
#include "pdf/PdfText.h"
#include "services/ErrorMessage.h"
#include "services/PictureDecoder.h"

#include <QCache>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>

#include <mutex>

namespace vindral {

Q_LOGGING_CATEGORY(lcPdfDados, "vindral.pdf")

namespace {

QString ouPadrao(const QString &valor, const QString &padrao)
{
    return valor.isEmpty() ? padrao : valor;
}

struct Familias
{
    QString regular = QStringLiteral("Courier");
    QString negrito = QStringLiteral("Courier");
    QString italico = QStringLiteral("Courier");
};

// The family of a shipped font file, or empty when it does not load.
QString carregarFonte(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(arquivo, f.errorString()).toStdString());
    const int id = QFontDatabase::addApplicationFontFromData(f.readAll());
    const QStringList familias = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || familias.isEmpty())
        throw std::runtime_error(QStringLiteral("%1: fonte inválida").arg(arquivo).toStdString());
    return familias.first();
}

const Familias &familias()
{
    static Familias f;
    static std::once_flag uma;
    std::call_once(uma, [] {
        try {
            Familias lidas;
            lidas.regular = carregarFonte(QStringLiteral(":/Vindral/assets/fonts/Inter-Regular.ttf"));
            lidas.negrito = carregarFonte(QStringLiteral(":/Vindral/assets/fonts/Inter-Bold.ttf"));
            lidas.italico = carregarFonte(QStringLiteral(":/Vindral/assets/fonts/Inter-Italic.ttf"));
            f = lidas;
        } catch (const std::exception &e) {
            qCWarning(lcPdfDados).noquote() << QStringLiteral("⚠️ Erro ao carregar fontes locais do PDF: ")
                                                   + QString::fromUtf8(e.what());
        }
    });
    return f;
}

QFont fonte(const QString &familia, qreal tamanho, bool negrito, bool italico)
{
    // Each thread keeps the fonts it made, set for the PDF's 72 dots per inch: a text laid out for
    // the PDF then shares the font's resolved engines instead of resolving the family chain again.
    // (A font's resolved state is not shared between threads: the batch export draws in several.)
    thread_local QHash<QString, QFont> feitas;
    thread_local const QImage dispositivo = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(72 / 0.0254));
        i.setDotsPerMeterY(qRound(72 / 0.0254));
        return i;
    }();
    const QString chave = familia + QLatin1Char('\n') + QString::number(tamanho) + QLatin1Char(negrito ? 'b' : '-')
                          + QLatin1Char(italico ? 'i' : '-');
    if (const auto it = feitas.constFind(chave); it != feitas.constEnd())
        return *it;
    // The frame's family, then the families of the scripts and symbols it lacks.
    QFont f;
    f.setFamilies(QStringList{familia} + PdfText::fallbackFamilies());
    f.setPointSizeF(tamanho);
    f.setBold(negrito);
    f.setItalic(italico);
    // No shaping where the text needs none (PdfText decides per text): the font's contextual
    // alternates (a hyphen or plus between figures) are glyphs without a character of their own,
    // which a PDF reader then cannot extract.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferMatch | QFont::PreferNoShaping));
    const QFont pronta(f, &dispositivo);
    feitas.insert(chave, pronta);
    return pronta;
}

// The images read in this run, per account and address. Documents are built on the interface
// thread, but the batch export draws in workers: the lock keeps the map whole.
QCache<QString, QByteArray> &cacheDeImagens()
{
    static QCache<QString, QByteArray> cache(PdfCommons::TamanhoMaximoCache);
    return cache;
}

QMutex &travaDoCache()
{
    static QMutex m;
    return m;
}

QString chaveDoCache(const PdfHost &host, const QString &endereco)
{
    return host.uid() + QLatin1Char('\n') + endereco;
}

QImage decodificar(const QByteArray &bytes)
{
    PictureDecoder::Result r = PictureDecoder::decode(bytes);
    if (!r)
        qCWarning(lcPdfDados).noquote() << QStringLiteral("⚠️ Imagem do PDF recusada: ") + r.error;
    return std::move(r.image);
}

} // namespace

QFont PdfCommons::fontRegular(qreal tamanho)
{
    return fonte(familias().regular, tamanho, false, false);
}

QFont PdfCommons::fontBold(qreal tamanho)
{
    return fonte(familias().negrito, tamanho, true, false);
}

QFont PdfCommons::fontItalic(qreal tamanho)
{
    return fonte(familias().italico, tamanho, false, true);
}

QCoro::Task<IdentidadePdf> PdfCommons::getDadosUsuarioAtual(PdfHost host)
{
    const QString uid = host.uid();
    if (uid.isEmpty() || !host.perfil)
        co_return IdentidadePdf();
    // Without the user's document (or when it cannot be read): no logo and nothing else, so the
    // header's company block stays empty and the footer shows the fixed text.
    IdentidadePdf dados;
    try {
        auto leitura = host.perfil(uid);
        const std::optional<PerfilUsuario> perfil = co_await leitura;
        if (!perfil)
            co_return dados;
        const PerfilUsuario &p = *perfil;
        dados.logoUrl = p.logoEmpresaUrl();
        dados.textoRodape = ouPadrao(p.textoRodapeDosRelatorios(),
                                     ouPadrao(p.empresa(), ouPadrao(p.nome(), QStringLiteral("Gerado via App Tervalis"))));
        dados.nomeGestor = ouPadrao(p.nome(), QStringLiteral("Gestor Responsável"));
        dados.nomeEmpresa = p.empresa();
        dados.telefone = p.telefone();
        dados.email = p.email();
    } catch (const std::exception &e) {
        qCWarning(lcPdfDados).noquote() << QStringLiteral("Erro ao buscar dados usuário PDF: ") + errorMessage(e);
    }
    co_return dados;
}

QCoro::Task<std::optional<QByteArray>> PdfCommons::downloadBytes(PdfHost host, QString endereco)
{
    if (endereco.isEmpty())
        co_return std::nullopt;
    const QString chave = chaveDoCache(host, endereco);
    {
        QMutexLocker trava(&travaDoCache());
        if (const QByteArray *b = cacheDeImagens().object(chave))
            co_return *b;
    }
    try {
        QByteArray bytes;
        if (endereco.startsWith(QLatin1String("http"))) {
            // Only files of our own store, read with the reader's rights: never any other host.
            if (!host.lerArquivo)
                co_return std::nullopt;
            auto leitura = host.lerArquivo(endereco);
            bytes = co_await leitura;
        } else {
            // A path written into a shared document names a file on this machine only when it is
            // one of ours: the host says which folders those are.
            if (!host.caminhoLocalPermitido || !host.caminhoLocalPermitido(endereco))
                co_return std::nullopt;
            const QFileInfo info(endereco);
            if (!info.exists() || !info.isFile() || info.isSymLink())
                co_return std::nullopt;
            if (info.size() > TamanhoMaximoLocal)
                throw std::runtime_error("arquivo grande demais");
            QFile f(endereco);
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error(f.errorString().toStdString());
            bytes = PictureDecoder::readUpTo(f, TamanhoMaximoLocal + 1);
            if (bytes.size() > TamanhoMaximoLocal)
                throw std::runtime_error("arquivo grande demais");
        }
        QMutexLocker trava(&travaDoCache());
        cacheDeImagens().insert(chave, new QByteArray(bytes), std::max<qsizetype>(1, bytes.size()));
        co_return bytes;
    } catch (const std::exception &e) {
        qCWarning(lcPdfDados).noquote() << QStringLiteral("⚠️ Falha ao ler/baixar imagem para o PDF: ") + errorMessage(e);
    }
    co_return std::nullopt;
}

QCoro::Task<QImage> PdfCommons::carregarImagemRede(PdfHost host, QString endereco)
{
    if (endereco.isEmpty())
        co_return QImage();
    auto leitura = downloadBytes(host, endereco);
    const std::optional<QByteArray> bytes = co_await leitura;
    co_return bytes ? decodificar(*bytes) : QImage();
}

QSize PdfCommons::tamanhoExibido(const QByteArray &bytes)
{
    return PictureDecoder::uprightSize(bytes);
}

QImage PdfCommons::decodificarAte(const QByteArray &bytes, QSize tamanho)
{
    const int lado = std::max(tamanho.width(), tamanho.height());
    PictureDecoder::Result r = PictureDecoder::decode(bytes, QSize(lado, lado));
    if (!r)
        qCWarning(lcPdfDados).noquote() << QStringLiteral("⚠️ Imagem do PDF recusada: ") + r.error;
    return std::move(r.image);
}

QImage PdfCommons::logoDoAplicativo()
{
    static const QImage logo = PictureDecoder::decodeFile(QStringLiteral(":/Vindral/assets/images/logo_transparente.png")).image;
    return logo;
}

QCoro::Task<QImage> PdfCommons::carregarLogoSegura(PdfHost host, QString endereco)
{
    if (!endereco.isEmpty()) {
        auto leitura = carregarImagemRede(host, endereco);
        const QImage logo = co_await leitura;
        if (!logo.isNull())
            co_return logo;
    }
    co_return logoDoAplicativo();
}

PdfDocument::Cabecalho PdfCommons::cabecalho(const IdentidadePdf &dados, const QString &badge, const QString &manchete,
                                             const QString &subtitulo)
{
    PdfDocument::Cabecalho c;
    c.titulo = badge;
    c.manchete = manchete;
    c.subtitulo = subtitulo;
    c.empresa = ouPadrao(dados.nomeEmpresa, dados.nomeGestor);
    if (!dados.nomeEmpresa.isEmpty())
        c.gestor = dados.nomeGestor;
    QStringList contatos;
    for (const QString &v : {dados.telefone, dados.email}) {
        if (!v.isEmpty())
            contatos << v;
    }
    c.contatos = contatos.join(QStringLiteral(" | "));
    c.rodape = dados.textoRodape;
    return c;
}

QCoro::Task<PdfDocument::Cabecalho> PdfCommons::cabecalho(PdfHost host, QString badge, QString manchete,
                                                          QString subtitulo)
{
    auto leitura = getDadosUsuarioAtual(host);
    const IdentidadePdf dados = co_await leitura;
    PdfDocument::Cabecalho c = cabecalho(dados, badge, manchete, subtitulo);
    auto logo = carregarLogoSegura(host, dados.logoUrl);
    c.logo = co_await logo;
    co_return c;
}

QString PdfCommons::nomeSeguro(const QString &nome)
{
    QString n = nome;
    n.replace(QRegularExpression(QStringLiteral("[<>:/\\\\|?*\"]")), QStringLiteral("_"));
    return n;
}

QString PdfCommons::textoDaFalha(ModoErro modo, const std::exception &falha, const QString &nomeSugerido,
                                 const AppLocalizations &t)
{
    const bool arquivo = dynamic_cast<const PdfFalhaDeArquivo *>(&falha) != nullptr;
    const QString texto = errorMessage(falha);
    switch (modo) {
    case ModoErro::Simples:
        if (arquivo)
            return t.pdfErrFileOpen(nomeSugerido);
        return QString(texto).remove(QStringLiteral("Exception:")).trimmed();
    case ModoErro::Embrulhado:
        if (arquivo)
            return t.pdfErrSaveFileGeneric(t.pdfErrFileOpen(nomeSugerido));
        return t.pdfErrSaveFileGeneric(texto);
    case ModoErro::Generico:
        break;
    }
    return t.pdfErrSaveFileGeneric(texto);
}

QCoro::Task<bool> PdfCommons::salvar(PdfHost host, QByteArray bytes, QString nomeSugerido, ModoErro modo,
                                     AppLocalizations t, QString titulo)
{
    if (!host.salvarEAbrir)
        co_return false;
    const QString nome = nomeSeguro(nomeSugerido);
    QString falha;
    try {
        auto salvamento = host.salvarEAbrir(std::move(bytes), nome, titulo);
        co_return co_await salvamento;
    } catch (const std::exception &e) {
        falha = textoDaFalha(modo, e, nome, t);
    }
    throw std::runtime_error(falha.toStdString());
}

void PdfCommons::limparCaches()
{
    QMutexLocker trava(&travaDoCache());
    cacheDeImagens().clear();
}

} // namespace vindral
