#include "domain/configuracoes/PushGlobal.h"

#include "backend/docdb/FieldValue.h"

namespace vindral {

QStringList PushGlobal::idiomasComPais()
{
    return {QStringLiteral("en_AU"), QStringLiteral("en_CA"), QStringLiteral("en_GB"), QStringLiteral("en_US"),
            QStringLiteral("es_ES"), QStringLiteral("es_MX"), QStringLiteral("pt_BR"), QStringLiteral("pt_PT")};
}

docdb::Fields PushGlobal::toDocument() const
{
    return {
        {Chave::titulo, titulo},
        {Chave::mensagem, mensagem},
        {Chave::topico, TopicoGlobal},
        {Chave::target, Todos},
        {Chave::idioma, idioma},
        {Chave::incluirPortalCliente, incluirPortalCliente},
        {Chave::data, docdb::FieldValue::serverTimestamp()},
    };
}

} // namespace vindral
