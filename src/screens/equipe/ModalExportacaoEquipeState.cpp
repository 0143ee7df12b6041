#include "screens/equipe/ModalExportacaoEquipeState.h"

#include "l10n/AppLocalizations.h"
#include "pdf/RelatorioEquipePdf.h"
#include "screens/equipe/EquipeController.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"

namespace vindral {

QHash<int, QByteArray> MembrosExportadosModel::roleNames() const
{
    return {{DocIdRole, "docId"}, {NomeRole, "nome"}, {CargoRole, "cargo"}, {AtivoRole, "ativo"}, {SelecionadoRole, "selecionado"}};
}

// DocIdRole has no case here and, like an unknown role, gives an invalid variant.
QVariant MembrosExportadosModel::value(const MembroExportado &m, int role) const
{
    switch (role) {
    case NomeRole:
        return m.nome;
    case CargoRole:
        return m.cargo;
    case AtivoRole:
        return m.ativo;
    case SelecionadoRole:
        return m.selecionado;
    default:
        return {};
    }
}

QHash<int, QByteArray> CamposExportadosModel::roleNames() const
{
    return {{DocIdRole, "docId"}, {CampoRole, "campo"}, {RotuloRole, "rotulo"}, {LigadoRole, "ligado"}};
}

QVariant CamposExportadosModel::value(const CampoExportado &c, int role) const
{
    switch (role) {
    case CampoRole:
        return c.campo;
    case RotuloRole:
        return c.rotulo;
    case LigadoRole:
        return c.ligado;
    default:
        return {};
    }
}

ModalExportacaoEquipeState::ModalExportacaoEquipeState(QObject *parent)
    : ScreenState(parent)
    , m_membrosModelo(new MembrosExportadosModel(this))
    , m_camposModelo(new CamposExportadosModel(this))
{
    for (RelatorioEquipePdf::Campo c : RelatorioEquipePdf::todosOsCampos())
        m_campos.append(RelatorioEquipePdf::padrao(c));
    // The field labels follow the user's language; the choices stay as they are.
    connect(this, &ScreenState::catalogueChanged, this, &ModalExportacaoEquipeState::atualizar);
    connect(this, &ScreenState::appChanged, this, &ModalExportacaoEquipeState::atualizar);
}

ModalExportacaoEquipeState::~ModalExportacaoEquipeState() = default;

void ModalExportacaoEquipeState::setController(EquipeController *controller)
{
    if (m_controller == controller)
        return;
    m_controller = controller;
    // The choice belongs to one controller's list, so another controller starts it over, and a
    // null one leaves both lists empty.
    m_ids.clear();
    m_selecionados.clear();
    if (controller) {
        // An application already set is kept; the controller's is taken only when there is none.
        if (!app())
            setApp(controller->app());
        for (const Colaborador &c : controller->filtrados()) {
            m_ids.append(c.id);
            // Inactive members start unchosen.
            if (c.ativo)
                m_selecionados.append(c.id);
        }
    }
    atualizar();
}

void ModalExportacaoEquipeState::setDialogId(int id)
{
    if (m_dialogId == id)
        return;
    m_dialogId = id;
    Q_EMIT changed();
}

QStringList ModalExportacaoEquipeState::selecionados() const
{
    QStringList out;
    // Walking m_ids instead of the choice drops the click order: with ids a, b, c and c chosen
    // before a, the result is a, c.
    for (const QString &id : m_ids)
        if (m_selecionados.contains(id))
            out.append(id);
    return out;
}

QList<int> ModalExportacaoEquipeState::camposLigados() const
{
    QList<int> out;
    const QList<RelatorioEquipePdf::Campo> todos = RelatorioEquipePdf::todosOsCampos();
    for (int i = 0; i < todos.size(); ++i)
        if (m_campos.at(i))
            out.append(int(todos.at(i)));
    return out;
}

void ModalExportacaoEquipeState::alternarSelecionado(const QString &id)
{
    if (m_selecionados.contains(id))
        m_selecionados.removeAll(id);
    else if (m_ids.contains(id))
        m_selecionados.append(id);
    atualizar();
}

void ModalExportacaoEquipeState::alternarTodos()
{
    // All chosen: none; else every member offered, inactive ones too.
    m_selecionados = todosSelecionados() ? QStringList() : m_ids;
    atualizar();
}

void ModalExportacaoEquipeState::alternarCampo(int campo, bool ligado)
{
    const QList<RelatorioEquipePdf::Campo> todos = RelatorioEquipePdf::todosOsCampos();
    // A number that matches no field leaves the flags as they were.
    for (int i = 0; i < todos.size(); ++i)
        if (int(todos.at(i)) == campo)
            m_campos[i] = ligado;
    atualizar();
}

bool ModalExportacaoEquipeState::gerar()
{
    const std::shared_ptr<const AppServices> s = services();
    // The refusal comes before the report is started or the dialog closed, so the sheet stays open
    // for another try.
    if (m_selecionados.isEmpty()) {
        if (s && s->messages)
            s->messages->showError(catalogue().teamExportErrSelectOne());
        return false;
    }
    if (m_controller)
        m_controller->gerarRelatorioEquipe(selecionados(), camposLigados());
    // 0, the initial value, means that no dialog id was given, so nothing is closed.
    if (s && s->dialogs && m_dialogId != 0)
        s->dialogs->close(m_dialogId);
    return true;
}

void ModalExportacaoEquipeState::atualizar()
{
    QList<MembroExportado> membros;
    if (m_controller) {
        for (const QString &id : std::as_const(m_ids)) {
            const std::optional<Colaborador> c = m_controller->colaborador(id);
            // A member the controller does not find gets no row.
            if (!c)
                continue;
            membros.append({id, c->nome, c->cargo, c->ativo, m_selecionados.contains(id)});
        }
    }
    m_membrosModelo->apply(membros);
    QList<CampoExportado> campos;
    const QList<RelatorioEquipePdf::Campo> todos = RelatorioEquipePdf::todosOsCampos();
    for (int i = 0; i < todos.size(); ++i) {
        const int n = int(todos.at(i));
        // The label needs the catalogue, so it stays empty without an application; appChanged runs
        // this method again to fill it.
        campos.append({QString::number(n), n, app() ? RelatorioEquipePdf::rotulo(todos.at(i), catalogue()) : QString(), m_campos.at(i)});
    }
    m_camposModelo->apply(campos);
    Q_EMIT changed();
}

} // namespace vindral

#include "moc_ModalExportacaoEquipeState.cpp"
