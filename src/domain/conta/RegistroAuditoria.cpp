#include "domain/conta/RegistroAuditoria.h"

#include "domain/DocumentFields.h"

namespace vindral {

RegistroAuditoria RegistroAuditoria::fromDocument(const QString &id, const docdb::Fields &dados)
{
    const DocumentReader d(dados);
    RegistroAuditoria r;
    r.id = id;
    r.usuarioUid = d.text(Chave::usuarioUid);
    r.dataHora = d.timestamp(Chave::dataHora);
    r.tipoAcao = d.text(Chave::tipoAcao);
    r.arquivo = d.text(Chave::arquivo);
    r.detalhe = d.text(Chave::detalhe);
    r.ipAddress = d.presentText(Chave::ipAddress);
    r.plataforma = d.presentText(Chave::plataforma);
    r.isWeb = d.flag(Chave::isWeb, false);
    return r;
}

QString RegistroAuditoria::textoData() const
{
    return dataHora ? dataHora->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QString RegistroAuditoria::linhaAcao() const
{
    return tipoAcao.toUpper() + QLatin1Char(' ') + (arquivo.isEmpty() ? QString() : QStringLiteral("- ") + arquivo);
}

QString RegistroAuditoria::textoDispositivo() const
{
    if (plataforma)
        return *plataforma;
    return isWeb ? QStringLiteral("WEB") : QStringLiteral("APP");
}

QString RegistroAuditoria::textoProva() const
{
    return QStringList{QStringLiteral("PROVA DE CONSUMO - VINDRAL"),
                       QStringLiteral("Data: ") + textoData(),
                       QStringLiteral("Ação: ") + linhaAcao(),
                       QStringLiteral("Detalhes: ") + detalhe,
                       QStringLiteral("IP: ") + textoIp(),
                       QStringLiteral("Dispositivo: ") + textoDispositivo()}
        .join(QLatin1Char('\n'));
}

} // namespace vindral
