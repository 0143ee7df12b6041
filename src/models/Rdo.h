#pragma once
// Rdo: a daily site report, the document obras/{obraId}/diarios/{rdoId}. Every writer builds a
// key-value map and every reader reads keys with its own defaults; this class names the keys and
// the stored values, and builds the pieces the writers share: the photo references, the cover
// address, the signature kind and the storage folders.
//
// Photo references (elements of `fotos`):
//   uploaded  {url_original, url_thumb, size_bytes, data_upload (timestamp)}
//   pending   {caminho_local, status_upload "pendente", data_criacao (local ISO-8601 text)}
//   older     a plain address text, or a map with only `url`.
// A pending reference names a copy kept in this installation's data folder; the pending-report
// sync stores the file later and replaces the reference with an uploaded one.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace vindral {

class Rdo
{
public:
    static inline const QString Subcolecao = QStringLiteral("diarios");

    struct Chave
    {
        static inline const QString data = QStringLiteral("data");
        static inline const QString clima = QStringLiteral("clima");
        static inline const QString equipePresente = QStringLiteral("equipe_presente");
        static inline const QString maoObra = QStringLiteral("mao_obra");
        static inline const QString atividades = QStringLiteral("atividades");
        static inline const QString observacoes = QStringLiteral("observacoes");
        static inline const QString assinaturaTipo = QStringLiteral("assinatura_tipo");
        static inline const QString assinaturaNome = QStringLiteral("assinatura_nome");
        static inline const QString assinaturaUrl = QStringLiteral("assinatura_url");
        static inline const QString autor = QStringLiteral("autor");
        static inline const QString statusSincronizacao = QStringLiteral("status_sincronizacao");
        static inline const QString fotos = QStringLiteral("fotos");
        static inline const QString fotoUrl = QStringLiteral("foto_url");
        static inline const QString dataCriacao = QStringLiteral("data_criacao");
        // Photo references.
        static inline const QString urlOriginal = QStringLiteral("url_original");
        static inline const QString urlThumb = QStringLiteral("url_thumb");
        static inline const QString url = QStringLiteral("url");
        static inline const QString sizeBytes = QStringLiteral("size_bytes");
        static inline const QString dataUpload = QStringLiteral("data_upload");
        static inline const QString caminhoLocal = QStringLiteral("caminho_local");
        static inline const QString statusUpload = QStringLiteral("status_upload");
    };

    static inline const QString Sincronizado = QStringLiteral("sincronizado");
    static inline const QString Pendente = QStringLiteral("pendente");
    static inline const QString AutorProfissional = QStringLiteral("Profissional");

    // The five weather values a user chooses, in the selector's order; "Ensolarado" is the default.
    static const QStringList &valoresClima();
    static inline const QString ClimaPadrao = QStringLiteral("Ensolarado");

    // Signature kinds: 0 typed name "DIGITAL", 1 image file "UPLOAD", 2 drawing "DESENHO".
    enum TipoAssinatura { Digital = 0, Upload = 1, Desenho = 2 };
    static QString textoAssinatura(int tipo);
    // Anything but "UPLOAD" and "DESENHO" (a missing value too) is the typed name.
    static int tipoAssinaturaDe(const QVariant &stored);

    // "obras/{obraId}/diarios".
    static QString colecao(const QString &obraId);
    // "obras/{obraId}/rdos/{yyyy_MM_dd}".
    static QString pastaFotos(const QString &obraId, const QDate &dia);
    // "obras/{obraId}/assinaturas".
    static QString pastaAssinaturas(const QString &obraId);

    // The reference of a stored photo from the upload's answer; `size_bytes` 0 when it has none.
    static QVariantMap referenciaEnviada(const QVariantMap &upload, const QDateTime &agora);
    // The reference of a photo kept on this installation.
    static QVariantMap referenciaPendente(const QString &caminhoLocal, const QDateTime &agora);
    static bool ehPendente(const QVariant &referencia);

    // The cover of a photo list: the first element's thumbnail, else its full-size address; the
    // element itself when it is an address text; none for a pending first element or an empty list.
    static QVariant fotoUrlDe(const QVariantList &fotos);
    // An element's address for display: `url_thumb`, `url_original`, `url`, then `caminho_local`,
    // skipping blank texts and "null"; the element itself when it is a text.
    static QString enderecoDe(const QVariant &referencia);
};

} // namespace vindral
