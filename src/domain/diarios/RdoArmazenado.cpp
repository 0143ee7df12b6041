/*
 * Reads a report's raw stored fields, kept in `armazenado`, for callers that need to see what the
 * document really holds and not the decoded record. Each function picks one key and tolerates
 * unexpected types, turning them into a form, a flag or an empty result. A report made in memory
 * has no stored fields and so yields empty results throughout. Nothing here changes the report.
 */
#include "domain/diarios/RdoArmazenado.h"

#include "domain/DocumentFields.h"
#include "domain/diarios/Rdo.h"

#include <QLocale>

#include <cmath>

namespace vindral {

namespace {

// Treats an absent value and a stored null alike.
bool nulo(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

qint64 contagem(const QVariant &v)
{
    const int tipo = v.metaType().id();
    if (tipo != QMetaType::Int && tipo != QMetaType::LongLong && tipo != QMetaType::Double)
        return 0;
    const double n = v.toDouble();
    // The range is tested before the cast, because converting a double too large for the integer
    // is undefined. 3.7 gives 3, while -2, NaN and 1000000 give 0.
    return n > 0 && n < 1e6 ? qint64(n) : 0;
}

QString comoArmazenado(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        QString s = QString::number(d, 'g', QLocale::FloatingPointShortest);
        // Keeps a whole double distinct from an integer: 3.0 becomes "3.0" and the integer 3 stays
        // "3". Exponent forms, infinities and NaN get no suffix.
        if (std::isfinite(d) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
            s += QStringLiteral(".0");
        return s;
    }
    default:
        return v.toString();
    }
}

} // namespace

QList<CargoArmazenado> maoObraArmazenada(const Rdo &rdo)
{
    QList<CargoArmazenado> lista;
    const QVariant mao = rdo.armazenado.value(records::key<Rdo>("mao_obra"));
    if (!docdb::Fields::holdsFields(mao))
        return lista;
    const docdb::Fields m = docdb::Fields::fromValue(mao);
    // Each role carries both the usable count and the stored text: a value stored as the text "4"
    // counts 0 but is still shown as "4".
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        lista.append({it.key(), contagem(it.value()), comoArmazenado(it.value())});
    return lista;
}

bool presencaIlegivel(const Rdo &rdo)
{
    for (const QVariant &e : rdo.armazenado.value(records::key<Rdo>("equipe_presente")).toList()) {
        if (!docdb::Fields::holdsFields(e))
            continue;
        const QVariant presenca = docdb::Fields::fromValue(e).value(QStringLiteral("presenca"));
        bool numero = true;
        // Absent or null attendance is accepted. A text that converts, such as "0.5", passes too,
        // while "abc" makes the whole report unreadable.
        if (!nulo(presenca))
            presenca.toDouble(&numero);
        if (!numero)
            return true;
    }
    return false;
}

AtividadesArmazenadas atividadesArmazenadas(const Rdo &rdo)
{
    AtividadesArmazenadas a;
    const QVariant v = rdo.armazenado.value(records::key<Rdo>("atividades"));
    if (v.metaType().id() == QMetaType::QString) {
        a.forma = AtividadesArmazenadas::Forma::Texto;
        a.texto = v.toString();
    } else if (v.metaType().id() == QMetaType::QVariantList) {
        a.forma = AtividadesArmazenadas::Forma::Lista;
        for (const QVariant &e : v.toList()) {
            // A map contributes its `descricao`, anything else itself. An element without text is
            // still added, as an empty string, so positions match the stored list.
            const QVariant texto = docdb::Fields::holdsFields(e) ? docdb::Fields::fromValue(e).value(QStringLiteral("descricao")) : e;
            a.itens.append(nulo(texto) ? QString() : texto.toString());
        }
    }
    return a;
}

FotosArmazenadas fotosArmazenadas(const Rdo &rdo)
{
    FotosArmazenadas fotos;
    const QVariant v = rdo.armazenado.value(Rdo::Chave::fotos);
    if (nulo(v))
        return fotos;
    if (v.metaType().id() != QMetaType::QVariantList) {
        // Tells a value of the wrong type from an absent or null one, which returned above with
        // the flag untouched.
        fotos.lista = false;
        return fotos;
    }
    for (const QVariant &e : v.toList()) {
        FotoArmazenada f;
        if (e.metaType().id() == QMetaType::QString) {
            f.forma = FotoArmazenada::Forma::Texto;
            f.texto = e.toString();
        } else if (docdb::Fields::holdsFields(e)) {
            const DocumentReader m(docdb::Fields::fromValue(e));
            f.forma = FotoArmazenada::Forma::Mapa;
            f.urlOriginal = m.presentText(records::key<ReferenciaFoto>("url_original"));
            f.urlThumb = m.presentText(records::key<ReferenciaFoto>("url_thumb"));
            f.url = m.presentText(records::key<ReferenciaFoto>("url"));
            f.caminhoLocal = m.presentText(records::key<ReferenciaFoto>("caminho_local"));
        }
        // Added whatever its type: an element that is neither text nor map keeps the default form,
        // so indexes still match the stored list.
        fotos.itens.append(f);
    }
    return fotos;
}

// Prefers the full-size address, where `Rdo::enderecoDe` prefers the thumbnail, and never looks at
// `caminho_local`, so a pending photo adds nothing. The result can therefore be shorter than the
// photo list and must not be matched to it by index.
QStringList enderecosOriginais(const Rdo &rdo)
{
    QStringList enderecos;
    const QVariant fotos = rdo.armazenado.value(Rdo::Chave::fotos);
    if (fotos.metaType().id() != QMetaType::QVariantList)
        return enderecos;
    for (const QVariant &f : fotos.toList()) {
        if (nulo(f))
            continue;
        QString endereco;
        if (docdb::Fields::holdsFields(f))
            endereco = DocumentReader(docdb::Fields::fromValue(f)).firstText({records::key<ReferenciaFoto>("url_original"), records::key<ReferenciaFoto>("url_thumb"), records::key<ReferenciaFoto>("url")});
        else
            endereco = f.toString();
        endereco = endereco.trimmed();
        // Drops blank addresses and the literal text "null"; repeated addresses are kept.
        if (endereco.isEmpty() || endereco == QLatin1String("null"))
            continue;
        enderecos.append(endereco);
    }
    return enderecos;
}

} // namespace vindral
