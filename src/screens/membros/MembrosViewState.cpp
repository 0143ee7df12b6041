/*
 * Keeps the members section in step with one live project document and runs the operations that
 * change it. Each snapshot passes from ouvir() to aplicar(), which replaces m_entradas and
 * m_emails, rebuilds the rows and starts the purge of expired entries. A row's index is its place
 * in m_entradas, which is how the view names a member to the operations. No operation edits
 * m_entradas itself: a write shows when the listener delivers the changed document. Inviting,
 * removing and purging run as guarded coroutines, each with its own flag (m_enviando, m_removendo,
 * m_limpeza) that turns away a second run.
 */
#include "screens/membros/MembrosViewState.h"

#include "backend/BackendError.h"
#include "backend/CarenciaMembro.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/ConviteService.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "services/ErrorMessage.h"
#include "models/RecordListModel.h"

#include <QLoggingCategory>
#include <QRegularExpression>

namespace vindral {

Q_LOGGING_CATEGORY(lcMembros, "vindral.projects.members")

namespace {

// A plain substring test that respects case and accents: callers lower the text first, and a word
// spelt with and without an accent needs both forms in the list. Parts of words count too, so
// "administrativo" matches "admin". The words are read as UTF-8, which the accented ones need.
bool contemAlguma(const QString &texto, std::initializer_list<const char *> palavras)
{
    for (const char *p : palavras)
        if (texto.contains(QString::fromUtf8(p)))
            return true;
    return false;
}

} // namespace

QUrl MembrosViewState::conviteUrl()
{
    return moduleUrl(u"screens/membros/ModalConvidarMembro.qml");
}

QUrl MembrosViewState::whatsAppUrl()
{
    return moduleUrl(u"screens/membros/ModalConviteWhatsApp.qml");
}

QUrl MembrosViewState::carenciaUrl()
{
    return moduleUrl(u"screens/membros/ModalCarencia.qml");
}

QUrl MembrosViewState::remocaoUrl()
{
    return moduleUrl(u"screens/membros/ModalRemoverMembro.qml");
}

MembrosViewState::MembrosViewState(QObject *parent)
    : ScreenState(parent)
    , m_membros(RecordListModel::of<MembroDaLista>(this))
    , m_funcoes(RecordListModel::of<FuncaoConvite>(this))
{
    // A change of language or theme starts the invitation again on the team label.
    connect(this, &ScreenState::catalogueChanged, this, [this] {
        // m_funcao holds the label text itself, not a key. After a change of language the old text
        // would match no offered label, and indiceFuncao() would give -1.
        m_funcao = catalogue().hubMembersInviteRoleTeam();
        atualizarFuncoes();
        atualizarLista();
        Q_EMIT conviteChanged();
        Q_EMIT listaChanged();
    });
}

MembrosViewState::~MembrosViewState()
{
    m_listener.remove();
}

// The same id returns early, so a repeated binding does not restart the live read. A different one
// replaces the subscription through ouvir().
void MembrosViewState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    Q_EMIT obraChanged();
    ouvir();
}

// Does not touch the subscription: the entries come from the live document, while the owner keys,
// the name and the progress are read from this copy at the moment podeGerenciar(), nomeObra() and
// confirmarRemocao() need them.
void MembrosViewState::setObraData(const Obra &d)
{
    if (d == m_obraData)
        return;
    m_obraData = d;
    Q_EMIT obraChanged();
}

void MembrosViewState::setDark(bool d)
{
    if (d == m_dark)
        return;
    m_dark = d;
    m_funcao = catalogue().hubMembersInviteRoleTeam();
    // Each row carries its colour already resolved for the theme, so the rows must be rebuilt. The
    // function labels hold no colour and stay as they are.
    atualizarLista();
    Q_EMIT listaChanged();
    Q_EMIT conviteChanged();
}

// The project id and the app can arrive in either order. ouvir() returns quietly while one is
// missing, so both this method and setObraId() call it, and the later of the two starts the read.
void MembrosViewState::adoptApp()
{
    m_funcao = catalogue().hubMembersInviteRoleTeam();
    atualizarFuncoes();
    ouvir();
}

