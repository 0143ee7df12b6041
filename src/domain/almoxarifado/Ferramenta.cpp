#include "domain/almoxarifado/Ferramenta.h"

#include "backend/docdb/FieldValue.h"
#include "domain/DocumentFields.h"

#include <algorithm>

namespace vindral {

namespace {

// None becomes an explicit null, so the key is still written and replaces an older text.
QVariant textoOuNulo(const std::optional<QString> &texto)
{
    return texto ? QVariant(*texto) : QVariant::fromValue(nullptr);
}

} // namespace

docdb::Fields Ferramenta::toDocument() const
{
    // The times are cleared on a copy, so the encoder asks for the server's time and this tool
    // keeps its own values.
    Ferramenta nova = *this;
    nova.criadoEm.reset();
    nova.atualizadoEm.reset();
    docdb::Fields mapa = records::encode(nova);
    // The encoder skips `alocacoes` because it is marked read-only, so a batch has to add it by
    // hand.
    if (lote())
        mapa.setFields(records::key<Ferramenta>("alocacoes"), storedAlocacoes(alocacoes));
    return mapa;
}

docdb::Fields Ferramenta::camposDaEdicao(const Ferramenta &armazenada) const
{
    docdb::Fields mapa{
        {records::key<Ferramenta>("nome"), textoOuNulo(nome)},
        {records::key<Ferramenta>("descricao"), descricao},
        {records::key<Ferramenta>("tipo_controle"), tipoControle},
        {records::key<Ferramenta>("quantidade_total"), quantidadeTotal},
        {records::key<Ferramenta>("atualizado_em"), docdb::FieldValue::serverTimestamp()},
    };
    // Without a photo the key is left out, so an edit can replace the stored photo but not remove
    // it.
    if (!fotoUrl.isEmpty())
        mapa.insert(records::key<Ferramenta>("foto_url"), fotoUrl);
    if (!armazenada.status)
        mapa.insert(records::key<Ferramenta>("status"), textoOuNulo(status));
    if (!armazenada.localAtual)
        mapa.insert(records::key<Ferramenta>("local_atual"), textoOuNulo(localAtual));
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
    // With a total of 5 and allocations of 3 and 4, the difference is -2 and the answer is 0.
    return std::max<qint64>(0, quantidadeTotal - emUsoNasObras());
}

bool Ferramenta::estaNaObra(const QString &projeto) const
{
    // A unit tool at the central store has an empty `obraId`, so an empty project would match it
    // below.
    if (projeto.isEmpty())
        return false;
    if (lote())
        return naObra(projeto) > 0;
    return obraId == projeto;
}

Ferramenta::Estado Ferramenta::estado(const QString &emUsoLeitor, const QString &manutencaoLeitor) const
{
    // A tool without a status is compared as empty text, so the reader's two texts must not be
    // empty: it would count as in use or in maintenance.
    const QString s = status.value_or(QString());
    if (s == EmUsoPt || s == emUsoLeitor)
        return Estado::EmUso;
    if (s == ManutencaoPt || s == manutencaoLeitor)
        return Estado::Manutencao;
    return Estado::Disponivel;
}

FerramentaPatch &FerramentaPatch::alocacoes(const QMap<QString, qint64> &alocacoes)
{
    m_campos.setFields(records::key<Ferramenta>("alocacoes"), Ferramenta::storedAlocacoes(alocacoes));
    return *this;
}

FerramentaPatch &FerramentaPatch::localAtual(const std::optional<QString> &local)
{
    m_campos.insert(records::key<Ferramenta>("local_atual"), textoOuNulo(local));
    return *this;
}

FerramentaPatch &FerramentaPatch::quantidadeTotal(qint64 quantidade)
{
    m_campos.insert(records::key<Ferramenta>("quantidade_total"), quantidade);
    return *this;
}

FerramentaPatch &FerramentaPatch::status(const QString &status)
{
    m_campos.insert(records::key<Ferramenta>("status"), status);
    return *this;
}

FerramentaPatch &FerramentaPatch::obraId(const std::optional<QString> &obraId)
{
    m_campos.insert(records::key<Ferramenta>("obra_id"), textoOuNulo(obraId));
    return *this;
}

FerramentaPatch &FerramentaPatch::responsavel(const QString &responsavel)
{
    m_campos.insert(records::key<Ferramenta>("responsavel"), responsavel);
    return *this;
}

FerramentaPatch &FerramentaPatch::atualizadoAgora()
{
    m_campos.insert(records::key<Ferramenta>("atualizado_em"), docdb::FieldValue::serverTimestamp());
    return *this;
}

docdb::Fields Ferramenta::storedAlocacoes(const QMap<QString, qint64> &alocacoes)
{
    docdb::Fields out;
    // Projects with 0 units are written too; naObra reads them the same as absent ones.
    for (auto it = alocacoes.cbegin(); it != alocacoes.cend(); ++it)
        out.setInteger(it.key(), it.value());
    return out;
}

QString Ferramenta::dataCurta(const QVariant &valor)
{
    // The type is checked first because QVariant would also convert a text that looks like a date,
    // and only real timestamps may show.
    if (valor.metaType().id() != QMetaType::QDateTime)
        return {};
    return dataCurta(std::optional<QDateTime>(valor.toDateTime()));
}

QString Ferramenta::dataCurta(const std::optional<QDateTime> &quando)
{
    return quando ? quando->toLocalTime().toString(QStringLiteral("dd/MM/yy HH:mm")) : QString();
}

} // namespace vindral
