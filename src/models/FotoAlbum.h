#pragma once
// The album photo (`FotoAlbum`, a document of a project's sub-collection `album`) and the photo
// entries the galleries show: what each reader takes from an album document or a daily report's
// photo list, the month groups, and the album's size as the full-album order estimates and
// shows it.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace vindral {

namespace FotoAlbum {

struct Chave
{
    static inline const QString url = QStringLiteral("url");
    static inline const QString urlOriginal = QStringLiteral("url_original");
    static inline const QString sizeBytes = QStringLiteral("size_bytes");
    static inline const QString data = QStringLiteral("data");
    static inline const QString autor = QStringLiteral("autor");
    static inline const QString tipo = QStringLiteral("tipo");
};

// The keys of a photo entry, the same for album and report photos.
struct Entrada
{
    static inline const QString thumb = QStringLiteral("thumb");
    static inline const QString original = QStringLiteral("original");
    static inline const QString data = QStringLiteral("data");
    static inline const QString origem = QStringLiteral("origem");
    static inline const QString docId = QStringLiteral("docId");
    static inline const QString selecionavel = QStringLiteral("selecionavel");
    static inline const QString sizeBytes = QStringLiteral("size_bytes");
    static inline const QString url = QStringLiteral("url");
    // Added for the tiles: the entry's position in its list and its short date.
    static inline const QString indice = QStringLiteral("indice");
    static inline const QString dataCurta = QStringLiteral("dataCurta");
};

inline const QString TipoMarketing = QStringLiteral("marketing");
inline const QString AutorSemUsuario = QStringLiteral("Gestor");
inline const QString OrigemAlbum = QStringLiteral("Álbum");
inline const QString OrigemRdo = QStringLiteral("RDO");
constexpr int TamanhoPagina = 30;
// What the size estimate counts for a document without a numeric size.
constexpr qint64 TamanhoPresumido = 307200;

// "obras/{obraId}/album_mkt": where the upload service stores the album's photos.
QString pastaArmazenamento(const QString &obraId);

// The document the upload screen writes for one uploaded photo (`upload` is the upload service's
// answer); `autor` empty: "Gestor".
QVariantMap novoDocumento(const QVariantMap &upload, const QDateTime &agora, const QString &autor);

// The hub gallery's entry of an album document; none when its `data` is not a timestamp.
std::optional<QVariantMap> entradaHub(const QString &id, const QVariantMap &doc);
// The client feed's post of an album document: {thumb, original, data, legenda, docId}. The
// thumbnail is `url_thumb`, else `url`; the full size `url_original`, else `url` (each empty when
// none); the time `data_upload` when present, else `data`, `agora` when that is not a timestamp;
// the caption `descricao`, else `legenda`, else the text of `tags`.
QVariantMap entradaFeed(const QString &id, const QVariantMap &doc, const QDateTime &agora);
// The client gallery's entry: none without a `url` or with an empty one, or when `data` is not
// a timestamp.
std::optional<QVariantMap> entradaCliente(const QString &id, const QVariantMap &doc);

// The entries of a daily report's photos, in stored order: plain addresses and maps with
// `url_thumb` / `url_original` / `url`; anything else, a pending local photo and a photo without
// both addresses are skipped. `agora` dates the photos of a report whose `data` is not a
// timestamp.
QVariantList fotosDoRdo(const QString &rdoId, const QVariantMap &rdo, const QDateTime &agora);

// The month group's label: "MMMM 'de' yyyy" (or "MMMM yyyy" when `semDe`) in the locale, first
// letter upper-cased.
QString rotuloMes(const QDateTime &data, const QLocale &locale, bool semDe = false);

// The entries grouped by month in list order: each {rotulo, fotos}, every photo carrying its
// position in the whole list (`indice`) and its short date (`dataCurta`, in `formatoCurto`).
QVariantList agruparPorMes(const QVariantList &entradas, const QLocale &locale, bool semDe,
                           const QString &formatoCurto);

// The size estimate of the full-album order over the album's documents.
qint64 tamanhoEstimado(const QList<QVariantMap> &docs);

// "0 B", "500,0 B", "1,5 KB", "8,8 MB": the unit from the number of decimal digits, the value in
// powers of 1024, one decimal with a comma.
QString formatarBytes(qint64 n);

// The project's progress as the client gallery reads it: `progresso` as a number (missing or
// null: 0), a value above 1 taken as a percentage.
double progressoLiberacao(const QVariantMap &obra);
// "45,5": the progress times 100 with one decimal and a comma.
QString textoProgresso(const QVariantMap &obra);
// The release rule of the full-album download: at 100 % progress; from 70 % for the user whose
// entry in `membros` (same e-mail, exactly) is in its grace period, during its first 15 whole days.
// `email` empty: nobody is signed in.
bool downloadMassaLiberado(const QVariantMap &obra, const QString &email, const QDateTime &agora);
constexpr int DiasCarenciaDownload = 15;

} // namespace FotoAlbum
} // namespace vindral
