#include "domain/diarios/Rdo.h"

#include "backend/docdb/FieldValue.h"
#include "domain/DocumentFields.h"
#include "domain/equipe/Colaborador.h"

namespace vindral {

namespace {

QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

} // namespace

// ---- a photo -------------------------------------------------------------------------------------

FotoRdo FotoRdo::enviada(const FotoEnviada &upload, const QDateTime &agora)
{
    return armazenada(docdb::Fields{
        {Rdo::Chave::urlOriginal, upload.urlOriginal},
        {Rdo::Chave::urlThumb, upload.urlThumb},
        {Rdo::Chave::sizeBytes, upload.sizeBytes},
        {Rdo::Chave::dataUpload, agora.toUTC()},
    }.toValue());
}

FotoRdo FotoRdo::pendente(const QString &caminhoLocal, const QDateTime &agora)
{
    return armazenada(docdb::Fields{
        {Rdo::Chave::caminhoLocal, caminhoLocal},
        {Rdo::Chave::statusUpload, Rdo::Pendente},
        {Rdo::Chave::dataCriacao, agora.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))},
    }.toValue());
}

FotoRdo FotoRdo::armazenada(const QVariant &elemento)
{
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
    return docdb::Fields::fromValue(m_armazenada).text(Rdo::Chave::urlOriginal);
}

QString FotoRdo::urlThumb() const
{
    return docdb::Fields::fromValue(m_armazenada).text(Rdo::Chave::urlThumb);
}

QString FotoRdo::caminhoLocal() const
{
    return docdb::Fields::fromValue(m_armazenada).text(Rdo::Chave::caminhoLocal);
}

QString FotoRdo::endereco() const
{
    return Rdo::enderecoDe(m_armazenada);
}

docdb::Fields PresencaRdo::toDocument() const
{
    return {{QStringLiteral("colaborador_id"), colaboradorId},
            {QStringLiteral("nome"), nome.value_or(QString())},
            {QStringLiteral("cargo"), cargo.value_or(QString())},
            {QStringLiteral("valor_padrao"), valorPadrao},
            {QStringLiteral("tipo_pagamento"), tipoPagamento},
            {QStringLiteral("presenca"), presenca}};
}

bool PresencaRdo::emHoras(const docdb::Fields &entrada)
{
    return Colaborador::tipoDe(entrada.value(QStringLiteral("tipo_pagamento"))) == TipoContrato::porHora;
}

// ---- the record ----------------------------------------------------------------------------------

Rdo Rdo::fromDocument(const QString &obraId, const QString &id, const docdb::Fields &dados)
{
    Rdo r;
    const DocumentReader d(dados);
    r.obraId = obraId;
    r.id = id;
    r.armazenado = dados;
    r.data = d.timestamp(Chave::data).value_or(QDateTime());
    const QString clima = dados.text(Chave::clima);
    if (valoresClima().contains(clima))
        r.clima = clima;
    const QVariant equipe = dados.value(Chave::equipePresente);
    if (d.has(Chave::equipePresente) && equipe.metaType().id() != QMetaType::QVariantList)
        r.campoIlegivel = Chave::equipePresente;
    for (const QVariant &e : equipe.toList()) {
        const DocumentReader entrada(docdb::Fields::fromValue(e));
        PresencaRdo p;
        p.colaboradorId = entrada.text(QStringLiteral("colaborador_id"));
        p.nome = entrada.presentText(QStringLiteral("nome"));
        p.cargo = entrada.presentText(QStringLiteral("cargo"));
        p.valorPadrao = entrada.number(QStringLiteral("valor_padrao"), p.valorPadrao);
        p.tipoPagamento = entrada.text(QStringLiteral("tipo_pagamento"));
        p.presenca = entrada.number(QStringLiteral("presenca"), p.presenca);
        // Only an entry naming a collaborator counts; its numbers must be numbers.
        if (r.campoIlegivel.isEmpty() && !p.colaboradorId.isEmpty()) {
            for (const QString &numero : {QStringLiteral("presenca"), QStringLiteral("valor_padrao")})
                if (entrada.has(numero) && !isNumber(entrada.value(numero))) {
                    r.campoIlegivel = numero;
                    break;
                }
        }
        r.equipePresente << p;
    }
    const docdb::Fields mao = dados.fields(Chave::maoObra);
    for (const auto &[cargo, quantidade] : mao.asKeyValueRange())
        r.maoObra.append({cargo, quantidade.toInt()});
    r.atividades = d.text(Chave::atividades);
    r.observacoes = d.text(Chave::observacoes);
    r.tipoAssinatura = tipoAssinaturaDe(dados.value(Chave::assinaturaTipo));
    r.assinaturaNome = d.text(Chave::assinaturaNome);
    if (d.has(Chave::assinaturaUrl))
        r.assinaturaUrl = d.text(Chave::assinaturaUrl);
    r.autor = d.text(Chave::autor, r.autor);
    r.pendente = d.text(Chave::statusSincronizacao) == Pendente;
    if (d.has(Chave::fotos)) {
        for (const QVariant &f : dados.value(Chave::fotos).toList())
            r.fotos << FotoRdo::armazenada(f);
    } else if (d.has(Chave::fotoUrl)) {
        r.fotos << FotoRdo::armazenada(d.text(Chave::fotoUrl));
    }
    return r;
}

