/*
 * Turns stored photo data into the entry maps that galleries show, and works out download sizes
 * and rights. Entries share core keys such as thumb, original and date, and agruparPorMes() relies
 * on that date to group them. entradaHub() and entradaCliente() drop a document without a valid
 * timestamp, while entradaFeed() and fotosDoRdo() use the `agora` they are given.
 * progressoLiberacao() feeds both the percentage shown and the bulk download rule, so the two
 * agree on scale.
 */
#include "models/FotoAlbum.h"

#include "models/TextoDe.h"

#include <QHash>

#include <cmath>

namespace vindral {

namespace FotoAlbum {

namespace {

bool ehTimestamp(const QVariant &v)
{
    // The type is tested first because a QVariant holding text can also convert to a QDateTime; a
    // date kept as text does not count here.
    return v.metaType().id() == QMetaType::QDateTime && v.toDateTime().isValid();
}

// The first of the keys present (not absent, not null), as text; empty when none is.
QString primeiro(const QVariantMap &m, std::initializer_list<const char *> chaves)
{
    for (const char *c : chaves) {
        const QVariant v = m.value(QLatin1String(c));
        // An empty text counts as present: with `url_thumb` "" and `url` "x" the result is "", not
        // "x".
        if (v.isValid() && !v.isNull())
            return v.toString();
    }
    return {};
}

} // namespace

QString pastaArmazenamento(const QString &obraId)
{
    return QStringLiteral("obras/%1/album_mkt").arg(obraId);
}

QVariantMap novoDocumento(const QVariantMap &upload, const QDateTime &agora, const QString &autor)
{
    const QVariant tamanho = upload.value(QStringLiteral("size_bytes"));
    // The thumbnail's address goes under Chave::url, which is why the entry builders use that key
    // as the thumb. A size that is not a number is stored as 0.
    return {
        {Chave::url, textoDe(upload.value(QStringLiteral("url_thumb")))},
        {Chave::urlOriginal, textoDe(upload.value(QStringLiteral("url_original")))},
        {Chave::sizeBytes, ehNumero(tamanho) ? tamanho.toLongLong() : qint64(0)},
        {Chave::data, agora},
        {Chave::autor, autor.isEmpty() ? AutorSemUsuario : autor},
        {Chave::tipo, TipoMarketing},
    };
}

std::optional<QVariantMap> entradaHub(const QString &id, const QVariantMap &doc)
{
    const QVariant data = doc.value(Chave::data);
    if (!ehTimestamp(data))
        return std::nullopt;
    const QString url = textoDe(doc.value(Chave::url));
    const QVariant original = doc.value(Chave::urlOriginal);
    // Without an original address the thumbnail serves as both, so the entry still has an image to
    // open.
    return QVariantMap{
        {Entrada::thumb, url},
        {Entrada::original, original.isValid() && !original.isNull() ? original.toString() : url},
        {Entrada::data, data.toDateTime().toLocalTime()},
        {Entrada::origem, OrigemAlbum},
        {Entrada::docId, id},
        {Entrada::selecionavel, true},
        {Entrada::sizeBytes, doc.value(Chave::sizeBytes)},
        {Entrada::url, url},
    };
}

QVariantMap entradaFeed(const QString &id, const QVariantMap &doc, const QDateTime &agora)
{
    // Chosen by the key's presence, not its value: a null `data_upload` still wins over the other
    // date and then gives `agora`.
    const QVariant tempo = doc.contains(QStringLiteral("data_upload")) ? doc.value(QStringLiteral("data_upload")) : doc.value(Chave::data);
    QString legenda = primeiro(doc, {"descricao", "legenda"});
    if (legenda.isEmpty()) {
        const QVariant tags = doc.value(QStringLiteral("tags"));
        // Tags stand in for a missing caption: a list of "a" and "b" becomes "a, b".
        legenda = tags.metaType().id() == QMetaType::QVariantList ? tags.toStringList().join(QStringLiteral(", ")) : textoDe(tags);
    }
    return {
        {Entrada::thumb, primeiro(doc, {"url_thumb", "url"})},
        {Entrada::original, primeiro(doc, {"url_original", "url"})},
        {Entrada::data, ehTimestamp(tempo) ? tempo.toDateTime().toLocalTime() : agora},
        {QStringLiteral("legenda"), legenda},
        {Entrada::docId, id},
    };
}

std::optional<QVariantMap> entradaCliente(const QString &id, const QVariantMap &doc)
{
    const QString url = textoDe(doc.value(Chave::url));
    const QVariant data = doc.value(Chave::data);
    // Unlike entradaHub(), this also drops a document with no address.
    if (url.isEmpty() || !ehTimestamp(data))
        return std::nullopt;
    const QVariant original = doc.value(Chave::urlOriginal);
    return QVariantMap{
        {Entrada::thumb, url},
        {Entrada::original, original.isValid() && !original.isNull() ? original.toString() : url},
        {Entrada::data, data.toDateTime().toLocalTime()},
        {Entrada::docId, id},
        {Entrada::selecionavel, true},
    };
}

QVariantList fotosDoRdo(const QString &rdoId, const QVariantMap &rdo, const QDateTime &agora)
{
    QVariantList fotos;
    const QVariant lista = rdo.value(QStringLiteral("fotos"));
    if (lista.metaType().id() != QMetaType::QVariantList)
        return fotos;
    const QVariant data = rdo.value(QStringLiteral("data"));
    // The photos carry no time of their own here, so they all take the date of their rdo.
    const QDateTime quando = ehTimestamp(data) ? data.toDateTime().toLocalTime() : agora;
    for (const QVariant &f : lista.toList()) {
        QString thumb;
        QString original;
        if (f.metaType().id() == QMetaType::QString) {
            thumb = original = f.toString();
        } else if (f.metaType().id() == QMetaType::QVariantMap) {
            const QVariantMap m = f.toMap();
            // Each address stands in for the other, so a photo with only one of them is still
            // listed, with the same image as thumb and original.
            thumb = primeiro(m, {"url_thumb", "url_original", "url"});
            original = primeiro(m, {"url_original", "url_thumb", "url"});
        } else {
            continue;
        }
        if (thumb.isEmpty() || original.isEmpty())
            continue;
        // The id joins the rdo's id and a hash of the thumb address. The fixed seed keeps it
        // independent of Qt's per-process hash seed; the same address twice in one rdo gives the
        // same id.
        fotos.append(QVariantMap{
            {Entrada::thumb, thumb},
            {Entrada::original, original},
            {Entrada::data, quando},
            {Entrada::origem, OrigemRdo},
            {Entrada::docId, rdoId + QString::number(qHash(thumb, 0))},
            {Entrada::selecionavel, false},
        });
    }
    return fotos;
}

QString rotuloMes(const QDateTime &data, const QLocale &locale, bool semDe)
{
    // The quotes make "de" literal text, as a bare d would be read as the day. In Portuguese this
    // gives "Março de 2024", or "Março 2024" with `semDe`.
    QString rotulo = locale.toString(data.date(), semDe ? QStringLiteral("MMMM yyyy") : QStringLiteral("MMMM 'de' yyyy"));
    // An invalid date formats to an empty text, where index 0 would be out of range.
    if (!rotulo.isEmpty())
        rotulo[0] = rotulo.at(0).toUpper();
    return rotulo;
}

QVariantList agruparPorMes(const QVariantList &entradas, const QLocale &locale, bool semDe, const QString &formatoCurto)
{
    // The two lists run in parallel: position g is the same month in both. Months keep the order
    // in which they first appear, and a month that comes back later joins its existing group, so
    // the input need not be sorted.
    QStringList rotulos;
    QList<QVariantList> grupos;
    int indice = 0;
    for (const QVariant &e : entradas) {
        QVariantMap foto = e.toMap();
        const QDateTime data = foto.value(Entrada::data).toDateTime();
        const QString rotulo = rotuloMes(data, locale, semDe);
        // Counts on across months, giving the photo's position in the whole input: sorted months
        // of 2 and 3 photos get 0 to 1 and 2 to 4.
        foto.insert(Entrada::indice, indice++);
        foto.insert(Entrada::dataCurta, locale.toString(data.date(), formatoCurto));
        qsizetype g = rotulos.indexOf(rotulo);
        if (g < 0) {
            rotulos.append(rotulo);
            grupos.append(QVariantList());
            g = rotulos.size() - 1;
        }
        grupos[g].append(foto);
    }
    QVariantList resultado;
    for (qsizetype i = 0; i < rotulos.size(); ++i)
        resultado.append(QVariantMap{{QStringLiteral("rotulo"), rotulos.at(i)}, {QStringLiteral("fotos"), grupos.at(i)}});
    return resultado;
}

qint64 tamanhoEstimado(const QList<QVariantMap> &docs)
{
    qint64 total = 0;
    for (const QVariantMap &d : docs) {
        const QVariant v = d.value(Chave::sizeBytes);
        // A stored 0 counts as 0; the presumed size is only for values that are not numbers.
        // Fractions are cut, so 1500.9 adds 1500.
        total += ehNumero(v) ? qint64(std::trunc(v.toDouble())) : TamanhoPresumido;
    }
    return total;
}

QString formatarBytes(qint64 n)
{
    if (n <= 0)
        return QStringLiteral("0 B");
    static const char *const unidades[] = {"B", "KB", "MB", "GB", "TB"};
    // The digit count picks the unit, capped at TB, and the value is then divided by that power of
    // 1024. 1500000 has 7 digits, so (7 - 1) / 3 = 2 and 1500000 / 1048576 gives "1,4 MB".
    const int i = std::min<int>(4, (int(QString::number(n).size()) - 1) / 3);
    const double valor = double(n) / std::pow(1024.0, i);
    return QString::number(valor, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char(' ')
           + QLatin1String(unidades[i]);
}

double progressoLiberacao(const QVariantMap &obra)
{
    const QVariant v = obra.value(QStringLiteral("progresso"));
    double p = ehNumero(v) ? v.toDouble() : 0.0;
    // Accepts both scales: 85 becomes 0.85 and 0.85 stays. Exactly 1 means complete, not one
    // percent.
    if (p > 1)
        p /= 100.0;
    return p;
}

QString textoProgresso(const QVariantMap &obra)
{
    return QString::number(progressoLiberacao(obra) * 100.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool downloadMassaLiberado(const QVariantMap &obra, const QString &email, const QDateTime &agora)
{
    const double p = progressoLiberacao(obra);
    // Finished projects are open to everyone, even without an email, and those below 0.7 to no
    // one. In between, the user needs a member entry in its grace period.
    if (p >= 1)
        return true;
    if (p < 0.7)
        return false;
    const QVariant membros = obra.value(QStringLiteral("membros"));
    if (email.isEmpty() || !membros.isValid() || membros.isNull())
        return false;
    for (const QVariant &m : membros.toList()) {
        const QVariantMap entrada = m.toMap();
        const QVariant inicio = entrada.value(QStringLiteral("data_inicio_carencia"));
        if (entrada.value(QStringLiteral("email")).toString() != email
            || entrada.value(QStringLiteral("status")).toString() != QLatin1String("grace_period") || !inicio.isValid()
            || inicio.isNull())
            continue;
        // The first entry with this email, the grace status and a start value decides; if that
        // start is not a timestamp the answer is no, and later entries are not tried.
        if (inicio.metaType().id() != QMetaType::QDateTime)
            return false;
        // Integer division drops part days, so 2 days and 23 hours count as 2, and the limit
        // itself is still allowed.
        const qint64 dias = inicio.toDateTime().msecsTo(agora) / (24LL * 3600 * 1000);
        return dias <= DiasCarenciaDownload;
    }
    return false;
}

} // namespace FotoAlbum
} // namespace vindral
