#pragma once
// The album photo (`FotoAlbum`, a document of a project's sub-collection `album`) as a record, and
// the photo entries the galleries show: what each reader takes from an album photo or a daily
// report's photo list, the month groups, and the album's size as the full-album order estimates
// and shows it.

#include "domain/arquivos/FotoEnviada.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include "domain/RecordCodec.h"

#include <optional>

namespace vindral {

class Obra;
class Rdo;

// A photo as a gallery shows it (an album photo or a daily report's photo): its thumbnail, its
// full-size picture, when it was taken, where it comes from and whether the selection may take
// it; once grouped by month, its position in the whole list and its short date.
struct FotoGaleria
{
    Q_GADGET
    Q_PROPERTY(QString docId MEMBER docId)
    Q_PROPERTY(QString thumb MEMBER thumb)
    Q_PROPERTY(QString original MEMBER original)
    Q_PROPERTY(QDateTime data MEMBER data)
    Q_PROPERTY(QString origem MEMBER origem)
    Q_PROPERTY(bool selecionavel MEMBER selecionavel)
    Q_PROPERTY(int indice MEMBER indice)
    Q_PROPERTY(QString dataCurta MEMBER dataCurta)

public:
    QString docId;
    QString thumb;
    QString original;
    QDateTime data;
    QString origem;
    bool selecionavel = false;
    int indice = 0;
    QString dataCurta;

    bool operator==(const FotoGaleria &) const = default;
};

// One month of a gallery: its label and its photos, which the view reads from `modelo` (a list
// model of FotoGaleria set by the state that shows the groups).
struct GrupoMensal
{
    Q_GADGET
    Q_PROPERTY(QString rotulo MEMBER rotulo)
    Q_PROPERTY(QObject *fotos MEMBER modelo)

public:
    QString rotulo;
    QList<FotoGaleria> fotos;
    QObject *modelo = nullptr;
};

// A post of the client's feed.
struct PostFeed
{
    Q_GADGET
    Q_PROPERTY(QString docId MEMBER docId)
    Q_PROPERTY(QString thumb MEMBER thumb)
    Q_PROPERTY(QString original MEMBER original)
    Q_PROPERTY(QString legenda MEMBER legenda)
    Q_PROPERTY(QString dataTexto MEMBER dataTexto)

public:
    QString docId;
    QString thumb;
    QString original;
    QDateTime data;
    QString legenda;
    // `data` as the card shows it, set by the feed in the user's language.
    QString dataTexto;

    bool operator==(const PostFeed &) const = default;
};

struct FotoAlbum
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(std::optional<QString> url_original MEMBER urlOriginal)
    Q_PROPERTY(std::optional<qint64> size_bytes MEMBER sizeBytes)
    Q_PROPERTY(std::optional<QDateTime> data MEMBER data)
    Q_PROPERTY(QString autor MEMBER autor)
    Q_PROPERTY(QString tipo MEMBER tipo)
    // Keys of posts written elsewhere that the client's feed also reads.
    Q_PROPERTY(std::optional<QString> url_thumb MEMBER urlThumb)
    Q_PROPERTY(std::optional<QDateTime> data_upload MEMBER dataUpload)
    Q_PROPERTY(std::optional<QString> descricao MEMBER descricao)
    Q_PROPERTY(std::optional<QString> legenda MEMBER legenda)
    Q_CLASSINFO("url_original", "none-as-empty")
    Q_CLASSINFO("size_bytes", "none-as-empty")
    Q_CLASSINFO("url_thumb", "read-only")
    Q_CLASSINFO("data_upload", "read-only")
    Q_CLASSINFO("descricao", "read-only")
    Q_CLASSINFO("legenda", "read-only")

public:

    static inline const QString TipoMarketing = QStringLiteral("marketing");
    static inline const QString AutorSemUsuario = QStringLiteral("Gestor");
    static inline const QString OrigemAlbum = QStringLiteral("Álbum");
    static inline const QString OrigemRdo = QStringLiteral("RDO");
    static constexpr int TamanhoPagina = 30;
    // What the size estimate counts for a document without a numeric size.
    static constexpr qint64 TamanhoPresumido = 307200;
    static constexpr int DiasCarenciaDownload = 15;

    // ---- the record ----

