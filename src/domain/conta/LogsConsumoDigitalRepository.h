#pragma once
// The audit trail of digital consumption, `logs_consumo_digital`: one entry per download or view
// of a project's document, written by the user who did it and never changed.

#include "domain/DocumentRepository.h"
#include "domain/conta/RegistroAuditoria.h"

namespace vindral {

// An entry: who (uid and address), of which project, what was done to which file and from which
// public address; the platform "WINDOWS", `is_web` false and `data_hora` the server's time are
// written with it.
struct RegistroConsumo
{
    Q_GADGET
    Q_PROPERTY(QString usuario_uid MEMBER usuarioUid)
    Q_PROPERTY(QString usuario_email MEMBER usuarioEmail)
    Q_PROPERTY(QString obra_id MEMBER obraId)
    Q_PROPERTY(QString tipo_acao MEMBER tipoAcao)
    Q_PROPERTY(QString arquivo MEMBER arquivo)
    Q_PROPERTY(QString detalhe MEMBER detalhe)
    Q_PROPERTY(QString ip_address MEMBER ipAddress)
    Q_PROPERTY(QString mes_ano MEMBER mesAno)
    Q_PROPERTY(QString plataforma MEMBER plataforma)
    Q_PROPERTY(bool is_web MEMBER isWeb)
    Q_PROPERTY(QDateTime data_hora MEMBER dataHora)
    Q_CLASSINFO("data_hora", "server-time")

public:
    static inline const QString Colecao = QStringLiteral("logs_consumo_digital");

    QString usuarioUid;
    QString usuarioEmail;
    QString obraId;
    QString tipoAcao;
    QString arquivo;
    QString detalhe;
    QString ipAddress;
    // "MM_yyyy" of the local date.
    QString mesAno;
    QString plataforma = QStringLiteral("WINDOWS");
    bool isWeb = false;
    QDateTime dataHora{}; // invalid: the server's time of the write
};

class LogsConsumoDigitalRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;

    // Adds the entry under a generated id.
    QCoro::Task<> registrar(RegistroConsumo registro) const;
    // Follows the whole trail of `uid` (`usuario_uid`), in no particular order: every change
    // delivers all of it again.
    Subscription listenDoUsuario(const QString &uid, QObject *owner, std::function<void(const QList<RegistroAuditoria> &)> onNext,
                                 OnError onError = {}) const;
};

} // namespace vindral
