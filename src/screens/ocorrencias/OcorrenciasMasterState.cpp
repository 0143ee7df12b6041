/*
 * Drives the incident list page around one selected project. At the start it either lists the
 * projects to choose from or, with a project already known, follows that project's record and has
 * the shared controller load its incidents; choosing another project repeats those two steps. The
 * record is followed for one setting, whether the client may create incidents, while the incidents
 * themselves stay in the controller. The sheets and the detail page are opened with the current
 * selection, so that has to be set first.
 */
#include "screens/ocorrencias/OcorrenciasMasterState.h"

#include "backend/BackendError.h"
#include "core/ModuleFiles.h"
#include "domain/obras/ObrasRepository.h"
#include "screens/ocorrencias/OcorrenciaController.h"
#include "screens/ocorrencias/OcorrenciaDetalhesState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/Navigator.h"


namespace vindral {

OcorrenciasMasterState::OcorrenciasMasterState(QObject *parent)
    : ScreenState(parent)
    , m_obras(new ObrasAtivasModel(this))
{
}

OcorrenciasMasterState::~OcorrenciasMasterState()
{
    m_obra.remove();
}

void OcorrenciasMasterState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    // The given project only fills an empty selection; it does not replace one the user has made.
    // Nothing is loaded here: onStart() or escolher() does that.
    if (m_selecionada.isEmpty())
        m_selecionada = id;
    Q_EMIT changed();
}

void OcorrenciasMasterState::setIsCliente(bool v)
{
    if (v == m_isCliente)
        return;
    // The flag is passed along with each load request, so changing it does not by itself reload
    // the incidents.
    m_isCliente = v;
    Q_EMIT changed();
}

OcorrenciaController *OcorrenciasMasterState::controller() const
{
    return qobject_cast<OcorrenciaController *>(m_controller.data());
}

void OcorrenciasMasterState::setController(OcorrenciaController *c)
{
    if (c == m_controller)
        return;
    m_controller = c;
    Q_EMIT changed();
}

void OcorrenciasMasterState::onStart()
{
    if (m_selecionada.isEmpty()) {
        listar();
        return;
    }
    seguirObra();
    if (OcorrenciaController *c = controller())
        c->carregarOcorrencias(m_selecionada, m_isCliente);
}

void OcorrenciasMasterState::seguirObra()
{
    // The previous project's read ends and its permission is withdrawn before the new read starts,
    // so a late answer for the old project cannot decide for the new one.
    m_obra.remove();
    m_clienteCria = false;
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->data || m_selecionada.isEmpty())
        return;
    // The live read ends with this object (its context): its callbacks never outlive it.
    m_obra = ObrasRepository(s->data).listen(
        m_selecionada, this,
        [this](const std::optional<Obra> &obra, ReadInfo) {
            const QVariant v = obra ? obra->valor(Obra::Chave::configClienteCriaOcorrencia) : QVariant();
            // Only a stored boolean true grants creation. A missing record, a missing field, or a
            // value of another type such as 1 or "true" counts as no.
            m_clienteCria = v.metaType().id() == QMetaType::Bool && v.toBool();
            Q_EMIT changed();
        },
        [this](const BackendError &) {
            // A failed read withdraws the permission, even if an earlier answer had granted it.
            m_clienteCria = false;
            Q_EMIT changed();
        });
}

QCoro::Task<> OcorrenciasMasterState::executarListagem()
{
    m_listando = true;
    m_erro = false;
    Q_EMIT changed();
    QList<ObraAtiva> obras;
    bool falhou = false;
    // The lambda writes to locals of this coroutine by reference, which holds because they live in
    // its frame while it awaits the listing. The exception is caught inside, so a failed read
    // still counts as a finished step and reaches the lines that end the loading state.
    auto listagem = guarded([this, &obras, &falhou](Guard step) -> QCoro::Task<> {
        try {
            auto leitura = step(lerObrasAtivas(services(), m_listagem));
            obras = co_await leitura;
        } catch (const std::exception &) {
            falhou = true;
        }
    });
    // Not done: the screen went meanwhile.
    if (!co_await listagem)
        co_return;
    // After a failure `obras` is still empty, so the model is emptied too and the error flag tells
    // this apart from having no projects. All three results are set before the single signal.
    m_obras->apply(obras);
    m_erro = falhou;
    m_listando = false;
    Q_EMIT changed();
}

void OcorrenciasMasterState::escolher(const QString &id)
{
    if (id.isEmpty())
        return;
    // Set before seguirObra(), which reads the selection to know which record to follow. Choosing
    // the current project again is not filtered out: it restarts both the live read and the
    // incident list.
    m_selecionada = id;
    Q_EMIT changed();
    seguirObra();
    if (OcorrenciaController *c = controller())
        c->carregarOcorrencias(id, m_isCliente);
}

void OcorrenciasMasterState::pertoDoFim()
{
    if (m_selecionada.isEmpty())
        return;
    if (OcorrenciaController *c = controller())
        c->carregarMaisOcorrencias(m_selecionada, m_isCliente);
}

void OcorrenciasMasterState::abrirNova()
{
    const std::shared_ptr<const AppServices> s = services();
    if (m_selecionada.isEmpty() || travado() || !s || !s->dialogs)
        return;
    s->dialogs->open(moduleUrl(u"screens/ocorrencias/ModalNovaOcorrencia.qml"),
                     {{QStringLiteral("pageId"), pageId()}, {QStringLiteral("obraId"), m_selecionada}, {QStringLiteral("isCliente"), m_isCliente}},
                     DialogHost::BottomSheet);
}

void OcorrenciasMasterState::abrirDetalhe(const QString &id)
{
    const std::shared_ptr<const AppServices> s = services();
    OcorrenciaController *c = controller();
    if (!s || !s->navigator || !c)
        return;
    // The list may have changed since the card was drawn; an id that is no longer loaded opens
    // nothing. The page gets the record by value, so it does not depend on the list afterwards.
    const std::optional<OcorrenciaModel> ocorrencia = c->ocorrencia(id);
    if (!ocorrencia)
        return;
    s->navigator->push(moduleUrl(u"screens/ocorrencias/OcorrenciaDetalhesScreen.qml"),
                       {{QStringLiteral("ocorrencia"), QVariant::fromValue(OcorrenciaVista{*ocorrencia})},
                        {QStringLiteral("isCliente"), m_isCliente}});
}

void OcorrenciasMasterState::abrirSeletor()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        return;
    listar();
    // The sheet receives this object itself, not a copy, so it works on the same project list,
    // flags and selection as the page.
    s->dialogs->open(moduleUrl(u"screens/ocorrencias/ModalSeletorObraOcorrencia.qml"),
                     {{QStringLiteral("estado"), QVariant::fromValue<QObject *>(this)}}, DialogHost::BottomSheet);
}

void OcorrenciasMasterState::voltar()
{
    if (services() && services()->navigator)
        services()->navigator->pop();
}

} // namespace vindral

#include "moc_OcorrenciasMasterState.cpp"
