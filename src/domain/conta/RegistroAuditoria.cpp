/*
 * Builds the display texts of one audit entry; textoProva joins the results of the other text
 * methods under fixed labels, so changing any of them also changes the copied proof.
 */
#include "domain/conta/RegistroAuditoria.h"


namespace vindral {

QString RegistroAuditoria::textoData() const
{
    return dataHora ? dataHora->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QString RegistroAuditoria::linhaAcao() const
{
    // Type "login" without a file gives "LOGIN " with its trailing blank; with file "a.pdf" it
    // gives "LOGIN - a.pdf".
    return tipoAcao.toUpper() + QLatin1Char(' ') + (arquivo.isEmpty() ? QString() : QStringLiteral("- ") + arquivo);
}

QString RegistroAuditoria::textoDispositivo() const
{
    // A stored platform wins over isWeb even when its text is empty.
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
