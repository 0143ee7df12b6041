#include "domain/conta/LogsConsumoDigitalRepository.h"

#include "backend/docdb/FieldValue.h"

namespace vindral {

QVariantMap RegistroConsumo::toDocument() const
{
    return {
        {QStringLiteral("usuario_uid"), usuarioUid},
        {QStringLiteral("usuario_email"), usuarioEmail},
        {QStringLiteral("obra_id"), obraId},
        {QStringLiteral("tipo_acao"), tipoAcao},
        {QStringLiteral("arquivo"), arquivo},
        {QStringLiteral("detalhe"), detalhe},
        {QStringLiteral("ip_address"), ipAddress},
        {QStringLiteral("plataforma"), QStringLiteral("WINDOWS")},
        {QStringLiteral("data_hora"), docdb::FieldValue::serverTimestamp()},
        {QStringLiteral("is_web"), false},
        {QStringLiteral("mes_ano"), mesAno},
    };
}

QCoro::Task<> LogsConsumoDigitalRepository::registrar(RegistroConsumo registro) const
{
    auto gravacao = create(RegistroConsumo::Colecao, registro.toDocument());
    co_await gravacao;
}

} // namespace vindral