QVariantList Rdo::fotosArmazenadas() const
{
    QVariantList lista;
    lista.reserve(fotos.size());
    for (const FotoRdo &f : fotos)
        lista << f.toStored();
    return lista;
}

docdb::Fields Rdo::toDocument() const
{
    QVariantList presentes;
    for (const PresencaRdo &p : equipePresente)
        presentes << p.toDocument().toValue();
    docdb::Fields mao;
    for (const auto &[cargo, quantidade] : maoObra)
        mao.setInteger(cargo, quantidade);
    const QVariantList lista = fotosArmazenadas();
    return {
        {Chave::data, data.toUTC()},
        {Chave::clima, clima},
        {Chave::equipePresente, presentes},
        {Chave::maoObra, mao.toValue()},
        {Chave::atividades, atividades},
        {Chave::observacoes, observacoes},
        {Chave::assinaturaTipo, textoAssinatura(tipoAssinatura)},
        {Chave::assinaturaNome, tipoAssinatura == Digital ? QVariant(assinaturaNome) : nulo()},
        {Chave::assinaturaUrl, assinaturaUrl ? QVariant(*assinaturaUrl) : nulo()},
        {Chave::autor, autor},
        {Chave::statusSincronizacao, pendente ? Pendente : Sincronizado},
        {Chave::fotos, lista},
        {Chave::fotoUrl, pendente ? nulo() : fotoUrlDe(lista)},
        {Chave::dataCriacao, docdb::FieldValue::serverTimestamp()},
    };
}

docdb::Fields Rdo::camposDaEdicao() const
{
    const QVariantList lista = fotosArmazenadas();
    return {
        {Chave::clima, clima},
        {Chave::atividades, atividades},
        {Chave::observacoes, observacoes},
        {Chave::assinaturaTipo, textoAssinatura(tipoAssinatura)},
        {Chave::assinaturaNome, tipoAssinatura == Digital ? QVariant(assinaturaNome) : nulo()},
        {Chave::assinaturaUrl, assinaturaUrl ? QVariant(*assinaturaUrl) : nulo()},
        {Chave::fotos, lista},
        {Chave::fotoUrl, fotoUrlDe(lista)},
        {Chave::statusSincronizacao, pendente ? Pendente : Sincronizado},
    };
}

docdb::Fields Rdo::camposDaSincronizacao(bool comAssinatura) const
{
    const QVariantList lista = fotosArmazenadas();
    docdb::Fields campos{
        {Chave::fotos, lista},
        {Chave::fotoUrl, fotoUrlDe(lista)},
        {Chave::statusSincronizacao, pendente ? Pendente : Sincronizado},
    };
    if (comAssinatura)
        campos.insert(Chave::assinaturaUrl, assinaturaUrl ? QVariant(*assinaturaUrl) : nulo());
    return campos;
}

// ---- names and pieces ----------------------------------------------------------------------------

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
    return QStringLiteral("obras/%1/rdos/%2").arg(obraId, dia.toString(QStringLiteral("yyyy_MM_dd")));
}

QString Rdo::pastaAssinaturas(const QString &obraId)
{
    return QStringLiteral("obras/%1/assinaturas").arg(obraId);
}

bool Rdo::ehPendente(const QVariant &referencia)
{
    return docdb::Fields::holdsFields(referencia) && docdb::Fields::fromValue(referencia).text(Chave::statusUpload) == Pendente;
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
    for (const QString &chave : {Chave::urlThumb, Chave::urlOriginal}) {
        if (campos.has(chave))
            return campos.text(chave);
    }
    return nulo;
}

QVariant Rdo::fotoUrlDe(const QList<FotoRdo> &fotos)
{
    return fotos.isEmpty() ? nulo() : fotoUrlDe(QVariantList{fotos.first().toStored()});
}

QString Rdo::enderecoDe(const QVariant &referencia)
{
    if (referencia.metaType().id() == QMetaType::QString)
        return referencia.toString();
    const docdb::Fields campos = docdb::Fields::fromValue(referencia);
    for (const QString &chave : {Chave::urlThumb, Chave::urlOriginal, Chave::url, Chave::caminhoLocal}) {
        const QString v = campos.text(chave).trimmed();
        if (!v.isEmpty() && v != QLatin1String("null"))
            return v;
    }
    return {};
}

} // namespace vindral
