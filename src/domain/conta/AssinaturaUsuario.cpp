/*
 * Prices subscription packages per month and reads a user document into a typed record. The raw
 * fields are consulted again after decoding, because the decoded defaults alone cannot tell an
 * absent key from one of another kind.
 */
#include "domain/conta/AssinaturaUsuario.h"

namespace vindral {

double AssinaturaUsuario::receitaMensalDoPacote(const QString &pacote)
{
    // 899.00 / 12 gives about 74.92 a month, unrounded.
    if (pacote == ProAnual)
        return PrecoAnual / 12.0;
    if (pacote == ProOferta || pacote == ProFundador)
        return PrecoOferta;
    return PrecoMensal;
}

AssinaturaUsuario AssinaturaUsuario::fromDocument(const QString &uid, const docdb::Fields &dados)
{
    AssinaturaUsuario a = records::decode<AssinaturaUsuario>(uid, dados);
    const QString validade = records::key<AssinaturaUsuario>("validade_pro");
    const QString pacote = records::key<AssinaturaUsuario>("pacote_detalhado");
    // Stored but decoded to nothing means not a timestamp. This key is tested first, so it is the
    // one named when both are off.
    if (dados.has(validade) && !a.validadePro)
        a.campoDeOutroTipo = validade;
    else if (dados.has(pacote) && dados.value(pacote).typeId() != QMetaType::QString)
        a.campoDeOutroTipo = pacote;
    return a;
}

} // namespace vindral
