/*
 * Turns stored album photos and daily reports' photo lists into what the galleries and the
 * client's feed show. A record comes from fromDocument or doUpload; the entry functions then pick
 * the addresses, date and caption for their reader, and agruparPorMes puts gallery entries under
 * month labels. The size functions estimate and format the album's total, and the release
 * functions pass the project's stored form to the shared access rules. No state is kept: the
 * current time and the locale come from the caller.
 */
#include "domain/album/FotoAlbum.h"

#include "backend/ArchiveAccess.h"

#include "domain/DocumentFields.h"
#include "domain/diarios/Rdo.h"
#include "domain/obras/Obra.h"

#include <QHash>

#include <algorithm>

#include <cmath>

namespace vindral {

FotoAlbum FotoAlbum::fromDocument(const QString &id, const docdb::Fields &dados)
{
    FotoAlbum f = records::decode<FotoAlbum>(id, dados);
    const QString dataUpload = records::key<FotoAlbum>("data_upload");
    // A null and a missing `data_upload` both leave the decoded time empty; this flag keeps them
    // apart for entradaFeed.
    f.temDataUpload = dados.contains(dataUpload);
    const QVariant tags = dados.value(QStringLiteral("tags"));
    f.tags = tags.metaType().id() == QMetaType::QVariantList ? tags.toStringList().join(QStringLiteral(", ")) : textoDe(tags);
    return f;
}

FotoAlbum FotoAlbum::doUpload(const FotoEnviada &upload, const QDateTime &agora, const QString &autor)
{
    FotoAlbum f;
    f.url = upload.urlThumb;
    f.urlOriginal = upload.urlOriginal;
    f.sizeBytes = upload.sizeBytes;
    f.data = agora;
    // An empty author leaves the member's default in place instead of overwriting it.
    if (!autor.isEmpty())
        f.autor = autor;
    return f;
}

QString FotoAlbum::pastaArmazenamento(const QString &obraId)
{
    return QStringLiteral("obras/%1/album_mkt").arg(obraId);
}

std::optional<FotoGaleria> FotoAlbum::entradaHub(const FotoAlbum &foto)
{
    if (!foto.data)
        return std::nullopt;
    FotoGaleria e;
    e.thumb = foto.url;
    e.original = foto.urlOriginal.value_or(foto.url);
    e.data = foto.data->toLocalTime();
    e.origem = OrigemAlbum;
    e.docId = foto.id;
    e.selecionavel = true;
    return e;
}

PostFeed FotoAlbum::entradaFeed(const FotoAlbum &foto, const QDateTime &agora)
{
    // A `data_upload` stored as null still wins over `data`: the time is then none and the post is
    // dated `agora`.
    const std::optional<QDateTime> tempo = foto.temDataUpload ? foto.dataUpload : foto.data;
    PostFeed p;
    // Only a missing `descricao` gives way to `legenda`. One that is present but empty goes
    // straight on to the tags, even when `legenda` has text.
    p.legenda = foto.descricao ? *foto.descricao : foto.legenda.value_or(QString());
    if (p.legenda.isEmpty())
        p.legenda = foto.tags;
    p.thumb = foto.urlThumb.value_or(foto.url);
    p.original = foto.urlOriginal.value_or(foto.url);
    p.data = tempo ? *tempo : agora;
    p.docId = foto.id;
    return p;
}

std::optional<FotoGaleria> FotoAlbum::entradaCliente(const FotoAlbum &foto)
{
    if (foto.url.isEmpty() || !foto.data)
        return std::nullopt;
    FotoGaleria e;
    e.thumb = foto.url;
    e.original = foto.urlOriginal.value_or(foto.url);
    e.data = foto.data->toLocalTime();
    e.docId = foto.id;
    e.selecionavel = true;
    return e;
}

QList<FotoGaleria> FotoAlbum::fotosDoRdo(const Rdo &rdo, const QDateTime &agora)
{
    QList<FotoGaleria> fotos;
    const QDateTime quando = rdo.data.isValid() ? rdo.data.toLocalTime() : agora;
    for (const FotoRdo &foto : rdo.fotos) {
        const QVariant f = foto.toStored();
        QString thumb;
        QString original;
        if (f.metaType().id() == QMetaType::QString) {
            thumb = original = f.toString();
        } else if (docdb::Fields::holdsFields(f)) {
            const DocumentReader m(docdb::Fields::fromValue(f));
            const QString t = QStringLiteral("url_thumb"), o = QStringLiteral("url_original"), u = QStringLiteral("url");
            // The two lists differ in order, so each picture prefers its own key and borrows the
            // other's before `url`. A map with only `url` shows that address for both.
            thumb = m.firstText({t, o, u});
            original = m.firstText({o, t, u});
        } else {
            continue;
        }
        if (thumb.isEmpty() || original.isEmpty())
            continue;
        FotoGaleria e;
        e.thumb = thumb;
        e.original = original;
        e.data = quando;
        e.origem = OrigemRdo;
        // A report holds many photos, so its id alone would not tell them apart. The fixed seed
        // gives the same id when the list is rebuilt; a thumbnail repeated within one report
        // repeats the id. It names no stored document, and `selecionavel` stays false.
        e.docId = rdo.id + QString::number(qHash(thumb, 0));
        fotos.append(e);
    }
    return fotos;
}

QString FotoAlbum::rotuloMes(const QDateTime &data, const QLocale &locale, bool semDe)
{
    QString rotulo = locale.toString(data.date(), semDe ? QStringLiteral("MMMM yyyy") : QStringLiteral("MMMM 'de' yyyy"));
    // An invalid date gives an empty label, which has no first character to change.
    if (!rotulo.isEmpty())
        rotulo[0] = rotulo.at(0).toUpper();
    return rotulo;
}

QList<GrupoMensal> FotoAlbum::agruparPorMes(const QList<FotoGaleria> &entradas, const QLocale &locale, bool semDe,
                                             const QString &formatoCurto)
{
    QList<GrupoMensal> grupos;
    int indice = 0;
    for (FotoGaleria foto : entradas) {
        const QString rotulo = rotuloMes(foto.data, locale, semDe);
        foto.indice = indice++;
        foto.dataCurta = locale.toString(foto.data.date(), formatoCurto);
        // All groups are searched, not just the last, so an entry out of order still joins its
        // month. March, February, March gives two groups: March with positions 0 and 2, February
        // with 1.
        auto grupo = std::find_if(grupos.begin(), grupos.end(), [&](const GrupoMensal &g) { return g.rotulo == rotulo; });
        if (grupo == grupos.end()) {
            grupos.append(GrupoMensal{rotulo, {}, nullptr});
            // Appending may move the list's storage, so the iterator is taken anew.
            grupo = grupos.end() - 1;
        }
        grupo->fotos.append(foto);
    }
    return grupos;
}

// A photo of 1000 bytes and one without a size give 1000 + 307200 = 308200; a stored size of 0
// counts as 0.
qint64 FotoAlbum::tamanhoEstimado(const QList<FotoAlbum> &fotos)
{
    qint64 total = 0;
    for (const FotoAlbum &f : fotos)
        total += f.sizeBytes.value_or(TamanhoPresumido);
    return total;
}

QString FotoAlbum::formatarBytes(qint64 n)
{
    if (n <= 0)
        return QStringLiteral("0 B");
    static const char *const unidades[] = {"B", "KB", "MB", "GB", "TB"};
    // Digits choose the unit, so it changes at 1000 and not at 1024: 999 stays "999,0 B", while
    // 1000 has four digits, index 1, and 1000 / 1024 shows as "1,0 KB". The cap at 4 keeps larger
    // numbers in TB, within the table.
    const int i = std::min<int>(4, (int(QString::number(n).size()) - 1) / 3);
    const double valor = double(n) / std::pow(1024.0, i);
    return QString::number(valor, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char(' ')
           + QLatin1String(unidades[i]);
}

double FotoAlbum::progressoLiberacao(const Obra &obra)
{
    // The same reading as the access rule that releases the album's archive.
    return access::albumReleaseProgress(obra.toDocument());
}

QString FotoAlbum::textoProgresso(const Obra &obra)
{
    return QString::number(progressoLiberacao(obra) * 100.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The days shown to users and those the access rule applies are separate constants; changing just
// one stops the build.
static_assert(FotoAlbum::DiasCarenciaDownload == access::kAlbumGraceDays);

bool FotoAlbum::downloadMassaLiberado(const Obra &obra, const QString &email, const QDateTime &agora)
{
    return access::albumReleased(obra.toDocument(), email, agora);
}

} // namespace vindral
