#pragma once
// The audit trail: one record in `logs_consumo_digital` for each action that consumes a costly or
// sensitive resource (a generated report, a downloaded PDF or ZIP, a client invitation), with who
// did it, on which project, from which public IP address, and when.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

class QNetworkAccessManager;

namespace vindral {

class AppContext;

class AuditoriaService : public QObject
{
    Q_OBJECT
public:
    static inline const QString IpDesconhecido = QStringLiteral("IP Restrito/Desconhecido");
    static constexpr qint64 PrazoIpMs = 3000;

    AuditoriaService(AppContext &app, QObject *parent = nullptr);

    // Writes the record of an action of the signed-in user; nothing when nobody is signed in.
    // Never fails: problems are logged.
    QCoro::Task<> registrarAcao(QString detalhe, QString obraId, QString tipoAcao, QString arquivo = {});
    QCoro::Task<> registrarDownload(QString detalhe, QString arquivo, QString obraId, QString tipoAcao);

    // The public IP address from the service of the setting "public_ip_service_url" (plain text),
    // or IpDesconhecido on any failure or after PrazoIpMs.
    QCoro::Task<QString> obterIpPublico();

    // "3/2025": month without a leading zero, "/", year, of the given local time.
    static QString mesAno(const QDateTime &local);

private:
    AppContext &m_app;
    QNetworkAccessManager *m_rede;
};

} // namespace vindral
