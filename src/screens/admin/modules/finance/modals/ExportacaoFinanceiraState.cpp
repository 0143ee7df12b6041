/*
 * Collects the period's two days and the buyer's e-mail, and hands them back as one PedidoExtrato
 * when the dialog closes. A day picked in the coroutine goes through definirDatas, which replaces
 * both ends and refreshes both date texts with one signal. The dialog id has to be set before
 * gerar or cancelar can act, since both close the dialog by that id and do nothing while it is 0.
 */
#include "screens/admin/modules/finance/modals/ExportacaoFinanceiraState.h"

#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"

namespace vindral {

FaixaDeDias faixaFinanceira()
{
    return {QDate::currentDate(), QDate(2023, 1, 1), QDate(2030, 1, 1)};
}

ExportacaoFinanceiraState::ExportacaoFinanceiraState(QObject *parent)
    : ScreenState(parent)
{
    // An end with no day shows a catalogue label, so a change of language has to refresh the date
    // texts as well.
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
    // Only the copy handed over is trimmed; the field keeps the blanks typed.
    return {m_inicio, m_fim, m_email.trimmed()};
}

QCoro::Task<> ExportacaoFinanceiraState::executarEscolhaData(bool inicio)
{
    auto operacao = guarded({}, [this, inicio](Guard step) -> QCoro::Task<> {
        if (!services()->dialogs)
            co_return;
        auto escolha = step(escolherDia(*services()->dialogs, faixaFinanceira(), catalogue().localeName()));
        const std::optional<QDate> dia = co_await escolha;
        // No day from the picker leaves both ends as they were.
        if (!dia)
            co_return;
        // definirDatas replaces both ends, so the one not being picked is passed back as it
        // stands.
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
