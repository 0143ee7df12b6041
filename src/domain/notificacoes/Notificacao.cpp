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

Notificacao Notificacao::fromDocument(const QString &id, const docdb::Fields &dados)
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
    n.referenciaId = d.text(Chave::referenciaId);
    n.dataCriacao = d.timestamp(Chave::dataCriacao);
    return n;
}

Notificacao Notificacao::doSistema(const QString &uid, const QString &titulo, const QString &mensagem)
{
    Notificacao n;
    n.forma = Forma::Sistema;
    n.usuarioId = uid;
    n.titulo = titulo;
    n.mensagem = mensagem;
    n.tipo = QStringLiteral("sistema");
    return n;
}

Notificacao Notificacao::mensagemDireta(const QString &uid, const QString &titulo, const QString &mensagem)
{
    Notificacao n;
    n.forma = Forma::Direta;
    n.usuarioId = uid;
    n.titulo = titulo;
    n.mensagem = mensagem;
    n.tipo = QStringLiteral("admin_msg");
    return n;
}

docdb::Fields Notificacao::toDocument() const
{
    docdb::Fields d{
        {Chave::usuarioId, usuarioId},
        {Chave::titulo, titulo.value_or(QString())},
        {Chave::mensagem, mensagem},
        {Chave::tipo, tipo},
        {Chave::lida, false},
    };
    if (forma == Forma::Direta) {
        d.insert(Chave::data, docdb::FieldValue::serverTimestamp());
        return d;
    }
    d.insert(Chave::dataCriacao, docdb::FieldValue::serverTimestamp());
    if (forma != Forma::Sistema) {
        d.insert(Chave::obraId, obraId);
        d.insert(Chave::data, docdb::FieldValue::serverTimestamp());
    }
    if (forma == Forma::Evento)
        d.insert(Chave::enviadoPor, enviadoPor);
    if (!linkAcao.isEmpty())
        d.insert(Chave::linkAcao, linkAcao);
    if (!referenciaId.isEmpty())
        d.insert(Chave::referenciaId, referenciaId);
    return d;
}

} // namespace vindral
