#include "domain/almoxarifado/Movimentacao.h"

#include "backend/docdb/FieldValue.h"
#include "domain/DocumentFields.h"

#include <algorithm>

namespace vindral {

Movimentacao Movimentacao::fromDocument(const QString &id, const docdb::Fields &dados)
{
    Movimentacao m;
    const DocumentReader d(dados);
    m.id = id;
    m.ferramentaId = d.text(Chave::ferramentaId);
    m.nomeFerramenta = d.text(Chave::nomeFerramenta);
    m.status = d.text(Chave::status);
    m.localDestino = d.text(Chave::localDestino);
    m.obraId = d.text(Chave::obraId);
    m.responsavel = d.text(Chave::responsavel);
    m.justificativa = d.text(Chave::justificativa);
    if (d.has(Chave::fotoComprovanteUrl))
        m.fotoComprovanteUrl = d.text(Chave::fotoComprovanteUrl);
    m.dataMovimentacao = d.timestamp(Chave::dataMovimentacao);
    return m;
}

docdb::Fields Movimentacao::toDocument() const
{
    const QVariant nulo = QVariant::fromValue(nullptr);
    return {
        {Chave::ferramentaId, ferramentaId},
        {Chave::nomeFerramenta, nomeFerramenta},
        {Chave::status, status},
        {Chave::localDestino, localDestino},
        {Chave::obraId, obraId.isEmpty() ? nulo : QVariant(obraId)},
        {Chave::responsavel, responsavel},
        {Chave::justificativa, justificativa},
        {Chave::fotoComprovanteUrl, fotoComprovanteUrl ? QVariant(*fotoComprovanteUrl) : nulo},
        {Chave::dataMovimentacao, dataMovimentacao ? storedTimestamp(dataMovimentacao) : docdb::FieldValue::serverTimestamp()},
    };
}

qint64 Movimentacao::disponivel(const Ferramenta &tool, const QString &obraOrigem)
{
    if (!tool.lote())
        return 1;
    const qint64 n = obraOrigem.isEmpty() ? tool.quantidadeTotal - tool.emUsoNasObras() : tool.naObra(obraOrigem);
    return std::max<qint64>(0, n);
}

} // namespace vindral
