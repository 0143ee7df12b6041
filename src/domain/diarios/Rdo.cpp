/*
 * Converts daily reports between stored documents and typed records. `fromDocument` runs the
 * general decode first and then settles what that cannot: project id, weather, unreadable
 * attendance and photos. The three writers encode the declared properties they need, then add
 * `fotos` and `foto_url` by hand, because those keys are not declared as properties. A photo stays
 * the raw stored element throughout, and its keys are read on demand, so older forms survive a
 * read and a write.
 */
#include "domain/diarios/Rdo.h"

#include "backend/StoredValues.h"
#include "domain/equipe/Colaborador.h"

namespace vindral {

namespace {

// A valid variant holding null, so that the key is written with an explicit null; a default
// `QVariant` would be invalid instead.
QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

} // namespace

// ---- a photo -------------------------------------------------------------------------------------

FotoRdo FotoRdo::enviada(const FotoEnviada &upload, const QDateTime &agora)
{
    ReferenciaFoto r;
    r.urlOriginal = upload.urlOriginal;
    r.urlThumb = upload.urlThumb;
    r.sizeBytes = upload.sizeBytes;
    r.dataUpload = agora;
    // Only the uploaded form's keys are encoded. Encoding the whole gadget would also bring in the
    // empty pending keys.
    return armazenada(records::encodeOnly(r, {"url_original", "url_thumb", "size_bytes", "data_upload"}).toValue());
}

FotoRdo FotoRdo::pendente(const QString &caminhoLocal, const QDateTime &agora)
{
    ReferenciaFoto r;
    r.caminhoLocal = caminhoLocal;
    // `ehPendente` recognises a pending photo by this value alone, not by the local path.
    r.statusUpload = Rdo::Pendente;
    // Local wall-clock text with milliseconds and no zone offset, unlike `data_upload`, which
    // stays a timestamp.
    r.dataCriacao = agora.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return armazenada(records::encodeOnly(r, {"caminho_local", "status_upload", "data_criacao"}).toValue());
}

FotoRdo FotoRdo::armazenada(const QVariant &elemento)
{
    // The element is neither checked nor normalised, which lets `toStored` give back exactly what
    // was read.
    FotoRdo f;
    f.m_armazenada = elemento;
    return f;
}

bool FotoRdo::ehPendente() const
{
    return Rdo::ehPendente(m_armazenada);
}

QString FotoRdo::urlOriginal() const
{
    return records::decode<ReferenciaFoto>(docdb::Fields::fromValue(m_armazenada)).urlOriginal;
}

QString FotoRdo::urlThumb() const
{
    return records::decode<ReferenciaFoto>(docdb::Fields::fromValue(m_armazenada)).urlThumb;
}

QString FotoRdo::caminhoLocal() const
{
    return records::decode<ReferenciaFoto>(docdb::Fields::fromValue(m_armazenada)).caminhoLocal;
}

QString FotoRdo::endereco() const
{
    return Rdo::enderecoDe(m_armazenada);
}

bool PresencaRdo::emHoras(const docdb::Fields &entrada)
{
    return Colaborador::tipoDe(entrada.value(records::key<PresencaRdo>("tipo_pagamento"))) == TipoContrato::porHora;
}

// ---- the record ----------------------------------------------------------------------------------

Rdo Rdo::fromDocument(const QString &obraId, const QString &id, const docdb::Fields &dados)
{
    Rdo r = records::decode<Rdo>(id, dados);
    r.obraId = obraId;
    // The raw fields are kept beside the decoded ones because the corrections below change only
    // the typed members; an unknown weather, for example, can still be seen here.
    r.armazenado = dados;
    if (!valoresClima().contains(r.clima))
        r.clima = ClimaPadrao;
    // The attendance: a value that is not a list leaves it unreadable (a text still reads as one
    // empty entry per character, as it always has); an entry naming a collaborator must hold
    // numbers where it holds its attendance and rate.
    const QString chaveEquipe = records::key<Rdo>("equipe_presente");
    const QVariant equipe = dados.value(chaveEquipe);
    // An absent key is not an error and just means no attendance. Any other type than a list is
    // flagged, and the flag also keeps the loop below from running.
    if (dados.has(chaveEquipe) && equipe.metaType().id() != QMetaType::QVariantList) {
        r.campoIlegivel = chaveEquipe;
        r.equipePresente = QList<PresencaRdo>(equipe.toList().size());
    }
    const QVariantList entradas = equipe.toList();
    for (qsizetype i = 0; r.campoIlegivel.isEmpty() && i < entradas.size(); ++i) {
        // `value(i)` gives a default entry, with an empty id, when the decoded list is shorter
        // than the stored one, so the index cannot run past its end. Entries without a
        // collaborator are not checked.
        if (r.equipePresente.value(i).colaboradorId.isEmpty())
            continue;
        const docdb::Fields entrada = docdb::Fields::fromValue(entradas.at(i));
        for (const char *numero : {"presenca", "valor_padrao"}) {
            const QString chave = records::key<PresencaRdo>(numero);
            // The raw entry is tested, since the decoded member is a double whatever was stored.
            // An absent key passes.
            if (entrada.has(chave) && !isNumber(entrada.value(chave))) {
                r.campoIlegivel = chave;
                // Leaves only the inner loop; the outer one ends through its own condition, so the
                // first bad key found is the one reported.
                break;
            }
        }
    }
    // The photos as stored; with no list, the older single address.
    if (dados.has(Chave::fotos)) {
        for (const QVariant &f : dados.value(Chave::fotos).toList())
            r.fotos << FotoRdo::armazenada(f);
    } else if (dados.has(Chave::fotoUrl)) {
        // Reached only when the `fotos` key is absent: a report with an empty list has no photos,
        // even if it still holds an address here.
        r.fotos << FotoRdo::armazenada(dados.text(Chave::fotoUrl));
    }
    return r;
}

QMap<QString, qint64> Rdo::maoObraGravada() const
{
    QMap<QString, qint64> mao;
    // A role listed twice keeps its last count and is not summed: 2 and then 3 of the same role
    // are stored as 3.
    for (const auto &[cargo, quantidade] : maoObra)
        mao.insert(cargo, quantidade);
    return mao;
}

void Rdo::lerMaoObra(const QMap<QString, qint64> &mao)
{
    // Replaces the current list, so reading twice does not add up. Entries arrive in the map's key
    // order, not the order in which they were typed.
    maoObra.clear();
    for (auto it = mao.cbegin(); it != mao.cend(); ++it)
        maoObra.append({it.key(), int(it.value())});
}

QVariantList Rdo::fotosArmazenadas() const
{
    QVariantList lista;
    lista.reserve(fotos.size());
    for (const FotoRdo &f : fotos)
        lista << f.toStored();
    return lista;
}

namespace {

// The signature's typed name: stored only with the typed-name kind.
void nomeAssinado(const Rdo &r, docdb::Fields &campos)
{
    // Must run after the encoding, whose text for this key it overwrites with null.
    if (r.tipoAssinatura != Rdo::Digital)
        campos.insert(records::key<Rdo>("assinatura_nome"), nulo());
}

} // namespace

docdb::Fields Rdo::toDocument() const
{
    Rdo novo = *this;
    // An empty creation time is what makes the encoding ask for the server's time. It is cleared
    // on a copy, so the caller's record keeps its own.
    novo.dataCriacao.reset();
    docdb::Fields campos = records::encode(novo);
    nomeAssinado(*this, campos);
    const QVariantList lista = fotosArmazenadas();
    campos.insert(Chave::fotos, lista);
    // A pending report gets no cover even if its first photo is already uploaded. The other two
    // writers take the cover from the list whatever the status.
    campos.insert(Chave::fotoUrl, pendente ? nulo() : fotoUrlDe(lista));
    return campos;
}

docdb::Fields Rdo::camposDaEdicao() const
{
    // Seven keys come from here and the two photo keys below make nine. A property missing from
    // this list is not saved by an edit.
    docdb::Fields campos = records::encodeOnly(
        *this, {"clima", "atividades", "observacoes", "assinatura_tipo", "assinatura_nome", "assinatura_url", "status_sincronizacao"});
    nomeAssinado(*this, campos);
    const QVariantList lista = fotosArmazenadas();
    campos.insert(Chave::fotos, lista);
    campos.insert(Chave::fotoUrl, fotoUrlDe(lista));
    return campos;
}

docdb::Fields Rdo::camposDaSincronizacao(bool comAssinatura) const
{
    docdb::Fields campos = comAssinatura ? records::encodeOnly(*this, {"status_sincronizacao", "assinatura_url"})
                                         : records::encodeOnly(*this, {"status_sincronizacao"});
    const QVariantList lista = fotosArmazenadas();
    campos.insert(Chave::fotos, lista);
    campos.insert(Chave::fotoUrl, fotoUrlDe(lista));
    return campos;
}

// ---- names and pieces ----------------------------------------------------------------------------

const QStringList &Rdo::valoresClima()
{
    // `fromDocument` compares stored texts with these exactly, accents and capitals included, so
    // changing a spelling makes reports stored with the old one read as the default.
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
    // Any number outside the enum is written as the typed name, matching how `tipoAssinaturaDe`
    // reads an unknown text.
    default:
        return QStringLiteral("DIGITAL");
    }
}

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
    return QStringLiteral("obras/%1/%2").arg(obraId, Subcolecao);
}

