#include "screens/admin/modules/finance/modals/ExportacaoFinanceiraState.h"

#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"

namespace vindral {

ExportacaoFinanceiraState::ExportacaoFinanceiraState(QObject *parent)
    : ScreenState(parent)
{
    connect(this, &ScreenState::catalogueChanged, this, &ExportacaoFinanceiraState::datasChanged);
}

void ExportacaoFinanceiraState::setDialogId(int id)
{
    if (m_dialogId == id)
        return;
    m_dialogId = id;
    Q_EMIT dialogIdChanged();
}

QString ExportacaoFinanceiraState::textoInicio() const
{
    return m_inicio ? m_inicio->toString(QStringLiteral("dd/MM/yyyy")) : catalogue().adminExportStartDate();
}

QString ExportacaoFinanceiraState::textoFim() const
{
    return m_fim ? m_fim->toString(QStringLiteral("dd/MM/yyyy")) : catalogue().adminFinanceFilterEndDate();
}

void ExportacaoFinanceiraState::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    Q_EMIT emailChanged();
}

void ExportacaoFinanceiraState::definirDatas(std::optional<QDate> inicio, std::optional<QDate> fim)
{
    m_inicio = inicio;
    m_fim = fim;
    Q_EMIT datasChanged();
}

PedidoExtrato ExportacaoFinanceiraState::pedido() const
{
    return {m_inicio, m_fim, m_email.trimmed()};
}

QCoro::Task<> ExportacaoFinanceiraState::executarEscolhaData(bool inicio)
{
    auto operacao = guarded({}, [this, inicio](Guard step) -> QCoro::Task<> {
        if (!services()->dialogs)
            co_return;
        const QVariantMap propriedades{{QStringLiteral("dataInicial"), QDateTime(QDate::currentDate(), QTime(12, 0))},
                                       {QStringLiteral("dataMinima"), QDateTime(QDate(2023, 1, 1), QTime(0, 0))},
                                       {QStringLiteral("dataMaxima"), QDateTime(QDate(2030, 1, 1), QTime(23, 59))},
                                       {QStringLiteral("localeName"), catalogue().localeName()}};
        auto dialogo = step(services()->dialogs->open(moduleUrl(u"widgets/ModalSeletorData.qml"), propriedades));
        const QVariant escolhida = co_await dialogo;
        if (!escolhida.isValid() || escolhida.isNull())
            co_return;
        const QDate dia = escolhida.toDateTime().toLocalTime().date();
        if (inicio)
            definirDatas(dia, m_fim);
        else
            definirDatas(m_inicio, dia);
    });
    co_await operacao;
}

void ExportacaoFinanceiraState::gerar()
{
    if (services() && services()->dialogs && m_dialogId != 0)
        services()->dialogs->close(m_dialogId, QVariant::fromValue(pedido()));
}

void ExportacaoFinanceiraState::cancelar()
{
    if (services() && services()->dialogs && m_dialogId != 0)
        services()->dialogs->close(m_dialogId);
}

} // namespace vindral

#include "moc_ExportacaoFinanceiraState.cpp"
