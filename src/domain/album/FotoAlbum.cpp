#include "domain/album/FotoAlbum.h"

#include "backend/ArchiveAccess.h"

#include "domain/DocumentFields.h"

#include <QHash>

#include <cmath>

namespace vindral {

namespace {

bool ehTimestamp(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QDateTime && v.toDateTime().isValid();
}

} // namespace

FotoAlbum FotoAlbum::fromDocument(const QString &id, const QVariantMap &dados)
{
    FotoAlbum f;
    const DocumentReader d(dados);
    f.id = id;
    f.url = d.text(Chave::url);
    f.urlOriginal = d.presentText(Chave::urlOriginal);
    const QVariant tamanho = d.value(Chave::sizeBytes);
    if (isNumber(tamanho))
        f.sizeBytes = qint64(std::trunc(tamanho.toDouble()));
    f.data = d.timestamp(Chave::data);
    f.autor = d.text(Chave::autor, f.autor);
    f.tipo = d.text(Chave::tipo, f.tipo);
    f.urlThumb = d.presentText(Chave::urlThumb);
    f.temDataUpload = dados.contains(Chave::dataUpload);
    f.dataUpload = d.timestamp(Chave::dataUpload);
    f.descricao = d.presentText(Chave::descricao);
    f.legenda = d.presentText(Chave::legenda);
    const QVariant tags = d.value(Chave::tags);
    f.tags = tags.metaType().id() == QMetaType::QVariantList ? tags.toStringList().join(QStringLiteral(", ")) : textoDe(tags);
    return f;
}

QVariantMap FotoAlbum::toDocument() const
{
    return {
        {Chave::url, url},
        {Chave::urlOriginal, urlOriginal.value_or(QString())},
        {Chave::sizeBytes, sizeBytes.value_or(0)},
        {Chave::data, storedTimestamp(data)},
        {Chave::autor, autor},
        {Chave::tipo, tipo},
    };
}

FotoAlbum FotoAlbum::doUpload(const FotoEnviada &upload, const QDateTime &agora, const QString &autor)
{
    FotoAlbum f;
    f.url = upload.urlThumb;
    f.urlOriginal = upload.urlOriginal;
    f.sizeBytes = upload.sizeBytes;
    f.data = agora;
    if (!autor.isEmpty())
        f.autor = autor;
    return f;
}

QString FotoAlbum::pastaArmazenamento(const QString &obraId)
{
    return QStringLiteral("obras/%1/album_mkt").arg(obraId);
}

std::optional<QVariantMap> FotoAlbum::entradaHub(const FotoAlbum &foto)
{
    if (!foto.data)
        return std::nullopt;
    return QVariantMap{
        {Entrada::thumb, foto.url},
        {Entrada::original, foto.urlOriginal.value_or(foto.url)},
        {Entrada::data, foto.data->toLocalTime()},
        {Entrada::origem, OrigemAlbum},
        {Entrada::docId, foto.id},
        {Entrada::selecionavel, true},
        {Entrada::sizeBytes, foto.sizeBytes ? QVariant(*foto.sizeBytes) : QVariant()},
        {Entrada::url, foto.url},
    };
}

QVariantMap FotoAlbum::entradaFeed(const FotoAlbum &foto, const QDateTime &agora)
{
    const std::optional<QDateTime> tempo = foto.temDataUpload ? foto.dataUpload : foto.data;
    QString legenda = foto.descricao ? *foto.descricao : foto.legenda.value_or(QString());
    if (legenda.isEmpty())
        legenda = foto.tags;
    return {
        {Entrada::thumb, foto.urlThumb.value_or(foto.url)},
        {Entrada::original, foto.urlOriginal.value_or(foto.url)},
        {Entrada::data, tempo ? tempo->toLocalTime() : agora},
        {QStringLiteral("legenda"), legenda},
        {Entrada::docId, foto.id},
    };
}

std::optional<QVariantMap> FotoAlbum::entradaCliente(const FotoAlbum &foto)
{
    if (foto.url.isEmpty() || !foto.data)
        return std::nullopt;
    return QVariantMap{
        {Entrada::thumb, foto.url},
        {Entrada::original, foto.urlOriginal.value_or(foto.url)},
        {Entrada::data, foto.data->toLocalTime()},
        {Entrada::docId, foto.id},
        {Entrada::selecionavel, true},
    };
}

QVariantList FotoAlbum::fotosDoRdo(const QString &rdoId, const QVariantMap &rdo, const QDateTime &agora)
{
    QVariantList fotos;
    const QVariant lista = rdo.value(QStringLiteral("fotos"));
    if (lista.metaType().id() != QMetaType::QVariantList)
        return fotos;
    const QVariant data = rdo.value(QStringLiteral("data"));
    const QDateTime quando = ehTimestamp(data) ? data.toDateTime().toLocalTime() : agora;
    for (const QVariant &f : lista.toList()) {
        QString thumb;
        QString original;
        if (f.metaType().id() == QMetaType::QString) {
            thumb = original = f.toString();
        } else if (f.metaType().id() == QMetaType::QVariantMap) {
            const QVariantMap mapa = f.toMap();
            const DocumentReader m(mapa);
            const QString t = QStringLiteral("url_thumb"), o = QStringLiteral("url_original"), u = QStringLiteral("url");
            thumb = m.firstText({t, o, u});
            original = m.firstText({o, t, u});
        } else {
            continue;
        }
        if (thumb.isEmpty() || original.isEmpty())
            continue;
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

QString FotoAlbum::rotuloMes(const QDateTime &data, const QLocale &locale, bool semDe)
{
    QString rotulo = locale.toString(data.date(), semDe ? QStringLiteral("MMMM yyyy") : QStringLiteral("MMMM 'de' yyyy"));
    if (!rotulo.isEmpty())
        rotulo[0] = rotulo.at(0).toUpper();
    return rotulo;
}

QVariantList FotoAlbum::agruparPorMes(const QVariantList &entradas, const QLocale &locale, bool semDe, const QString &formatoCurto)
{
    QStringList rotulos;
    QList<QVariantList> grupos;
    int indice = 0;
    for (const QVariant &e : entradas) {
        QVariantMap foto = e.toMap();
        const QDateTime data = foto.value(Entrada::data).toDateTime();
        const QString rotulo = rotuloMes(data, locale, semDe);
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
    const int i = std::min<int>(4, (int(QString::number(n).size()) - 1) / 3);
    const double valor = double(n) / std::pow(1024.0, i);
    return QString::number(valor, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char(' ')
           + QLatin1String(unidades[i]);
}

double FotoAlbum::progressoLiberacao(const QVariantMap &obra)
{
    return access::albumReleaseProgress(obra);
}

QString FotoAlbum::textoProgresso(const QVariantMap &obra)
{
    return QString::number(progressoLiberacao(obra) * 100.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

static_assert(FotoAlbum::DiasCarenciaDownload == access::kAlbumGraceDays);

bool FotoAlbum::downloadMassaLiberado(const QVariantMap &obra, const QString &email, const QDateTime &agora)
{
    return access::albumReleased(obra, email, agora);
}

} // namespace vindral
