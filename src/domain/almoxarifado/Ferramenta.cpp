#include "domain/almoxarifado/Ferramenta.h"

#include "backend/docdb/FieldValue.h"
#include "domain/DocumentFields.h"

#include <algorithm>

namespace vindral {

namespace {

// A whole number as the store's readers take it: a number or a text holding one, cut to a whole
// number; absent, null or anything else: `padrao`.
qint64 inteiro(const QVariant &v, qint64 padrao)
{
    if (isAbsent(v))
        return padrao;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? qint64(d) : padrao;
}

QVariant textoOuNulo(const std::optional<QString> &texto)
{
    return texto ? QVariant(*texto) : QVariant::fromValue(nullptr);
}

} // namespace

Ferramenta Ferramenta::fromDocument(const QString &id, const docdb::Fields &dados)
{
    Ferramenta f;
    const DocumentReader d(dados);
    f.id = id;
    if (d.has(Chave::nome))
        f.nome = d.text(Chave::nome);
    f.descricao = d.text(Chave::descricao);
    if (d.has(Chave::status))
        f.status = d.text(Chave::status);
    if (d.has(Chave::localAtual))
        f.localAtual = d.text(Chave::localAtual);
    f.tipoControle = d.text(Chave::tipoControle, f.tipoControle);
    f.quantidadeTotal = inteiro(d.value(Chave::quantidadeTotal), f.quantidadeTotal);
    const docdb::Fields alocacoes = dados.fields(Chave::alocacoes);
    for (const auto &[obra, quantidade] : alocacoes.asKeyValueRange())
        f.alocacoes.insert(obra, inteiro(quantidade, 0));
    f.obraId = d.text(Chave::obraId);
    if (d.has(Chave::responsavel))
        f.responsavel = d.text(Chave::responsavel);
    f.fotoUrl = d.text(Chave::fotoUrl);
    f.criadoEm = d.timestamp(Chave::criadoEm);
    f.atualizadoEm = d.timestamp(Chave::atualizadoEm);
    return f;
}

docdb::Fields Ferramenta::toDocument() const
{
    docdb::Fields mapa{
        {Chave::nome, textoOuNulo(nome)},
        {Chave::descricao, descricao},
        {Chave::tipoControle, tipoControle},
        {Chave::quantidadeTotal, quantidadeTotal},
        {Chave::status, textoOuNulo(status)},
        {Chave::localAtual, textoOuNulo(localAtual)},
        {Chave::obraId, obraId.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(obraId)},
        {Chave::criadoEm, docdb::FieldValue::serverTimestamp()},
        {Chave::atualizadoEm, docdb::FieldValue::serverTimestamp()},
    };
    if (!fotoUrl.isEmpty())
        mapa.insert(Chave::fotoUrl, fotoUrl);
    if (lote())
        mapa.setFields(Chave::alocacoes, storedAlocacoes(alocacoes));
    return mapa;
}

docdb::Fields Ferramenta::camposDaEdicao(const Ferramenta &armazenada) const
{
    docdb::Fields mapa{
        {Chave::nome, textoOuNulo(nome)},
        {Chave::descricao, descricao},
        {Chave::tipoControle, tipoControle},
        {Chave::quantidadeTotal, quantidadeTotal},
        {Chave::atualizadoEm, docdb::FieldValue::serverTimestamp()},
    };
    if (!fotoUrl.isEmpty())
        mapa.insert(Chave::fotoUrl, fotoUrl);
    if (!armazenada.status)
        mapa.insert(Chave::status, textoOuNulo(status));
    if (!armazenada.localAtual)
        mapa.insert(Chave::localAtual, textoOuNulo(localAtual));
    return mapa;
}

qint64 Ferramenta::emUsoNasObras() const
{
    qint64 soma = 0;
    for (const qint64 n : alocacoes)
        soma += n;
    return soma;
}

qint64 Ferramenta::disponivelCentral() const
{
    return std::max<qint64>(0, quantidadeTotal - emUsoNasObras());
}

bool Ferramenta::estaNaObra(const QString &projeto) const
{
    if (projeto.isEmpty())
        return false;
    if (lote())
        return naObra(projeto) > 0;
    return obraId == projeto;
}

Ferramenta::Estado Ferramenta::estado(const QString &emUsoLeitor, const QString &manutencaoLeitor) const
{
    const QString s = status.value_or(QString());
    if (s == EmUsoPt || s == emUsoLeitor)
        return Estado::EmUso;
    if (s == ManutencaoPt || s == manutencaoLeitor)
        return Estado::Manutencao;
    return Estado::Disponivel;
}

FerramentaPatch &FerramentaPatch::alocacoes(const QMap<QString, qint64> &alocacoes)
{
    m_campos.setFields(Ferramenta::Chave::alocacoes, Ferramenta::storedAlocacoes(alocacoes));
    return *this;
}

FerramentaPatch &FerramentaPatch::localAtual(const std::optional<QString> &local)
{
    m_campos.insert(Ferramenta::Chave::localAtual, textoOuNulo(local));
    return *this;
}

FerramentaPatch &FerramentaPatch::quantidadeTotal(qint64 quantidade)
{
    m_campos.insert(Ferramenta::Chave::quantidadeTotal, quantidade);
    return *this;
}

FerramentaPatch &FerramentaPatch::status(const QString &status)
{
    m_campos.insert(Ferramenta::Chave::status, status);
    return *this;
}

FerramentaPatch &FerramentaPatch::obraId(const std::optional<QString> &obraId)
{
    m_campos.insert(Ferramenta::Chave::obraId, textoOuNulo(obraId));
    return *this;
}

FerramentaPatch &FerramentaPatch::responsavel(const QString &responsavel)
{
    m_campos.insert(Ferramenta::Chave::responsavel, responsavel);
    return *this;
}

FerramentaPatch &FerramentaPatch::atualizadoAgora()
{
    m_campos.insert(Ferramenta::Chave::atualizadoEm, docdb::FieldValue::serverTimestamp());
    return *this;
}

docdb::Fields Ferramenta::storedAlocacoes(const QMap<QString, qint64> &alocacoes)
{
    docdb::Fields out;
    for (auto it = alocacoes.cbegin(); it != alocacoes.cend(); ++it)
        out.setInteger(it.key(), it.value());
    return out;
}

QString Ferramenta::dataCurta(const QVariant &valor)
{
    if (valor.metaType().id() != QMetaType::QDateTime)
        return {};
    return dataCurta(std::optional<QDateTime>(valor.toDateTime()));
}

QString Ferramenta::dataCurta(const std::optional<QDateTime> &quando)
{
    return quando ? quando->toLocalTime().toString(QStringLiteral("dd/MM/yy HH:mm")) : QString();
}

} // namespace vindral