QString MembrosViewState::nomeObra() const
{
    const QString nome = m_obraData.nome();
    return nome.isEmpty() ? QStringLiteral("Obra") : nome;
}

void MembrosViewState::ouvir()
{
    // The old subscription goes before the checks, so clearing the id also stops the read, and two
    // projects never feed the same list. On the first call m_listener is still the default, empty
    // subscription.
    m_listener.remove();
    if (m_obraId.isEmpty() || !hasData())
        return;
    m_carregando = true;
    Q_EMIT listaChanged();
    // The live read ends with this object (its context): its callbacks never outlive it.
    m_listener = ObrasRepository(services()->data).listen(
        m_obraId, this, [this](const std::optional<Obra> &obra, ReadInfo) {
            aplicar(obra);
        },
        [this](const BackendError &e) {
            qCWarning(lcMembros).noquote() << "members listener ended:" << e.message();
            // An ended read only clears the loading flag: the rows last applied stay on screen,
            // and the error goes to the log.
            m_carregando = false;
            Q_EMIT listaChanged();
        });
}

// A missing document empties both lists instead of keeping the last ones. The rows are rebuilt
// before the purge starts, so an expired entry is still listed until its removal comes back as a
// new snapshot.
void MembrosViewState::aplicar(const std::optional<Obra> &obra)
{
    m_entradas = obra ? obra->membros() : QList<MembroObra>();
    m_emails = obra ? obra->membrosEmails() : QStringList();
    m_carregando = false;
    atualizarLista();
    Q_EMIT listaChanged();
    // The purge runs over the entries of every snapshot with data, for whoever looks.
    if (obra)
        limparMembrosExpirados(m_entradas);
}

// Either owner key is enough; the super admin test comes last, for a user who matches neither.
// With no signed-in user the answer is false.
bool MembrosViewState::podeGerenciar() const
{
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    if (!user)
        return false;
    const QString uid = user->uid;
    if (uid == m_obraData.texto(Obra::Chave::usuarioId) || uid == m_obraData.texto(Obra::Chave::uidProprietario))
        return true;
    // services() needs no check here: a user can only have been obtained through it.
    return services()->isSuperAdmin();
}

void MembrosViewState::setEmail(const QString &e)
{
    if (e == m_email)
        return;
    m_email = e;
    // The error belongs to the address that was checked, so the first change to the text removes
    // it.
    if (!m_erroEmail.isEmpty()) {
        m_erroEmail.clear();
    }
    Q_EMIT conviteChanged();
}

// Accepts any text without checking it against the offered labels. One that is not among them
// gives an index of -1 and an empty description.
void MembrosViewState::setFuncaoSelecionada(const QString &f)
{
    if (f == m_funcao)
        return;
    m_funcao = f;
    Q_EMIT conviteChanged();
}

// The order matters beyond display: a label's position here is both its row in m_funcoes and the
// value indiceFuncao() returns.
QList<QPair<QString, QString>> MembrosViewState::funcoesDescricao(const AppLocalizations &l)
{
    return {{l.hubMembersInviteRoleEng(), l.hubMembersInviteRoleEngDesc()},
            {l.hubMembersInviteRoleClient(), l.hubMembersInviteRoleClientDesc()},
            {l.hubMembersInviteRoleTeam(), l.hubMembersInviteRoleTeamDesc()}};
}

QString MembrosViewState::descricaoFuncao() const
{
    for (const auto &[funcao, descricao] : funcoesDescricao(catalogue()))
        if (funcao == m_funcao)
            return descricao;
    return {};
}

void MembrosViewState::atualizarFuncoes()
{
    QList<FuncaoConvite> lista;
    for (const auto &[funcao, descricao] : funcoesDescricao(catalogue()))
        lista.append({funcao, funcao.section(QLatin1Char(' '), 0, 0), descricao});
    // Rows are keyed by position, not by label, so a translated label keeps its key. The counter
    // advances on each call, which relies on apply() asking for one key per row, in order.
    int posicao = 0;
    m_funcoes->apply(lista, [&posicao](const FuncaoConvite &) { return QString::number(posicao++); });
}

