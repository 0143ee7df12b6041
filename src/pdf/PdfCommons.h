#pragma once
// The shared report frame: the fonts every document draws with (shipped with the program, the
// Courier family when they cannot be loaded), the signed-in user's identity (logo, footer,
// names) read through the host's profile, the images documents place (read once and kept for the run,
// per account), the page header built from them, and the last step of every document: saving
// through the program's save step (PdfHost::salvarEAbrir) with the document's way of reporting
// a failure.

#include "pdf/PdfDocument.h"
#include "pdf/PdfHost.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class AppLocalizations;

// The signed-in user's identity as a document's header and footer show it.
struct IdentidadePdf
{
    // `logo_empresa_url`; empty without the user's document.
    QString logoUrl = {};
    QString textoRodape = {};
    QString nomeGestor = {};
    QString nomeEmpresa = {};
    QString telefone = {};
    QString email = {};
};

class PdfCommons
{
public:
    // How a failed save reaches the document's message (each document names its own).
    enum class ModoErro {
        Generico,   // "Erro ao salvar arquivo: " + the failure's text
        Simples,    // a file refused: the file-in-use text; else the failure's own text
        Embrulhado, // a file refused: "Erro ao salvar arquivo: " + the file-in-use text; else as Generico
    };

    // A photo or logo larger than this is not read from a local path.
    static constexpr qint64 TamanhoMaximoLocal = 32 * 1024 * 1024;
    // The images kept for the run, in bytes; the least recently used leave first.
    static constexpr qint64 TamanhoMaximoCache = 64 * 1024 * 1024;

    // The three fonts, loaded from the program's files once; the Courier family when they cannot
    // be (the failure is logged once and not retried).
    static QFont fontRegular(qreal tamanho);
    static QFont fontBold(qreal tamanho);
    static QFont fontItalic(qreal tamanho);

    // For the signed-in user, from usuarios/{uid}: the logo (`logo_empresa_url`), the footer text
    // (the first stored of `config.texto_rodape` and `texto_rodape`; when that is missing or empty
    // the company `empresa`, else the user's `nome`, else "Gerado via App Tervalis"), the
    // manager's name (`nome`, else "Gestor Responsável"), the company, phone and e-mail. Empty
    // without a signed-in user or when the document is missing or cannot be read (an empty
    // company block and the fixed footer text).
    static QCoro::Task<IdentidadePdf> getDadosUsuarioAtual(PdfHost host);

    // The bytes at an address: a file of the file store through the store (which checks the
    // reader's access on every run), a local path only when the host allows it and it is a regular
    // file of at most TamanhoMaximoLocal. None for an empty address or on any failure (logged);
    // what was read is kept for the run, per account, and failures are tried again next time.
    static QCoro::Task<std::optional<QByteArray>> downloadBytes(PdfHost host, QString endereco);
    // The image at an address (turned by its orientation tag); none when it cannot be read.
    static QCoro::Task<QImage> carregarImagemRede(PdfHost host, QString endereco);
    // The size of the image in the bytes as shown (turned by its orientation tag), read from its
    // header alone; invalid when the bytes hold no image.
    static QSize tamanhoExibido(const QByteArray &bytes);
    // The image in the bytes, upright, decoded at no more than `tamanho` (its proportions kept):
    // a JPEG straight at about that size by the decoder's own scaling. Null when undecodable.
    static QImage decodificarAte(const QByteArray &bytes, QSize tamanho);
    // The company's logo, else the program's own logo; none only when neither loads.
    static QCoro::Task<QImage> carregarLogoSegura(PdfHost host, QString endereco);
    // The program's own logo.
    static QImage logoDoAplicativo();

    // The page header from the user's identity (getDadosUsuarioAtual): the badge, headline and
    // subtitle given, the company line (the company, else the manager), the manager line beside a
    // company, the contacts (phone and e-mail) and the footer text.
    static PdfDocument::Cabecalho cabecalho(const IdentidadePdf &dados, const QString &badge, const QString &manchete,
                                            const QString &subtitulo);
    // The same, reading the identity and loading the company's logo (else the program's).
    static QCoro::Task<PdfDocument::Cabecalho> cabecalho(PdfHost host, QString badge, QString manchete,
                                                        QString subtitulo = {});

    // Saves the bytes through the host under the proposed name (characters a file name cannot
    // hold become "_"), in a save dialog of the given title: whether a file was written. A
    // failure is thrown again as the text of the document's mode.
    static QCoro::Task<bool> salvar(PdfHost host, QByteArray bytes, QString nomeSugerido, ModoErro modo,
                                    AppLocalizations t, QString titulo = QStringLiteral("Salvar PDF"));
    // The proposed name with < > : / \ | ? * and the double quote as "_".
    static QString nomeSeguro(const QString &nome);
    // The text a failed save shows in a mode (the failure, the proposed name).
    static QString textoDaFalha(ModoErro modo, const std::exception &falha, const QString &nomeSugerido,
                                const AppLocalizations &t);

    // Forgets the images kept for the run (tests).
    static void limparCaches();
};

} // namespace vindral
