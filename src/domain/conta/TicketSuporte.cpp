#include "domain/conta/TicketSuporte.h"

#include "backend/docdb/FieldValue.h"
#include "domain/DocumentFields.h"

namespace vindral {

namespace {

std::optional<QString> textoOpcional(const DocumentReader &d, const QString &chave)
{
    return d.has(chave) ? std::optional<QString>(d.text(chave)) : std::nullopt;
}

} // namespace

TicketSuporte TicketSuporte::novo(const QString &uid, const QString &nome, const std::optional<QString> &email,
                                  const QString &tipo, const QString &assunto, const QString &descricao,
                                  const QString &origem)
{
    TicketSuporte t;
    t.uidUsuario = uid;
    t.nome = nome;
    t.email = email;
    t.tipo = tipo;
    t.assunto = assunto;
    t.descricao = descricao;
    t.status = Aberto;
    t.origemAtendimento = origem;
    return t;
}

TicketSuporte TicketSuporte::fromDocument(const QString &id, const docdb::Fields &dados)
{
    TicketSuporte t;
    const DocumentReader d(dados);
    t.id = id;
    t.uidUsuario = d.text(Chave::idUsuario, d.text(Chave::usuarioIdAntigo));
    t.nome = d.text(Chave::nome);
    t.nomeUsuario = d.text(Chave::nomeUsuario);
    t.dataEnvio = d.timestamp(Chave::dataEnvio);
    t.email = textoOpcional(d, Chave::email);
    t.tipo = d.text(Chave::tipo, t.tipo);
    t.tipoGravado = d.presentText(Chave::tipo).has_value();
    t.assunto = textoOpcional(d, Chave::assunto);
    t.descricao = textoOpcional(d, Chave::descricao);
    t.status = d.text(Chave::status);
    t.dataCriacao = d.timestamp(Chave::dataCriacao);
    t.origemAtendimento = d.text(Chave::origemAtendimento);
    return t;
}

docdb::Fields TicketSuporte::toDocument() const
{
    return {
        {Chave::idUsuario, uidUsuario},
        {Chave::uid, uidUsuario},
        {Chave::usuarioId, uidUsuario},
        {Chave::nome, nome},
        {Chave::email, email ? QVariant(*email) : QVariant::fromValue(nullptr)},
        {Chave::tipo, tipo},
        {Chave::assunto, assunto.value_or(QString())},
        {Chave::descricao, descricao.value_or(QString())},
        {Chave::status, status},
        {Chave::dataCriacao, docdb::FieldValue::serverTimestamp()},
        {Chave::createdAt, docdb::FieldValue::serverTimestamp()},
        {Chave::origemAtendimento, origemAtendimento},
    };
}

} // namespace vindral