int MembrosViewState::indiceFuncao() const
{
    const QList<QPair<QString, QString>> lista = funcoesDescricao(catalogue());
    for (qsizetype i = 0; i < lista.size(); ++i)
        if (lista.at(i).first == m_funcao)
            return int(i);
    return -1;
}

// The order of the tests decides mixed titles: "Sócio Proprietário" holds a word from both lists
// and gets "engineering". An empty or unknown function falls through to "handyman". The returned
// name also serves corFuncao() as the group's identity.
QString MembrosViewState::iconeFuncao(const QString &funcao)
{
    const QString f = funcao.toLower();
    if (contemAlguma(f, {"engenheiro", "engineer", "ingeniero", "admin", "socio", "partner", "sócio"}))
        return QStringLiteral("engineering");
    if (contemAlguma(f, {"cliente", "client", "owner", "dono", "proprietário", "propietario"}))
        return QStringLiteral("visibility");
    return QStringLiteral("handyman");
}

// Picks the colour by the icon name, so the two cannot disagree on the group; an icon renamed in
// iconeFuncao() must be renamed here too, or its group takes the last colour. The values are in
// ARGB order, with FF as full opacity.
QColor MembrosViewState::corFuncao(const QString &funcao, bool dark)
{
    const QString icone = iconeFuncao(funcao);
    if (icone == QLatin1String("engineering"))
        return QColor::fromRgba(dark ? 0xFF448AFF : 0xFF1976D2);
    if (icone == QLatin1String("visibility"))
        return QColor::fromRgba(dark ? 0xFF00C853 : 0xFF388E3C);
    return QColor::fromRgba(dark ? 0xFFFFAB40 : 0xFFEF6C00);
}

// Uses the same client words as iconeFuncao() but without the management test before them. "Sócio
// Proprietário" therefore shows the engineering icon and still counts as a client when removed.
bool MembrosViewState::funcaoDeCliente(const QString &funcao)
{
    return contemAlguma(funcao.toLower(), {"cliente", "proprietário", "dono", "client", "owner", "propietario"});
}

MembrosViewState::Remocao MembrosViewState::decisao(const MembroObra &entrada, double progresso)
{
    // An entry without a status reads as active.
    if (entrada.status() == Obra::MembroCarencia)
        return Remocao::Forcada;
    if (funcaoDeCliente(entrada.funcao()) && progresso >= LimiarCarencia)
        return Remocao::Carencia;
    return Remocao::Imediata;
}

// 3 gives the plural with its number and 1 the singular; 0 and negative counts both read as the
// last day.
QString MembrosViewState::textoDias(int dias, const AppLocalizations &l)
{
    if (dias >= 2)
        return l.hubMembersDaysLeftPlural(dias);
    if (dias == 1)
        return l.hubMembersDaysLeftSingular();
    return l.hubMembersDaysLeftLast();
}

bool MembrosViewState::emailValido(const QString &email)
{
    // The part after the final dot may hold neither a dot nor a blank: a domain "b.c.d" passes,
    // while "b" and "b.c." fail. The pattern is static, so it is built once.
    static const QRegularExpression padrao(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s.]+$"));
    return padrao.match(email).hasMatch();
}

// Both sides are trimmed and lowered before comparing, so an address that differs only in case or
// outer blanks is a duplicate. The comparison runs over the document's address list, not over the
// entries.
QString MembrosViewState::validarConvite(const QString &email) const
{
    const QString e = email.trimmed().toLower();
    if (!emailValido(e))
        return catalogue().hubMembersInviteInvalidEmail();
    for (const QString &ja : m_emails)
        if (ja.trimmed().toLower() == e)
            return catalogue().hubMembersInviteDuplicate();
    return {};
}

