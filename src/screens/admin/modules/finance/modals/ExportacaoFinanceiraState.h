#pragma once
// The state of the statement export dialog (AdminExportFinanceModal.qml): the period's two days
// and the client's e-mail. Generating closes the dialog with the request; the revenue section
// then reads the records and saves the statement.

#include "widgets/EscolhaDeDia.h"
#include "widgets/ScreenState.h"

#include <QDate>

#include <optional>

namespace vindral {

// What the dialog hands back: the days (none: open) and the e-mail text trimmed.
struct PedidoExtrato
{
    Q_GADGET
    QML_VALUE_TYPE(pedidoExtrato)
public:
    std::optional<QDate> inicio;
    std::optional<QDate> fim;
    QString email;
};

// The days the revenue section's pickers offer (the ledger's filter and the statement's period):
// 2023 to the first day of 2030, opening on today.
FaixaDeDias faixaFinanceira();

class ExportacaoFinanceiraState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int dialogId READ dialogId WRITE setDialogId NOTIFY dialogIdChanged)
    Q_PROPERTY(QString textoInicio READ textoInicio NOTIFY datasChanged)
    Q_PROPERTY(QString textoFim READ textoFim NOTIFY datasChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)

public:
    explicit ExportacaoFinanceiraState(QObject *parent = nullptr);

    int dialogId() const { return m_dialogId; }
    void setDialogId(int id);
    // "dd/MM/yyyy", or the button's label while no day is chosen.
    QString textoInicio() const;
    QString textoFim() const;
    QString email() const { return m_email; }
    void setEmail(const QString &email);
    void definirDatas(std::optional<QDate> inicio, std::optional<QDate> fim);
    PedidoExtrato pedido() const;

    Q_INVOKABLE void escolherData(bool inicio) { executarEscolhaData(inicio); }
    // Closes the dialog with the request.
    Q_INVOKABLE void gerar();
    Q_INVOKABLE void cancelar();

Q_SIGNALS:
    void dialogIdChanged();
    void datasChanged();
    void emailChanged();

private:
    QCoro::Task<> executarEscolhaData(bool inicio);

    int m_dialogId = 0;
    std::optional<QDate> m_inicio;
    std::optional<QDate> m_fim;
    QString m_email;
};

} // namespace vindral
