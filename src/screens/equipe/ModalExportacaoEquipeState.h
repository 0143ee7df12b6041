#pragma once
// The state of the team export sheet (ModalExportacaoEquipe.qml): the members the team screen
// shows, the active ones chosen at first; the report fields, name, tax document and job title on
// at first; select all; and the generate step, which refuses an empty choice with a message and
// otherwise hands the choice to the team screen's controller and closes the sheet.

#include "widgets/ScreenState.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace vindral {

class DocumentListModel;
class EquipeController;

class ModalExportacaoEquipeState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::EquipeController *controller READ controller WRITE setController NOTIFY changed)
    Q_PROPERTY(int dialogId READ dialogId WRITE setDialogId NOTIFY changed)
    // Each row's `dados`: id, nome, cargo, ativo, selecionado.
    Q_PROPERTY(vindral::DocumentListModel *membros READ membrosParaTela CONSTANT)
    // Each row's `dados`: campo (its number), rotulo, ligado.
    Q_PROPERTY(vindral::DocumentListModel *campos READ camposParaTela CONSTANT)
    Q_PROPERTY(int quantidadeSelecionada READ quantidadeSelecionada NOTIFY changed)
    Q_PROPERTY(bool todosSelecionados READ todosSelecionados NOTIFY changed)

public:
    explicit ModalExportacaoEquipeState(QObject *parent = nullptr);
    ~ModalExportacaoEquipeState() override;

    EquipeController *controller() const { return m_controller; }
    void setController(EquipeController *controller);
    int dialogId() const { return m_dialogId; }
    void setDialogId(int id);
    DocumentListModel *membrosParaTela() const { return m_membrosModelo; }
    DocumentListModel *camposParaTela() const { return m_camposModelo; }
    int quantidadeSelecionada() const { return int(m_selecionados.size()); }
    bool todosSelecionados() const { return m_selecionados.size() == m_ids.size(); }
    // The chosen ids in the order shown, and the fields on, in their fixed order.
    QStringList selecionados() const;
    QList<int> camposLigados() const;

    Q_INVOKABLE void alternarSelecionado(const QString &id);
    Q_INVOKABLE void alternarTodos();
    Q_INVOKABLE void alternarCampo(int campo, bool ligado);
    // False (with the red message) when no member is chosen; else the report is started and the
    // sheet closed.
    Q_INVOKABLE bool gerar();

Q_SIGNALS:
    void changed();

private:
    void atualizar();

    QPointer<EquipeController> m_controller;
    int m_dialogId = 0;
    QStringList m_ids;
    QStringList m_selecionados;
    QList<bool> m_campos;
    DocumentListModel *m_membrosModelo;
    DocumentListModel *m_camposModelo;
};

} // namespace vindral