void MembrosViewState::atualizarLista()
{
    const AppLocalizations &l = catalogue();
    // One reading of the clock serves the whole list, so all badges count from the same instant.
    // The day count is fixed when the rows are built and moves on only with the next rebuild.
    const QDateTime t = agora();
    QList<MembroDaLista> lista;
    for (const MembroObra &e : std::as_const(m_entradas)) {
        MembroDaLista linha;
        const QString status = e.status();
        linha.email = e.email();
        linha.funcao = e.funcao();
        linha.icone = iconeFuncao(linha.funcao);
        linha.cor = corFuncao(linha.funcao, m_dark);
        linha.carencia = status == Obra::MembroCarencia;
        linha.dias = linha.carencia ? textoDias(carencia::diasRestantes(e.toDocument(), t), l) : QString();
        // Pending, active and status-less entries all offer the button; only grace and "revoked"
        // take it away.
        linha.whatsapp = !linha.carencia && status != QLatin1String("revoked");
        lista.append(linha);
    }
    // A row is its entry's place in the list: the buttons name the entry by it.
    int posicao = 0;
    m_membros->apply(lista, [&posicao](const MembroDaLista &) { return QString::number(posicao++); });
}

void MembrosViewState::setRemovendo(bool v)
{
    if (v == m_removendo)
        return;
    m_removendo = v;
    Q_EMIT removendoChanged();
}

void MembrosViewState::setEnviando(bool v)
{
    if (v == m_enviando)
        return;
    m_enviando = v;
    Q_EMIT conviteChanged();
}

// The dialog receives this object as "estado" and works on its properties directly. An address
// typed earlier is kept, and only its error is cleared.
void MembrosViewState::abrirConvite()
{
    if (!services() || !services()->dialogs)
        return;
    m_erroEmail.clear();
    services()->dialogs->open(conviteUrl(), {{QStringLiteral("estado"), QVariant::fromValue<QObject *>(this)}},
                              DialogHost::Modal, false);
    // Read straight after open(), while the invitation is the topmost dialog. adicionarMembro()
    // closes it by this id, and 0 means there is none to close.
    m_dialogoConvite = services()->dialogs->topId();
    Q_EMIT conviteChanged();
}

QCoro::Task<bool> MembrosViewState::adicionarMembro()
{
    // A blank address, a send under way or a missing app ends quietly with false; only an address
    // that fails validation sets a message.
    if (m_email.trimmed().isEmpty() || m_enviando || !app() || !hasData())
        co_return false;
    const QString erro = validarConvite(m_email);
    if (!erro.isEmpty()) {
        m_erroEmail = erro;
        Q_EMIT conviteChanged();
        co_return false;
    }
    // Everything the writes need is copied before the first suspension: the user can change the
    // fields or the project while they wait, and the shared pointer keeps the services alive.
    AppContext *a = app();
    const std::shared_ptr<const AppServices> s = services();
    const QString email = m_email.trimmed().toLower();
    const QString nome = nomeObra();
    const QString funcao = m_funcao;
    const QString obraId = m_obraId;
    bool ok = false;
    auto operacao = guarded(&MembrosViewState::setEnviando, [=, this, &ok](Guard step) -> QCoro::Task<> {
        // The invitation goes on when the screen goes: it reaches only what it copied.
        try {
            QString uid;
            try {
                auto busca = ConviteService::buscarUidPorEmail(*a, email, obraId);
                uid = co_await busca;
            } catch (const std::exception &e) {
                // A failed lookup is no failure: the member is invited as pending.
                qCDebug(lcMembros).noquote() << QStringLiteral("Erro ao buscar UID: ") + errorMessage(e);
                uid.clear();
            }
            // Access is granted first, then the entry is written, and the e-mail goes last, so
            // nobody is told of an invitation whose writes failed.
            auto acesso = ConviteService::concederAcessoNoFirestore(*a, email, funcao, obraId, uid);
            co_await acesso;
            // A found uid makes the member active at once; an empty one, whether the lookup failed
            // or found nobody, makes the entry pending.
            const MembroObra membro = MembroObra::convidado(email, funcao, s->agora(),
                                                            uid.isEmpty() ? Obra::MembroPendente : Obra::MembroAtivo);
            auto escrita = ObrasRepository(s->data).invite(obraId, membro, email);
            co_await escrita;
            auto aviso = ConviteService::enviarConviteEmail(*a, email, funcao, obraId);
            co_await aviso;
            // Set before the checks on the screen, so the result tells whether the invitation was
            // made, not whether the view was still there to show it.
            ok = true;
        } catch (const std::exception &e) {
            step.check();
            mostrarErro(catalogue().hubMembersInviteError(errorMessage(e)));
            co_return;
        }
        step.check();
        if (!stillShown())
            co_return;
        if (s->dialogs && m_dialogoConvite != 0)
            s->dialogs->close(m_dialogoConvite);
        m_dialogoConvite = 0;
        m_email.clear();
        Q_EMIT conviteChanged();
        if (s->messages)
            s->messages->show(MessageBarService::Success, catalogue().hubMembersInviteSuccess(), 3000);
        // The offer is not waited for: the invitation is done.
        oferecerWhatsApp(email, funcao, nome);
    });
    co_await operacao;
    co_return ok;
}