QString Rdo::pastaFotos(const QString &obraId, const QDate &dia)
{
    // Month and day are zero-padded, so the seventh of March ends in `_03_07` and folder names
    // sort by date.
    return QStringLiteral("obras/%1/rdos/%2").arg(obraId, dia.toString(QStringLiteral("yyyy_MM_dd")));
}

QString Rdo::pastaAssinaturas(const QString &obraId)
{
    return QStringLiteral("obras/%1/assinaturas").arg(obraId);
}

bool Rdo::ehPendente(const QVariant &referencia)
{
    // The map test comes first because an older reference may be a plain address text, which is
    // never pending.
    return docdb::Fields::holdsFields(referencia)
        && docdb::Fields::fromValue(referencia).text(records::key<ReferenciaFoto>("status_upload")) == Pendente;
}

QVariant Rdo::fotoUrlDe(const QVariantList &fotos)
{
    const QVariant nulo = QVariant::fromValue(nullptr);
    if (fotos.isEmpty())
        return nulo;
    const QVariant primeira = fotos.first();
    if (primeira.metaType().id() == QMetaType::QString)
        return primeira.toString();
    const docdb::Fields campos = docdb::Fields::fromValue(primeira);
    for (const QString &chave : {records::key<ReferenciaFoto>("url_thumb"), records::key<ReferenciaFoto>("url_original")}) {
        // The first key present decides, even with an empty text, whereas `enderecoDe` passes over
        // blanks. A pending element, or an older one with only `url`, has neither key and gives
        // null.
        if (campos.has(chave))
            return campos.text(chave);
    }
    return nulo;
}

QVariant Rdo::fotoUrlDe(const QList<FotoRdo> &fotos)
{
    // Only the first photo is wrapped, as the cover never depends on the others.
    return fotos.isEmpty() ? nulo() : fotoUrlDe(QVariantList{fotos.first().toStored()});
}

QString Rdo::enderecoDe(const QVariant &referencia)
{
    if (referencia.metaType().id() == QMetaType::QString)
        return referencia.toString();
    const docdb::Fields campos = docdb::Fields::fromValue(referencia);
    // Tried in order of preference: a blank `url_thumb` with `url_original` "a" gives "a". The
    // local path comes last, so a pending photo still has something to show.
    for (const QString &chave : {records::key<ReferenciaFoto>("url_thumb"), records::key<ReferenciaFoto>("url_original"),
                                 records::key<ReferenciaFoto>("url"), records::key<ReferenciaFoto>("caminho_local")}) {
        const QString v = campos.text(chave).trimmed();
        if (!v.isEmpty() && v != QLatin1String("null"))
            return v;
    }
    return {};
}

} // namespace vindral
