#include "domain/notificacoes/Notificacao.h"

#include "backend/docdb/FieldValue.h"
#include "domain/DocumentFields.h"

namespace vindral {

namespace {

// The stored boolean true; any other value (absent, null, a text, a number) is false.
bool verdadeiro(const DocumentReader &d, const QString &chave)
{
    const QVariant v = d.value(chave);
    return v.metaType().id() == QMetaType::Bool && v.toBool();
}

} // namespace

Notificacao Notificacao::fromDocument(const QString &id, const QVariantMap &dados)
{
    Notificacao n;
    const DocumentReader d(dados);
    n.id = id;
    n.obraId = d.text(Chave::obraId);
    n.usuarioId = d.text(Chave::usuarioId);
    if (d.has(Chave::titulo))
        n.titulo = d.text(Chave::titulo);
    n.mensagem = d.text(Chave::mensagem);
    n.tipo = d.text(Chave::tipo);
    n.lida = verdadeiro(d, Chave::lida);
    n.data = d.timestamp(Chave::data);
    n.enviadoPor = d.text(Chave::enviadoPor);
    n.linkAcao = d.text(Chave::linkAcao);
    n.downloadUsado = verdadeiro(d, Chave::downloadUsado);
    return n;
}

QVariantMap Notificacao::toDocument() const
{
    return {
        {Chave::obraId, obraId},
        {Chave::usuarioId, usuarioId},
        {Chave::titulo, titulo.value_or(QString())},
        {Chave::mensagem, mensagem},
        {Chave::tipo, tipo},
        {Chave::lida, false},
        {Chave::data, docdb::FieldValue::serverTimestamp()},
        {Chave::dataCriacao, docdb::FieldValue::serverTimestamp()},
        {Chave::enviadoPor, enviadoPor},
    };
}

QVariantMap Notificacao::campos() const
{
    QVariantMap c{
        {Chave::mensagem, mensagem},
        {Chave::lida, lida},
        {Chave::linkAcao, linkAcao},
        {Chave::downloadUsado, downloadUsado},
    };
    if (titulo)
        c.insert(Chave::titulo, *titulo);
    if (data)
        c.insert(Chave::data, *data);
    return c;
}

} // namespace vindral
