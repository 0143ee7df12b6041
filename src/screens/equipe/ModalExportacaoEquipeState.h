#pragma once
// The state of the team export sheet (ModalExportacaoEquipe.qml): the members the team screen
// shows, the active ones chosen at first; the report fields, name, tax document and job title on
// at first; select all; and the generate step, which refuses an empty choice with a message and
// otherwise hands the choice to the team screen's controller and closes the sheet.

#include "widgets/TypedListModel.h"
#include "widgets/ScreenState.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace vindral {

class EquipeController;

// A member of the sheet's list.
struct MembroExportado
{
    QString id;
    QString nome;
    QString cargo;
    bool ativo = true;
    bool selecionado = false;
    bool operator==(const MembroExportado &) const = default;
};

// The members. Roles: docId, nome, cargo, ativo, selecionado.
class MembrosExportadosModel : public TypedListModel<MembroExportado>
{
public:
    enum Role { NomeRole = FirstRole, CargoRole, AtivoRole, SelecionadoRole };

    using TypedListModel::TypedListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant value(const MembroExportado &m, int role) const override;
};

// A field of the report (its id the field's number).
struct CampoExportado
{
    QString id;
    int campo = 0;
    QString rotulo;
    bool ligado = false;
    bool operator==(const CampoExportado &) const = default;
};

// The fields. Roles: docId, campo, rotulo, ligado.
class CamposExportadosModel : public TypedListModel<CampoExportado>
{
public:
    enum Role { CampoRole = FirstRole, RotuloRole, LigadoRole };

    using TypedListModel::TypedListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant value(const CampoExportado &c, int role) const override;
};

class ModalExportacaoEquipeState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::EquipeController *controller READ controller WRITE setController NOTIFY changed)
    Q_PROPERTY(int dialogId READ dialogId WRITE setDialogId NOTIFY changed)
    Q_PROPERTY(vindral::TypedListModelBase *membros READ membrosParaTela CONSTANT)
    Q_PROPERTY(vindral::TypedListModelBase *campos READ camposParaTela CONSTANT)
    Q_PROPERTY(int quantidadeSelecionada READ quantidadeSelecionada NOTIFY changed)
    Q_PROPERTY(bool todosSelecionados READ todosSelecionados NOTIFY changed)

public:
    explicit ModalExportacaoEquipeState(QObject *parent = nullptr);
    ~ModalExportacaoEquipeState() override;

    EquipeController *controller() const { return m_controller; }
    void setController(EquipeController *controller);
    int dialogId() const { return m_dialogId; }
    void setDialogId(int id);
    MembrosExportadosModel *membrosParaTela() const { return m_membrosModelo; }
    CamposExportadosModel *camposParaTela() const { return m_camposModelo; }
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
    MembrosExportadosModel *m_membrosModelo;
    CamposExportadosModel *m_camposModelo;
};

} // namespace vindral
