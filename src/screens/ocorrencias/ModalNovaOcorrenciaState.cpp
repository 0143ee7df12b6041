/*
 * Runs the form for a new incident: it offers the project's members as recipients, controls
 * whether clients may see the incident, checks the input and hands the result to the controller.
 * Starting the screen loads the members once and opens a live read that decides whether the
 * visibility switch is locked; a client's form skips both. m_membros holds everyone,
 * m_destinatarios the chosen emails, and oferecidos derives the visible rows from them. Changes to
 * those go through mudou, which refreshes the model before signalling.
 */
#include "screens/ocorrencias/ModalNovaOcorrenciaState.h"

#include "backend/BackendError.h"
#include "domain/obras/ObrasRepository.h"
#include "domain/ocorrencias/OcorrenciaModel.h"
#include "l10n/AppLocalizations.h"
#include "screens/ocorrencias/OcorrenciaController.h"
#include "screens/ocorrencias/OcorrenciaLogic.h"
#include "services/ErrorMessage.h"
#include "services/PapelMembro.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"

#include <QLoggingCategory>

#include <algorithm>

namespace vindral {

Q_LOGGING_CATEGORY(lcNovaOcorrencia, "vindral.incidents.form")

namespace {

// Gives no user both when the services are absent and when they have no currentUser function.
std::optional<AuthUser> usuario(const std::shared_ptr<const AppServices> &s)
{
    return s && s->currentUser ? s->currentUser() : std::nullopt;
}

} // namespace

ModalNovaOcorrenciaState::ModalNovaOcorrenciaState(QObject *parent)
    : OcorrenciaComFotosState(&lcNovaOcorrencia, parent)
    , m_oferecidos(new MembrosOferecidosModel(this))
{
}

QHash<int, QByteArray> MembrosOferecidosModel::roleNames() const
{
    return {{DocIdRole, "docId"}, {NomeRole, "nome"}, {AutorRole, "autor"}, {SelecionadoRole, "selecionado"}};
}

QVariant MembrosOferecidosModel::value(const MembroOferecido &m, int role) const
{
    switch (role) {
    case NomeRole:
        return m.nome;
    case AutorRole:
        return m.autor;
    case SelecionadoRole:
        return m.selecionado;
    default:
        return {};
    }
}

void ModalNovaOcorrenciaState::mudou()
{
    // The model is updated before the signal, so whoever handles changed already sees the new
    // rows.
    m_oferecidos->apply(oferecidos());
    Q_EMIT changed();
}

ModalNovaOcorrenciaState::~ModalNovaOcorrenciaState()
{
    m_obra.remove();
}

void ModalNovaOcorrenciaState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    Q_EMIT changed();
}

void ModalNovaOcorrenciaState::setIsCliente(bool v)
{
    if (v == m_isCliente)
        return;
    m_isCliente = v;
    Q_EMIT changed();
}

OcorrenciaController *ModalNovaOcorrenciaState::controller() const
{
    // Null when no controller is set, which executarSalvar treats as a save that did not start.
    return qobject_cast<OcorrenciaController *>(m_controller.data());
}

void ModalNovaOcorrenciaState::setController(OcorrenciaController *c)
{
    if (c == m_controller)
        return;
    m_controller = c;
    Q_EMIT changed();
}

void ModalNovaOcorrenciaState::setCategoria(const QString &c)
{
    m_categoria = c;
    Q_EMIT changed();
}

void ModalNovaOcorrenciaState::setPrioridade(const QString &p)
{
    m_prioridade = p;
    Q_EMIT changed();
}

QStringList ModalNovaOcorrenciaState::categorias()
{
    return OcorrenciaModel::categorias();
}

QStringList ModalNovaOcorrenciaState::prioridades()
{
    return {QStringLiteral("Baixa"), QStringLiteral("Média"), QStringLiteral("Alta")};
}

void ModalNovaOcorrenciaState::adoptApp()
{
    // Services that arrive before onStart do not load anything yet; onStart does that. If they
    // arrive later, the load is repeated here with them.
    if (m_iniciado)
        carregar();
}

void ModalNovaOcorrenciaState::onStart()
{
    m_iniciado = true;
    carregar();
}

void ModalNovaOcorrenciaState::carregar()
{
    // A client picks neither recipients nor visibility, as executarSalvar fixes both, so nothing
    // needs to be read.
    if (m_isCliente) {
        m_carregandoMembros = false;
        Q_EMIT changed();
        return;
    }
    carregarMembros();
    // carregar can run more than once, so the previous live read is ended before another is
    // opened.
    m_obra.remove();
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->data || m_obraId.isEmpty())
        return;
    // The live read ends with this object (its context): its callbacks never outlive it.
    m_obra = ObrasRepository(s->data).listen(
        m_obraId, this,
        [this](const std::optional<Obra> &obra, ReadInfo) {
            const std::optional<AuthUser> u = usuario(services());
            // Worked out again with the current user on each update, so a changed role locks or
            // unlocks the switch while the form is open. A missing document leaves it unlocked.
            m_travada = obra && travaVisibilidade(*obra, u ? u->uid : QString(), u ? u->email : QString());
            m_travaConhecida = true;
            Q_EMIT changed();
        },
        [this](const BackendError &) {
            // Unread: the switch is unlocked.
            m_travada = false;
            m_travaConhecida = true;
            Q_EMIT changed();
        });
}