// The parameters are taken by value because adicionarMembro() does not wait for this coroutine:
// references to its locals could dangle while the dialog is open.
QCoro::Task<> MembrosViewState::oferecerWhatsApp(QString email, QString funcao, QString nome)
{
    if (!services() || !services()->dialogs)
        co_return;
    auto operacao = guarded([this, email, funcao, nome](Guard step) -> QCoro::Task<> {
        auto oferta = step(services()->dialogs->open(whatsAppUrl()));
        const QVariant resposta = co_await oferta;
        // Any answer other than true sends nothing. app() is tested again because it may have
        // changed while the question was open.
        if (resposta == QVariant(true) && app())
            ConviteService::enviarConviteWhatsApp(*app(), pageId(), catalogue(), email, funcao, nome);
    });
    co_await operacao;
}

// Sends without asking first, unlike the offer after an invitation. An index outside the current
// entries is ignored.
void MembrosViewState::avisarWhatsApp(int indice)
{
    if (indice < 0 || indice >= m_entradas.size() || !app())
        return;
    const MembroObra &e = m_entradas.at(indice);
    ConviteService::enviarConviteWhatsApp(*app(), pageId(), catalogue(), e.email(), e.funcao(), nomeObra());
}

QCoro::Task<> MembrosViewState::confirmarRemocao(int indice)
{
    if (indice < 0 || indice >= m_entradas.size() || !podeGerenciar() || !services() || !services()->dialogs)
        co_return;
    // A copy, not a reference: a snapshot can replace m_entradas while the dialog is open, and the
    // index could then name another member.
    const MembroObra entrada = m_entradas.at(indice);
    const QString email = entrada.email().trimmed().toLower();
    if (email.isEmpty() || m_removendo)
        co_return;
    // A second press while the question is open or the writes wait would start the grace period
    // twice (a second entry, a second e-mail) or repeat the removal.
    auto operacao = guarded(&MembrosViewState::setRemovendo, [this, entrada, email](Guard step) -> QCoro::Task<> {
        // Decided once, before the question, so what is carried out is what the dialog asked about
        // even if the progress changes meanwhile.
        const Remocao r = decisao(entrada, m_obraData.progresso());
        if (r == Remocao::Carencia) {
            auto dialogo = step(services()->dialogs->open(carenciaUrl()));
            if (co_await dialogo == QVariant(true)) {
                auto carencia = step(ativarGracePeriod(entrada));
                co_await carencia;
            }
            co_return;
        }
        auto dialogo = step(services()->dialogs->open(
            remocaoUrl(), {{QStringLiteral("email"), email}, {QStringLiteral("forcado"), r == Remocao::Forcada}}));
        if (co_await dialogo == QVariant(true)) {
            auto remocao = step(executarRemocaoImediata(entrada, email));
            co_await remocao;
        }
    });
    co_await operacao;
}

