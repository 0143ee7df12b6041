/*
 * Holds the fixed texts, storage paths and photo reference maps of a daily report. A reference
 * comes in two forms: an uploaded one with its addresses and size, and a pending one with a local
 * path and a status. The readers at the end take either form, or a plain text address.
 */
#include "models/Rdo.h"

namespace vindral {

const QStringList &Rdo::valoresClima()
{
    static const QStringList valores{QStringLiteral("Ensolarado"), QStringLiteral("Nublado"), QStringLiteral("Chuvoso"),
                                     QStringLiteral("Pancadas de Chuva"), QStringLiteral("Variável")};
    return valores;
}

QString Rdo::textoAssinatura(int tipo)
{
    switch (tipo) {
    case Upload:
        return QStringLiteral("UPLOAD");
    case Desenho:
        return QStringLiteral("DESENHO");
    default:
        return QStringLiteral("DIGITAL");
    }
}

// Reverses textoAssinatura. Missing and unknown texts become Digital, matching the default branch
// there.
int Rdo::tipoAssinaturaDe(const QVariant &stored)
{
    const QString t = stored.toString();
    if (t == QLatin1String("DESENHO"))
        return Desenho;
    if (t == QLatin1String("UPLOAD"))
        return Upload;
    return Digital;
}

QString Rdo::colecao(const QString &obraId)
{
    // Both arguments are passed in one call, so a percent sign in the first is not taken as a
    // placeholder for the second.
    return QStringLiteral("obras/%1/%2").arg(obraId, Subcolecao);
}

QString Rdo::pastaFotos(const QString &obraId, const QDate &dia)
{
    // 5 March 2024 gives a folder ending in rdos/2024_03_05, so the names sort by date.
    return QStringLiteral("obras/%1/rdos/%2").arg(obraId, dia.toString(QStringLiteral("yyyy_MM_dd")));
}

QString Rdo::pastaAssinaturas(const QString &obraId)
{
    return QStringLiteral("obras/%1/assinaturas").arg(obraId);
}

QVariantMap Rdo::referenciaEnviada(const QVariantMap &upload, const QDateTime &agora)
{
    const QVariant tamanho = upload.value(QStringLiteral("size_bytes"));
    return {
        {Chave::urlOriginal, upload.value(QStringLiteral("url_original")).toString()},
        {Chave::urlThumb, upload.value(QStringLiteral("url_thumb")).toString()},
        {Chave::sizeBytes, tamanho.isValid() && !tamanho.isNull() ? tamanho.toLongLong() : qint64(0)},
        {Chave::dataUpload, agora.toUTC()},
    };
}

QVariantMap Rdo::referenciaPendente(const QString &caminhoLocal, const QDateTime &agora)
{
    return {
        {Chave::caminhoLocal, caminhoLocal},
        {Chave::statusUpload, Pendente},
        {Chave::dataCriacao, agora.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))},
    };
}

bool Rdo::ehPendente(const QVariant &referencia)
{
    return referencia.metaType().id() == QMetaType::QVariantMap
           && referencia.toMap().value(Chave::statusUpload).toString() == Pendente;
}

// Looks at the first photo only. A pending reference holds neither of the two address keys and so
// gives null, even when later photos are already uploaded.
QVariant Rdo::fotoUrlDe(const QVariantList &fotos)
{
    const QVariant nulo = QVariant::fromValue(nullptr);
    if (fotos.isEmpty())
        return nulo;
    const QVariant primeira = fotos.first();
    if (primeira.metaType().id() == QMetaType::QString)
        return primeira.toString();
    const QVariantMap mapa = primeira.toMap();
    for (const QString &chave : {Chave::urlThumb, Chave::urlOriginal}) {
        const QVariant v = mapa.value(chave);
        if (v.isValid() && !v.isNull())
            return v.toString();
    }
    return nulo;
}

QString Rdo::enderecoDe(const QVariant &referencia)
{
    if (referencia.metaType().id() == QMetaType::QString)
        return referencia.toString();
    const QVariantMap mapa = referencia.toMap();
    // The order prefers the small image and leaves the local path for last, so a pending photo can
    // still be shown from the device. Blank values and the literal text "null" are skipped.
    for (const QString &chave : {Chave::urlThumb, Chave::urlOriginal, Chave::url, Chave::caminhoLocal}) {
        const QString v = mapa.value(chave).toString().trimmed();
        if (!v.isEmpty() && v != QLatin1String("null"))
            return v;
    }
    return {};
}

} // namespace vindral