    QString id;
    // The thumbnail's address (absent or null: empty).
    QString url;
    // The full-size picture's address; none when absent or null.
    std::optional<QString> urlOriginal;
    // The stored size, a whole number of bytes; none when not a number.
    std::optional<qint64> sizeBytes;
    // When it was uploaded; none when not a timestamp.
    std::optional<QDateTime> data;
    QString autor = AutorSemUsuario;
    QString tipo = TipoMarketing;
    // Read for the feed from posts that carry them (the upload writes none of these).
    std::optional<QString> urlThumb;
    // `data_upload` is present (even as null): the feed takes its time from it, not from `data`.
    bool temDataUpload = false;
    std::optional<QDateTime> dataUpload;
    std::optional<QString> descricao;
    std::optional<QString> legenda;
    // `tags` in its text form: a list joined by ", ", anything else as text.
    QString tags;

    // A stored photo (records::decode) with `tags` and whether `data_upload` is present.
    // records::encode writes the six keys of an upload: url, url_original, size_bytes, data,
    // autor, tipo.
    static FotoAlbum fromDocument(const QString &id, const docdb::Fields &dados);

    // The photo the upload screen records for one uploaded picture (`upload` is the upload
    // service's answer {url_original, url_thumb, size_bytes}); `autor` empty: "Gestor".
    static FotoAlbum doUpload(const FotoEnviada &upload, const QDateTime &agora, const QString &autor);

    // "obras/{obraId}/album_mkt": where the upload service stores the album's photos.
    static QString pastaArmazenamento(const QString &obraId);

    // ---- the galleries' entries ----

    // The hub gallery's entry; none when `data` is not a timestamp.
    static std::optional<FotoGaleria> entradaHub(const FotoAlbum &foto);

    // The client feed's post. The thumbnail is
    // `url_thumb`, else `url`; the full size `url_original`, else `url` (each empty when none);
    // the time `data_upload` when present, else `data`, `agora` when that is not a timestamp; the
    // caption `descricao`, else `legenda`, else the text of `tags`.
    static PostFeed entradaFeed(const FotoAlbum &foto, const QDateTime &agora);
    // The client gallery's entry: none without a `url` or with an empty one, or when `data` is
    // not a timestamp.
    static std::optional<FotoGaleria> entradaCliente(const FotoAlbum &foto);

    // The entries of a daily report's photos, in stored order: plain addresses and maps with
    // `url_thumb` / `url_original` / `url`; anything else, a pending local photo and a photo
    // without both addresses are skipped. `agora` dates the photos of a report whose `data` is
    // not a timestamp.
    static QList<FotoGaleria> fotosDoRdo(const Rdo &rdo, const QDateTime &agora);

    // The month group's label: "MMMM 'de' yyyy" (or "MMMM yyyy" when `semDe`) in the locale,
    // first letter upper-cased.
    static QString rotuloMes(const QDateTime &data, const QLocale &locale, bool semDe = false);

    // The entries grouped by month in list order, every photo carrying its position in the whole
    // list (`indice`) and its short date (`dataCurta`, in `formatoCurto`).
    static QList<GrupoMensal> agruparPorMes(const QList<FotoGaleria> &entradas, const QLocale &locale, bool semDe,
                                            const QString &formatoCurto);

    // The size estimate of the full-album order over the album's photos.
    static qint64 tamanhoEstimado(const QList<FotoAlbum> &fotos);

    // "0 B", "500,0 B", "1,5 KB", "8,8 MB": the unit from the number of decimal digits, the
    // value in powers of 1024, one decimal with a comma.
    static QString formatarBytes(qint64 n);

    // The project's progress as the client gallery reads it: `progresso` as a number (missing or
    // null: 0), a value above 1 taken as a percentage.
    static double progressoLiberacao(const Obra &obra);
    // "45,5": the progress times 100 with one decimal and a comma.
    static QString textoProgresso(const Obra &obra);
    // The release rule of the full-album download: at 100 % progress; from 70 % for the user
    // whose entry in `membros` (same e-mail, exactly) is in its grace period, during its first 15
    // whole days. `email` empty: nobody is signed in.
    static bool downloadMassaLiberado(const Obra &obra, const QString &email, const QDateTime &agora);
};

} // namespace vindral
