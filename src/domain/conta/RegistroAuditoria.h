#pragma once
// RegistroAuditoria: one entry of a user's audit trail (`logs_consumo_digital`) as the console
// reads it: when, what was done to which file, with which detail, from which public address and
// platform. The console only reads entries; the application core writes them (RegistroConsumo).

#include "domain/RecordCodec.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vindral {

struct RegistroAuditoria
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(QString usuario_uid MEMBER usuarioUid)
    Q_PROPERTY(std::optional<QDateTime> data_hora MEMBER dataHora)
    Q_PROPERTY(QString tipo_acao MEMBER tipoAcao)
    Q_PROPERTY(QString arquivo MEMBER arquivo)
    Q_PROPERTY(QString detalhe MEMBER detalhe)
    Q_PROPERTY(std::optional<QString> ip_address MEMBER ipAddress)
    Q_PROPERTY(std::optional<QString> plataforma MEMBER plataforma)
    Q_PROPERTY(bool is_web MEMBER isWeb)

public:

    static inline const QString IpOculto = QStringLiteral("Sistema/Oculto");

    QString id;
    QString usuarioUid;
    // None when absent (or not a time).
    std::optional<QDateTime> dataHora;
    QString tipoAcao;
    QString arquivo;
    QString detalhe;
    // None when absent: the address is then shown as hidden.
    std::optional<QString> ipAddress;
    std::optional<QString> plataforma;
    bool isWeb = false;


    // An administrator's own action ("Admin:" in its type).
    bool doAdmin() const { return tipoAcao.contains(QLatin1String("Admin:")); }
    // "dd/MM/yyyy HH:mm:ss" in local time, or empty.
    QString textoData() const;
    // The type in capitals, a blank, and "- " with the file when there is one.
    QString linhaAcao() const;
    QString textoIp() const { return ipAddress.value_or(IpOculto); }
    // The platform, else "WEB" or "APP".
    QString textoDispositivo() const;
    // The six lines copied as proof of the action.
    QString textoProva() const;
};

} // namespace vindral