// Builds one entry per email, trimmed and in lower case, which also serves as the member's id.
// Members without an email are dropped, and of duplicates the first wins.
QList<MembroOferecido> ModalNovaOcorrenciaState::membrosDaObra(const Obra &obra, const QString &emailUsuario)
{
    const QString eu = emailUsuario.trimmed().toLower();
    QList<MembroOferecido> out;
    QStringList vistos;
    for (const MembroObra &m : obra.membros()) {
        const QString email = m.email().trimmed().toLower();
        if (email.isEmpty() || vistos.contains(email))
            continue;
        vistos.append(email);
        const QString funcao = m.temFuncao() ? m.funcao() : m.funcaoExibicao();
        // Either the role or the function's label is enough to mark a client; this later hides the
        // member while the incident is internal.
        const bool cliente = m.papel().toLower() == QLatin1String("cliente") || PapelMembro::rotuloDeCliente(funcao);
        QString nome = m.nome().trimmed();
        // Without a name, the part of the email before the at sign is used with its first letter
        // raised: "ana.lima" becomes "Ana.lima".
        if (nome.isEmpty()) {
            nome = email.section(QLatin1Char('@'), 0, 0);
            if (nome.size() > 1)
                nome = nome.left(1).toUpper() + nome.mid(1);
        }
        out.append({email, nome, !eu.isEmpty() && email == eu, cliente});
    }
    return out;
}

// Locks the switch for team members who are not also managers. The owner is never locked, and
// neither is a user who is not among the members. The first entry that matches the user decides,
// and later ones are not looked at.
bool ModalNovaOcorrenciaState::travaVisibilidade(const Obra &obra, const QString &uid, const QString &email)
{
    if (!uid.isEmpty() && obra.dono() == uid)
        return false;
    const QString eu = email.trimmed().toLower();
    for (const MembroObra &m : obra.membros()) {
        const QString e = m.email().trimmed().toLower();
        const QString u = m.uid();
        // An entry matches by email or by uid. An empty uid is left out of the comparison,
        // otherwise it would equal the empty uid of a user who is not signed in.
        if (e != eu && (u.isEmpty() || u != uid))
            continue;
        const QString papel = m.papel().trimmed().toLower();
        const QString funcao = m.funcao().trimmed().toLower();
        const QString exibicao = m.funcaoExibicao().trimmed().toLower();
        const auto algum = [&](const QString &palavra) {
            return papel.contains(palavra) || funcao.contains(palavra) || exibicao.contains(palavra);
        };
        const bool equipe = algum(QStringLiteral("equipe")) || papel.contains(QLatin1String("colaborador"))
                            || funcao.contains(QLatin1String("colaborador"));
        // The stem covers both "engenheiro" and "engenheira". A manager's word outweighs a team
        // word: "engenheiro da equipe" matches both and stays unlocked.
        const bool gestor = algum(QStringLiteral("engenheir")) || algum(QStringLiteral("gestor")) || algum(QStringLiteral("admin"));
        return equipe && !gestor;
    }
    return false;
}

QCoro::Task<> ModalNovaOcorrenciaState::carregarMembros()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->data)
        co_return;
    const std::optional<AuthUser> u = usuario(s);
    QList<MembroOferecido> membros;
    auto leitura = guarded([this, s, &membros, email = u ? u->email : QString()](Guard step) -> QCoro::Task<> {
        try {
            auto obra = step(ObrasRepository(s->data).read(m_obraId));
            if (const std::optional<Obra> lida = co_await obra)
                membros = membrosDaObra(*lida, email);
        } catch (const std::exception &e) {
            // The failure ends here, so the code below still runs, with no members, and the
            // loading state is cleared.
            qCDebug(lcNovaOcorrencia).noquote() << QStringLiteral("Erro ao carregar membros da obra: ") + errorMessage(e);
            membros.clear();
        }
    });
    // Not done: the dialog went meanwhile.
    if (!co_await leitura)
        co_return;
    m_membros = membros;
    // Each load starts the selection afresh: everyone is chosen except the author and the clients.
    m_destinatarios.clear();
    for (const MembroOferecido &m : std::as_const(m_membros))
        if (!m.autor && !m.cliente)
            m_destinatarios.append(m.id);
    m_carregandoMembros = false;
    mudou();
}

// Works on copies, so the selection mark is computed anew each time and m_membros stays as loaded.
// Clients appear only while the incident is visible to them.
QList<MembroOferecido> ModalNovaOcorrenciaState::oferecidos() const
{
    QList<MembroOferecido> out;
    for (MembroOferecido m : m_membros) {
        if (m.cliente && !m_visibilidadeCliente)
            continue;
        m.selecionado = !m.autor && m_destinatarios.contains(m.id);
        out.append(m);
    }
    return out;
}

