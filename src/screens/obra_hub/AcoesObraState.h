#pragma once
// The project hub's actions on the project: edit it (the registration screen), delete it (after
// its confirmation, by the backend), the client's access settings, the general report, and its
// status; and the daily-report list's tap, which opens the report with the project's figures.
// Each action the role may not take shows its refusal instead. It works on the hub's
// ObraHubState: its role, its project, its stages, its services and its guard.

#include "domain/diarios/Rdo.h"
#include "domain/obras/Etapa.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

namespace vindral {

class ObraHubState;

class AcoesObraState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the project hub's ObraHubState")

public:
    explicit AcoesObraState(ObraHubState &hub);

    // The dialogs and screens the actions open (module files).
    static QUrl modalExclusaoUrl();
    static QUrl modalConfiguracaoClienteUrl();
    static QUrl modalStatusUrl();
    static QUrl cadastroObraUrl();
    static QUrl visualizarRdoUrl();

    Q_INVOKABLE void editarObra();
    Q_INVOKABLE void excluirObra() { confirmarExclusao(); }
    QCoro::Task<> confirmarExclusao();
    Q_INVOKABLE void acessoCliente() { abrirConfiguracaoCliente(); }
    QCoro::Task<> abrirConfiguracaoCliente();
    Q_INVOKABLE void relatorioGeral() { exportarRelatorioGeral(); }
    QCoro::Task<> exportarRelatorioGeral();
    Q_INVOKABLE void alterarStatus() { abrirEditorStatus(); }
    QCoro::Task<> abrirEditorStatus();
    // The daily-report list's tap: the report's page with the project and its progress.
    Q_INVOKABLE void abrirRelatorio(const vindral::Rdo &relatorio);

    // The general report's maker (the PDF service); replaced by tests. Given the client, the
    // address, the stages, the name, the progress in percent, the unallocated value and the
    // contract value.
    using GeradorRelatorio = std::function<QCoro::Task<>(QString cliente, QString endereco, QList<Etapa> etapas,
                                                         QString nome, double progresso, double saldo, double contrato)>;
    void setGeradorRelatorio(GeradorRelatorio gerador) { m_geradorRelatorio = std::move(gerador); }

private:
    ObraHubState &m_hub;
    GeradorRelatorio m_geradorRelatorio;
};

} // namespace vindral
