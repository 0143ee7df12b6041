#pragma once
// The state of the general closing sheet (ModalSelecaoObras.qml): the signed-in user's active
// projects, all chosen at first; the choice kept in the order ids were added (a project ticked
// again moves last, and so does its block in the document); the period; and the closing itself:
// the payroll of the chosen projects computed, the landscape document built, saved and opened,
// then the sheet closes. A failure keeps the sheet open with its period and choice.

#include "widgets/ScreenState.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace vindral {

class RecordListModel;

// A project of the sheet's list, and whether it is chosen.
struct ObraDoFechamento
{
    Q_GADGET
    Q_PROPERTY(QString docId MEMBER docId)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(bool selecionado MEMBER selecionado)

public:
    QString docId;
    QString nome;
    bool selecionado = false;
    bool operator==(const ObraDoFechamento &) const = default;
};

class ModalSelecaoObrasState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // The dialog host's id of the sheet: closing it, and whether it is still open.
    Q_PROPERTY(int dialogId READ dialogId WRITE setDialogId NOTIFY changed)
    // The projects, one ObraDoFechamento a row.
    Q_PROPERTY(vindral::RecordListModel *obras READ obrasParaTela CONSTANT)
    Q_PROPERTY(bool carregando READ carregando NOTIFY changed)
    Q_PROPERTY(bool gerando READ gerando NOTIFY changed)
    Q_PROPERTY(int quantidadeSelecionada READ quantidadeSelecionada NOTIFY changed)
    Q_PROPERTY(int quantidadeObras READ quantidadeObras NOTIFY changed)
    Q_PROPERTY(bool todasSelecionadas READ todasSelecionadas NOTIFY changed)
    Q_PROPERTY(bool podeGerar READ podeGerar NOTIFY changed)
    Q_PROPERTY(QString periodoTexto READ periodoTexto NOTIFY changed)

public:
    explicit ModalSelecaoObrasState(QObject *parent = nullptr);
    ~ModalSelecaoObrasState() override;

    int dialogId() const { return m_dialogId; }
    void setDialogId(int id);
    RecordListModel *obrasParaTela() const { return m_modelo; }
    bool carregando() const { return m_carregando; }
    bool gerando() const { return m_gerando; }
    int quantidadeSelecionada() const { return int(m_selecao.size()); }
    int quantidadeObras() const { return int(m_obras.size()); }
    bool todasSelecionadas() const { return m_selecao.size() == m_obras.size(); }
    bool podeGerar() const { return !m_selecao.isEmpty() && !m_gerando && !m_carregando; }
    QString periodoTexto() const;
    const QStringList &selecao() const { return m_selecao; }
    QDateTime inicio() const { return m_inicio; }
    QDateTime fim() const { return m_fim; }

    QCoro::Task<> carregarObras();
    Q_INVOKABLE void alternarObra(const QString &id);
    Q_INVOKABLE void alternarTodas();
    Q_INVOKABLE void alterarPeriodo() { executarAlterarPeriodo(); }
    QCoro::Task<> executarAlterarPeriodo();
    void aplicarPeriodo(QDate inicio, QDate fim);
    Q_INVOKABLE void gerar() { gerarRelatorio(); }
    QCoro::Task<> gerarRelatorio();

Q_SIGNALS:
    void changed();

protected:
    void onStart() override;

private:
    // The sheet is still open over a page still shown.
    bool aberta() const;
    void fechar();
    void atualizarModelo();

    int m_dialogId = 0;
    QList<ObraDoFechamento> m_obras;
    QStringList m_selecao;
    bool m_carregando = true;
    bool m_gerando = false;
    QDateTime m_inicio;
    QDateTime m_fim;
    RecordListModel *m_modelo;
};

} // namespace vindral