// True when somebody other than the author is on offer. A project whose only visible member is the
// author can therefore save without recipients.
bool ModalNovaOcorrenciaState::exigeDestinatario() const
{
    const QList<MembroOferecido> lista = oferecidos();
    return std::any_of(lista.cbegin(), lista.cend(), [](const MembroOferecido &m) { return !m.autor; });
}

void ModalNovaOcorrenciaState::setVisibilidadeCliente(bool v)
{
    // Until the live read has answered, the lock is unknown and the switch does not move;
    // otherwise a locked user could change it in the meantime.
    if (m_travada || !m_travaConhecida || v == m_visibilidadeCliente)
        return;
    m_visibilidadeCliente = v;
    // Hidden clients must not stay chosen, since the save sends m_destinatarios as it is. Turning
    // visibility on again does not choose them; the user has to.
    if (!v) {
        for (const MembroOferecido &m : std::as_const(m_membros))
            if (m.cliente)
                m_destinatarios.removeAll(m.id);
    }
    mudou();
}

void ModalNovaOcorrenciaState::alternarMembro(const QString &email)
{
    // Searches the offered rows rather than all members, so a hidden client cannot be toggled.
    for (const MembroOferecido &m : oferecidos()) {
        if (m.id != email)
            continue;
        if (m.autor) {
            if (services() && services()->messages)
                services()->messages->show(MessageBarService::Info, catalogue().occFormNotifyAuthorWarning(), 2000);
            return;
        }
        if (m_destinatarios.contains(email))
            m_destinatarios.removeAll(email);
        else
            m_destinatarios.append(email);
        // Any toggle removes the form's error, such as the one about missing recipients; the next
        // save tests again.
        m_erro.clear();
        mudou();
        return;
    }
}

void ModalNovaOcorrenciaState::setErro(const QString &e)
{
    m_erro = e;
    Q_EMIT changed();
}

void ModalNovaOcorrenciaState::tituloEditado(const QString &texto)
{
    // The error goes at the first character typed. Empty text keeps it, and without an error no
    // signal is sent.
    if (texto.isEmpty() || m_erroTitulo.isEmpty())
        return;
    m_erroTitulo.clear();
    Q_EMIT changed();
}

void ModalNovaOcorrenciaState::descricaoEditada(const QString &texto)
{
    if (texto.isEmpty() || m_erroDescricao.isEmpty())
        return;
    m_erroDescricao.clear();
    Q_EMIT changed();
}

QCoro::Task<bool> ModalNovaOcorrenciaState::executarSalvar(QString titulo, QString descricao)
{
    if (m_salvando)
        co_return false;
    // The raw text is tested: a value of spaces passes (and is handed over trimmed).
    m_erroTitulo = titulo.isEmpty() ? catalogue().occFormTitleError() : QString();
    // Both fields are tested before returning, so two empty fields show their errors together.
    m_erroDescricao = descricao.isEmpty() ? catalogue().occFormDescError() : QString();
    Q_EMIT changed();
    if (titulo.isEmpty() || descricao.isEmpty())
        co_return false;
    QStringList destinatarios = m_destinatarios;
    QString visibilidade = m_visibilidadeCliente ? OcorrenciaModel::Publico : OcorrenciaModel::Interno;
    // A client's incident is always public and goes to the technical team, whatever the members
    // hold.
    if (m_isCliente) {
        visibilidade = OcorrenciaModel::Publico;
        destinatarios = {OcorrenciaModel::EquipeTecnica};
    } else if (exigeDestinatario() && destinatarios.isEmpty()) {
        setErro(catalogue().occFormNotifyRequired());
        co_return false;
    }
    m_erro.clear();
    m_salvando = true;
    Q_EMIT changed();
    const std::shared_ptr<const AppServices> s = services();
    MessageBarService *mensagens = s ? s->messages : nullptr;
    const AppLocalizations &l = catalogue();
    OcorrenciaController *c = controller();
    // Without a controller the call is skipped and counts as not started, which leads to the error
    // message below and keeps the form open.
    const bool iniciado = c && c->salvarNovaOcorrencia(OcorrenciaLogic::descricaoArmazenada(l, m_prioridade, descricao), fotos(),
                                                       m_obraId, destinatarios, l, m_categoria, titulo.trimmed(), visibilidade);
    m_salvando = false;
    Q_EMIT changed();
    if (!iniciado) {
        if (mensagens)
            mensagens->showColored(MessageBarService::Error, 0xFFF44336,
                                   l.occErrSave(QStringLiteral("Exception: ") + l.occMsgErrorServer()));
        co_return false;
    }
    // Only locals are used after this signal, because its handlers may close the dialog.
    Q_EMIT fechar();
    if (mensagens)
        mensagens->showColored(MessageBarService::Info, 0xFF1565C0, l.occBgUploadWarning(), 5000);
    co_return true;
}

} // namespace vindral

#include "moc_ModalNovaOcorrenciaState.cpp"
