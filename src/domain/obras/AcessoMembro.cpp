#include "domain/obras/AcessoMembro.h"

#include "backend/docdb/FieldValue.h"

namespace vindral {

QString AcessoMembro::caminho(const QString &obraId, const QString &uid)
{
    return QStringLiteral("obras/%1/membros/%2").arg(obraId, uid);
}

AcessoMembro AcessoMembro::fromDocument(const QString &id, const docdb::Fields &map)
{
    AcessoMembro a;
    a.id = id;
    a.uid = map.text(Chave::uid);
    a.nome = map.text(QStringLiteral("nome"));
    a.email = map.text(Chave::email);
    a.papel = map.text(Chave::papel);
    a.funcaoExibicao = map.text(Chave::funcaoExibicao);
    a.funcao = map.text(Chave::funcao);
    const QVariant entrada = map.value(Chave::dataEntrada);
    if (entrada.typeId() == QMetaType::QDateTime)
        a.dataEntrada = entrada.toDateTime();
    a.ativo = map.value(Chave::ativo, true).toBool();
    const QVariant permissao = map.value(Chave::permissaoAlmoxarifado);
    if (permissao.typeId() == QMetaType::Bool)
        a.permissaoAlmoxarifado = permissao.toBool();
    return a;
}

docdb::Fields AcessoMembro::toDocument() const
{
    docdb::Fields m{
        {Chave::uid, uid},
        {Chave::email, email},
        {Chave::papel, papel},
        {Chave::funcaoExibicao, funcaoExibicao},
        {Chave::dataEntrada, dataEntrada.isValid() ? QVariant(dataEntrada) : docdb::FieldValue::serverTimestamp()},
        {Chave::ativo, ativo},
    };
    if (permissaoAlmoxarifado)
        m.insert(Chave::permissaoAlmoxarifado, *permissaoAlmoxarifado);
    return m;
}

} // namespace vindral
