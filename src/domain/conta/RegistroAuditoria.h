#pragma once
// RegistroAuditoria: one entry of a user's audit trail (`logs_consumo_digital`) as the console
// reads it: when, what was done to which file, with which detail, from which public address and
// platform. The console only reads entries; the application core writes them (RegistroConsumo).

#include "backend/docdb/Fields.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vindral {

struct RegistroAuditoria
{
    struct Chave
    {
        static inline const QString usuarioUid = QStringLiteral("usuario_uid");
        static inline const QString dataHora = QStringLiteral("data_hora");
        static inline const QString tipoAcao = QStringLiteral("tipo_acao");
        static inline const QString arquivo = QStringLiteral("arquivo");
        static inline const QString detalhe = QStringLiteral("detalhe");
        static inline const QString ipAddress = QStringLiteral("ip_address");
        static inline const QString plataforma = QStringLiteral("plataforma");
        static inline const QString isWeb = QStringLiteral("is_web");
    };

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

    static RegistroAuditoria fromDocument(const QString &id, const docdb::Fields &dados);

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
