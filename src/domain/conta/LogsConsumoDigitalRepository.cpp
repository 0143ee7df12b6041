#include "domain/conta/LogsConsumoDigitalRepository.h"

#include "backend/docdb/Database.h"
#include "backend/docdb/FieldValue.h"
#include "domain/DataContext.h"

namespace vindral {

docdb::Fields RegistroConsumo::toDocument() const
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

Subscription LogsConsumoDigitalRepository::listenDoUsuario(const QString &uid, QObject *owner,
                                                          std::function<void(const QList<RegistroAuditoria> &)> onNext,
                                                          OnError onError) const
{
    const docdb::Query q = context().database().collection(RegistroConsumo::Colecao).where(
        records::key<RegistroAuditoria>("usuario_uid"), docdb::Op::Equal, uid);
    return listenQuery(
        q, owner,
        [onNext = std::move(onNext)](const QList<StoredDocument> &docs, ReadInfo) {
            QList<RegistroAuditoria> registros;
            registros.reserve(docs.size());
            for (const StoredDocument &d : docs)
                registros << records::decode<RegistroAuditoria>(d.id, d.data);
            onNext(registros);
        },
        std::move(onError));
}

} // namespace vindral
