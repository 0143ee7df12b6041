#include "domain/notificacoes/Notificacao.h"


namespace vindral {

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
    // Resetting a copy leaves this object's read mark and times as they are.
    Notificacao nova = *this;
    nova.lida = false;
    nova.data.reset();
    nova.dataCriacao.reset();
    docdb::Fields d = records::encode(nova);
    // The two event forms match neither branch and keep both times.
    if (forma == Forma::Direta)
        d.remove(records::key<Notificacao>("data_criacao"));
    else if (forma == Forma::Sistema)
        d.remove(records::key<Notificacao>("data"));
    if (forma == Forma::Direta || forma == Forma::Sistema)
        d.remove(records::key<Notificacao>("obra_id"));
    // EventoSemRemetente is caught here too: it keeps obra_id but loses enviado_por.
    if (forma != Forma::Evento)
        d.remove(records::key<Notificacao>("enviado_por"));
    return d;
}

} // namespace vindral