// Nothing is caught here: a failed write leaves through guarded(), and neither the e-mail nor the
// message follows.
QCoro::Task<> MembrosViewState::ativarGracePeriod(MembroObra entrada)
{
    if (!app() || !hasData())
        co_return;
    auto operacao = guarded([this, entrada](Guard step) -> QCoro::Task<> {
        AppContext *a = app();
        const ObrasRepository obras(services()->data);
        const MembroObra copia = entrada.emCarencia(agora());
        const QString obraId = m_obraId;
        // The entry and its copy in grace in one atomic write (never a moment without the
        // member), then the e-mail: both go on when the screen goes.
        auto escrita = obras.startGrace(obraId, entrada, copia);
        co_await escrita;
        auto aviso = ConviteService::enviarAvisoCarenciaEmail(*a, entrada.email(), obraId);
        co_await aviso;
        step.check();
        if (stillShown() && services()->messages)
            services()->messages->show(MessageBarService::Orange, catalogue().hubMembersGracePeriodSent());
    });
    co_await operacao;
}

// Shared by the immediate removal and the purge. It reads services() without a check, so callers
// must have tested hasData() first.
QCoro::Task<> MembrosViewState::removerAcesso(MembroObra entrada, QString email)
{
    const ObrasRepository obras(services()->data);
    auto remocao = obras.removeMember(m_obraId, entrada, email);
    co_await remocao;
}

QCoro::Task<> MembrosViewState::executarRemocaoImediata(MembroObra entrada, QString email)
{
    if (!app() || !hasData())
        co_return;
    auto operacao = guarded([this, entrada, email](Guard step) -> QCoro::Task<> {
        AppContext *a = app();
        const QString obraId = m_obraId;
        // The removal and its e-mail go on when the screen goes.
        try {
            // The notice is sent only after the removal has succeeded; a throw from either step
            // goes to the log and, if the screen is still there, to an error message.
            auto remocao = removerAcesso(entrada, email);
            co_await remocao;
            auto aviso = ConviteService::enviarAvisoRevogacaoEmail(*a, email, obraId);
            co_await aviso;
        } catch (const std::exception &e) {
            qCWarning(lcMembros).noquote() << "member not removed:" << errorMessage(e);
            step.check();
            mostrarErro(catalogue().hubMembersErrorRevoked());
            co_return;
        }
        step.check();
        if (stillShown() && services()->messages)
            services()->messages->showSuccess(catalogue().hubMembersRevokeImmSent());
    });
    co_await operacao;
}

// Each removal changes the document, and the resulting snapshot calls this again through
// aplicar(). m_limpeza drops those nested calls; entries still expired are taken up by a later
// snapshot.
QCoro::Task<> MembrosViewState::limparMembrosExpirados(QList<MembroObra> entradas)
{
    if (m_limpeza || !app() || !hasData())
        co_return;
    const auto limpando = [this](bool v) { m_limpeza = v; };
    auto operacao = guarded(limpando, [this, entradas](Guard step) -> QCoro::Task<> {
        AppContext *a = app();
        const QString obraId = m_obraId;
        try {
            for (const MembroObra &e : entradas) {
                // A removal under way goes on when the screen goes; the next one does not start.
                step.check();
                if (!carencia::expirada(e.toDocument(), agora()))
                    continue;
                // An expired entry without an address is skipped and stays in the list.
                const QString email = e.email();
                if (email.isEmpty())
                    continue;
                auto remocao = removerAcesso(e, email);
                co_await remocao;
                auto aviso = ConviteService::enviarAvisoRevogacaoEmail(*a, email, obraId);
                co_await aviso;
                qCInfo(lcMembros).noquote() << QStringLiteral("🗑️ [Membros] Cliente expirado removido automaticamente: ") + email;
            }
        } catch (const std::exception &e) {
            // A failure ends the pass for the remaining entries too. It is only logged, since the
            // user did not ask for this work.
            qCWarning(lcMembros).noquote() << QStringLiteral("Erro na limpeza automática de membros: ") + errorMessage(e);
        }
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_MembrosViewState.cpp"
