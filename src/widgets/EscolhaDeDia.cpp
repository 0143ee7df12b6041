/*
 * Opens the date picker with its limits and turns the answer into a local day.
 */
#include "widgets/EscolhaDeDia.h"

#include "core/ModuleFiles.h"
#include "shell/DialogHost.h"

#include <QDateTime>
#include <QVariantMap>

namespace vindral {

QCoro::Task<std::optional<QDate>> escolherDia(DialogHost &dialogs, FaixaDeDias faixa, QString localeName)
{
    const QVariantMap propriedades{{QStringLiteral("dataInicial"), QDateTime(faixa.inicial, QTime(12, 0))},
                                   {QStringLiteral("dataMinima"), QDateTime(faixa.minima, QTime(0, 0))},
                                   {QStringLiteral("dataMaxima"), QDateTime(faixa.maxima, QTime(23, 59))},
                                   {QStringLiteral("localeName"), localeName}};
    auto dialogo = dialogs.open(moduleUrl(u"widgets/ModalSeletorData.qml"), propriedades);
    const QVariant escolhida = co_await dialogo;
    if (!escolhida.isValid() || escolhida.isNull())
        co_return std::nullopt;
    // An answer in UTC can carry another date: midnight on the 10th at UTC+2 is 22:00 on the 9th
    // in UTC, and the conversion gives the 10th again.
    co_return escolhida.toDateTime().toLocalTime().date();
}

} // namespace vindral
