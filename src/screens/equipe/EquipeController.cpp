/*
 * Follows one manager's collaborators live, turns their snapshots into filtered cards and decides
 * whether the signed-in user may edit them. seguir, run on start and again when the owner changes,
 * drops the old subscriptions and opens new ones: the team list, plus the allowed guests in the
 * owner's view or the user's own right in a guest's. Snapshots land in member lists, from which
 * filtrar and atualizarConvidadosModelo rebuild the models, and changed tells the screen. Writes
 * share gravar, which leaves the local lists for the live stream to update. Opening a member or
 * switching its status asks atualizarDireito first.
 */
#include "screens/equipe/EquipeController.h"

#include "backend/BackendError.h"
#include "backend/docdb/Fields.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/conta/UsuariosRepository.h"
#include "domain/equipe/EquipeRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "services/ColaboradorService.h"
#include "functions/EquipeFunctions.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/ErrorMessage.h"
#include "pdf/PdfCommons.h"
#include "pdf/RelatorioEquipePdf.h"
#include "shell/DialogHost.h"
#include "shell/PdfShell.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcEquipe, "vindral.team.screen")

namespace {

// The pay basis's suffix after the rate, the same in every language.
QString sufixo(TipoContrato tipo)
{
    // The switch has no default, so a compiler can warn when a new pay basis lacks a case. diaria
    // leaves through the return below, which also catches a value outside the enum.
    switch (tipo) {
    case TipoContrato::mensal:
        return QStringLiteral("/ mês");
    case TipoContrato::empreitada:
        return QStringLiteral(" (Global)");
    case TipoContrato::porHora:
        return QStringLiteral("/ hora");
    case TipoContrato::diaria:
        break;
    }
    return QStringLiteral("/ dia");
}

// A guest whose role names a client: they reach only the client's portal, never the team.
bool papelDeCliente(const QString &funcao)
{
    // Lower-cased because the words below are lower case and matched as substrings: "Co-Owner"
    // becomes "co-owner", contains "owner" and counts as a client.
    const QString f = funcao.toLower();
    // fromUtf8 is needed for the accented word, whose "á" takes two bytes in the literal. An empty
    // role contains none of the words and is not a client.
    for (const char *palavra : {"cliente", "proprietário", "dono", "client", "owner", "propietario"})
        if (f.contains(QString::fromUtf8(palavra)))
            return true;
    return false;
}

} // namespace

QHash<int, QByteArray> CartoesColaboradorModel::roleNames() const
{
    // The QML delegates bind to these strings, so renaming one here means renaming it there too.
    return {{DocIdRole, "docId"},     {NomeRole, "nome"},       {CargoRole, "cargo"},          {InicialRole, "inicial"},
            {AtivoRole, "ativo"},     {FotoUrlRole, "fotoUrl"}, {ValorTextoRole, "valorTexto"}};
}

QVariant CartoesColaboradorModel::value(const CartaoColaborador &c, int role) const
{
    // Covers the roles declared from FirstRole on. DocIdRole has no case here, and a role without
    // one gives an empty QVariant.
    switch (role) {
    case NomeRole:
        return c.nome;
    case CargoRole:
        return c.cargo;
    case InicialRole:
        return c.inicial;
    case AtivoRole:
        return c.ativo;
    case FotoUrlRole:
        return c.fotoUrl;
    case ValorTextoRole:
        return c.valorTexto;
    default:
        return {};
    }
}

QHash<int, QByteArray> ConvidadosEquipeModel::roleNames() const
{
    return {{DocIdRole, "docId"}, {EmailRole, "email"}, {FuncaoRole, "funcao"}, {ClienteRole, "cliente"}, {PermitidoRole, "permitido"}};
}

QVariant ConvidadosEquipeModel::value(const ConvidadoEquipe &c, int role) const
{
    // The address is the row's id, so EmailRole reads c.id and the struct has no separate e-mail
    // field.
    switch (role) {
    case EmailRole:
        return c.id;
    case FuncaoRole:
        return c.funcao;
    case ClienteRole:
        return c.cliente;
    case PermitidoRole:
        return c.permitido;
    default:
        return {};
    }
}

EquipeController::EquipeController(QObject *parent)
    : ScreenState(parent)
    , m_filtradosModelo(new CartoesColaboradorModel(this))
    , m_convidadosModelo(new ConvidadosEquipeModel(this))
{
    // The cards hold the rate as text already formatted for a locale, so a language change has to
    // rebuild the rows; emitting changed alone would leave the old format on screen.
    connect(this, &ScreenState::catalogueChanged, this, [this] {
        filtrar();
        Q_EMIT changed();
    });
}

EquipeController::~EquipeController() = default;

void EquipeController::setOwnerUid(const QString &uid)
{
    // Before the start the uid is just stored, and onStart opens the subscriptions with it.
    // Afterwards a new uid restarts them at once, while setting the same uid again costs nothing.
    if (m_ownerUid == uid)
        return;
    m_ownerUid = uid;
    Q_EMIT ownerUidChanged();
    if (m_iniciado)
        seguir();
}

void EquipeController::onStart()
{
    m_iniciado = true;
    seguir();
}

ColaboradorService EquipeController::servico() const
{
    // The lambda holds its own reference to the services, so the user can still be looked up for
    // as long as the ColaboradorService exists, even after the screen is gone. The user is read
    // when asked for, not when the service is built.
    const std::shared_ptr<const AppServices> s = services();
    return ColaboradorService(s ? s->data : nullptr, [s]() -> std::optional<AuthUser> {
        return s && s->currentUser ? s->currentUser() : std::nullopt;
    });
}

bool EquipeController::visaoDono() const
{
    // An empty owner means the user's own team, so this is true even with nobody signed in. With
    // an owner given, a missing user counts as a guest.
    if (m_ownerUid.isEmpty())
        return true;
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    return user && user->uid == m_ownerUid;
}

QString EquipeController::donoEfetivo() const
{
    if (!m_ownerUid.isEmpty())
        return m_ownerUid;
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    return user ? user->uid : QString();
}

void EquipeController::seguir()
{
    // Both old subscriptions go before the context object they were opened with, and the new ones
    // get a fresh context. Keep this order: what belongs to the former owner must end before
    // anything is opened for the next.
    m_equipe.remove();
    m_permissoes.remove();
    delete m_contexto;
    m_contexto = new QObject(this);
    m_carregando = true;
    if (!services() || !services()->data || !services()->data->available()) {
        Q_EMIT changed();
        return;
    }
    const ColaboradorService s = servico();
    if (visaoDono()) {
        // The owner's right needs no answer from the backend. The subscription below serves the
        // switches of the permission sheet, not this right.
        m_podeEditar = true;
        lerPaisProprio();
        m_permissoes = s.streamPermissoesConvidados(m_contexto, [this](const QStringList &emails) {
            m_emailsPermitidos = emails;
            atualizarConvidadosModelo();
            Q_EMIT changed();
        });
    } else {
        // A guest starts without the right and gains it from whichever answers first, the backend
        // call or the live document. Neither is awaited here, so the team list starts loading
        // meanwhile.
        m_podeEditar = false;
        atualizarDireito();
        seguirDireito();
    }
    // The user's own team is passed on as no value rather than as an empty uid.
    const std::optional<QString> dono = m_ownerUid.isEmpty() ? std::nullopt : std::optional<QString>(m_ownerUid);
    m_equipe = s.streamColaboradores(
        m_contexto, dono,
        [this](const QList<Colaborador> &lista) {
            m_colaboradores = lista;
            m_carregando = false;
            filtrar();
            Q_EMIT changed();
        },
        [this](const QString &erro) {
            // A failed stream ends the loading state too, or the screen would go on showing
            // progress. The members already received are kept.
            qCWarning(lcEquipe).noquote() << QStringLiteral("Erro ao carregar equipe: ") + erro;
            m_carregando = false;
            Q_EMIT changed();
        });
    Q_EMIT changed();
}

QCoro::Task<bool> EquipeController::atualizarDireito()
{
    // The owner is answered without a call. This also sets the flag, in case the view was a
    // guest's before.
    if (visaoDono()) {
        m_podeEditar = true;
        co_return true;
    }
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->callFunction)
        co_return m_podeEditar;
    // Starts from the right known so far, so a call that throws leaves it unchanged. The inner
    // coroutine writes to this local through a reference, and the outer one reads it after
    // awaiting.
    bool pode = m_podeEditar;
    auto pergunta = guarded([this, s, &pode](Guard step) -> QCoro::Task<> {
        try {
            const docdb::Fields pedido{{QStringLiteral("ownerUid"), m_ownerUid}};
            auto chamada = step(s->callFunction(EquipeFunctions::TeamEditRight, pedido.toValue()));
            const docdb::Fields r = docdb::Fields::fromValue(co_await chamada);
            pode = r.value(QStringLiteral("podeEditar")).toBool();
            // The country is taken only along with a granted right; a refusal keeps the one
            // already known.
            if (pode)
                setPaisDono(r.value(QStringLiteral("pais")).toString());
        } catch (const std::exception &e) {
            // Unanswered (offline): the right stays as it was.
            qCDebug(lcEquipe).noquote() << QStringLiteral("Direito de edição não confirmado: ") + errorMessage(e);
        }
    });
    // Not done: the screen went meanwhile.
    if (!co_await pergunta)
        co_return false;
    // Signals only a real change, as this runs before every opening and switch and the answer is
    // mostly the same.
    if (pode != m_podeEditar) {
        m_podeEditar = pode;
        Q_EMIT changed();
    }
    co_return m_podeEditar;
}

void EquipeController::seguirDireito()
{
    // Relies on seguir having checked that the services and their data exist; call it from there
    // only.
    const std::optional<AuthUser> user = services()->currentUser ? services()->currentUser() : std::nullopt;
    const QString email = user ? user->email.trimmed().toLower() : QString();
    // The owner's grant or withdrawal shows at once: the owner's user document is followed live,
    // seen with only the list of allowed guests and the owner's country.
    m_permissoes = EquipeRepository(services()->data).listenDireito(
        m_ownerUid, m_contexto,
        [this, email](const std::optional<EquipeRepository::Direito> &direito) {
            // A missing document, or no e-mail to find in the list, leaves the right as it was.
            if (!direito || email.isEmpty())
                return;
            // Each snapshot decides the right anew, so a guest taken off the list loses it with
            // the next one. Both sides are trimmed and lower-cased, so spacing or capitals in the
            // stored list do not matter.
            bool pode = false;
            for (const QString &e : direito->emailsPermitidos)
                pode = pode || e.trimmed().toLower() == email;
            if (pode)
                setPaisDono(direito->pais);
            if (pode != m_podeEditar) {
                m_podeEditar = pode;
                Q_EMIT changed();
            }
        },
        [this](const QString &erro) {
            // Refused: the guest no longer works on any of the owner's projects, and edits nothing.
            qCDebug(lcEquipe).noquote() << QStringLiteral("Direito de edição não seguido: ") + erro;
            // Unlike a failed call in atualizarDireito, which keeps the right, a failed
            // subscription withdraws it.
            if (m_podeEditar) {
                m_podeEditar = false;
                Q_EMIT changed();
            }
        });
}

void EquipeController::setPaisDono(const QString &pais)
{
    // For a guest both the backend's answer and the live document bring the country, often the
    // same one; the signal fires only when it differs.
    if (pais == m_paisDono)
        return;
    m_paisDono = pais;
    Q_EMIT paisDonoChanged();
}

QCoro::Task<> EquipeController::lerPaisProprio()
{
    // Reached from the owner's view, where the signed-in user is the owner, so the user's own
    // profile is the right one to read.
    const std::shared_ptr<const AppServices> s = services();
    const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
    if (!s || !s->data || !user)
        co_return;
    auto operacao = guarded([this, s, uid = user->uid](Guard step) -> QCoro::Task<> {
        try {
            auto leitura = step(UsuariosRepository(s->data).read(uid));
            const std::optional<PerfilUsuario> perfil = co_await leitura;
            // A user without a profile document leaves the country as it was.
            if (perfil)
                setPaisDono(perfil->toDocument().value(records::key<PerfilUsuario>("pais")).toString());
        } catch (const std::exception &e) {
            // Not known: the form keeps its Brazilian masks.
            qCDebug(lcEquipe).noquote() << QStringLiteral("País do dono não lido: ") + errorMessage(e);
        }
    });
    co_await operacao;
}

void EquipeController::filtrar()
{
    // m_filtrados and the rows are filled together, in the same order: the count and the export
    // read the former, the cards show the latter. changed is left to the callers, which may have
    // more to update first.
    m_filtrados.clear();
    QList<CartaoColaborador> linhas;
    const QString locale = catalogue().localeName();
    for (const Colaborador &c : std::as_const(m_colaboradores)) {
        if (!c.ativo && !m_mostrarInativos)
            continue;
        // The term is already lower-cased by buscar, so only the fields are converted here. With
        // "ped", a member whose role is "Pedreiro" is kept; an empty term keeps everyone the
        // inactive filter lets through.
        if (!m_termoBusca.isEmpty() && !c.nome.toLower().contains(m_termoBusca) && !c.cargo.toLower().contains(m_termoBusca)
            && !c.apelido.value_or(QString()).toLower().contains(m_termoBusca))
            continue;
        m_filtrados.append(c);
        // A member without a name still gets a mark on the card.
        const QString inicial = c.nome.isEmpty() ? QStringLiteral("?") : c.nome.left(1).toUpper();
        // Upper case is applied to the card's role only; m_filtrados keeps the role as stored.
        linhas.append({c.id, c.nome, c.cargo.toUpper(), inicial, c.ativo, c.fotoUrl.value_or(QString()),
                       ColaboradorService::formatarValor(c, locale) + QLatin1Char(' ') + sufixo(c.tipo)});
    }
    m_filtradosModelo->apply(linhas);
}

void EquipeController::buscar(const QString &texto)
{
    // Lower-cased once here, as filtrar compares it with lower-cased fields; a term stored with
    // capitals would match nothing.
    m_termoBusca = texto.toLower();
    filtrar();
    Q_EMIT changed();
}

void EquipeController::toggleMostrarInativos(bool valor)
{
    m_mostrarInativos = valor;
    filtrar();
    Q_EMIT changed();
}

void EquipeController::atualizarConvidadosModelo()
{
    // Joins two lists that arrive on their own, the guests from a one-off read and the allowed
    // addresses from the live stream. Both arrivals call this, so the order in which they come
    // does not matter.
    QList<ConvidadoEquipe> linhas;
    for (const EquipeRepository::Convidado &c : std::as_const(m_convidados)) {
        const bool cliente = papelDeCliente(c.funcao);
        // A client shows as not allowed even when the address is on the owner's list.
        linhas.append({c.email, c.funcao, cliente, !cliente && m_emailsPermitidos.contains(c.email)});
    }
    m_convidadosModelo->apply(linhas);
}

QCoro::Task<> EquipeController::executarCarregarConvidados()
{
    const auto carregando = [this](bool v) {
        m_carregandoConvidados = v;
        Q_EMIT changed();
    };
    auto operacao = guarded(carregando, [this](Guard step) -> QCoro::Task<> {
        const ColaboradorService s = servico();
        // There is no catch here, so a failed read is left to guarded. The guests are assigned
        // after the wait, which means a failure keeps the previous list.
        auto leitura = step(s.getConvidadosGestao());
        m_convidados = co_await leitura;
        atualizarConvidadosModelo();
    });
    co_await operacao;
}

void EquipeController::mostrarFalha(const std::exception &e)
{
    // Null for any exception that is not a BackendError, which then gets the general text. Only
    // the permission-denied code turns into the no-permission message.
    const auto *b = dynamic_cast<const BackendError *>(&e);
    qCWarning(lcEquipe).noquote() << QStringLiteral("Erro ao gravar equipe: ") + errorMessage(e);
    if (b && b->code() == QLatin1String("permission-denied"))
        avisoSemPermissao();
    else
        mostrarErro(generalErrorText(e));
}

QCoro::Task<> EquipeController::gravar(std::function<QCoro::Task<>(ColaboradorService &, std::optional<QString>)> escrita)
{
    // Runs the write it is given and catches its failure, so the callers need no handling of their
    // own. The function is taken by value because a coroutine keeps its parameters in its frame,
    // while a reference could outlive the caller's temporary.
    auto operacao = guarded([this, escrita = std::move(escrita)](Guard step) -> QCoro::Task<> {
        // The service lives as long as the write, which goes on when the screen goes.
        ColaboradorService s = servico();
        const std::optional<QString> dono = m_ownerUid.isEmpty() ? std::nullopt : std::optional<QString>(m_ownerUid);
        try {
            auto gravacao = step(escrita(s, dono));
            co_await gravacao;
        } catch (const std::exception &e) {
            mostrarFalha(e);
        }
    });
    co_await operacao;
}

QCoro::Task<> EquipeController::salvar(Colaborador colaborador)
{
    // Not a coroutine itself: it hands back gravar's task, and the lambda hands back the
    // service's.
    return gravar([colaborador](ColaboradorService &s, std::optional<QString> dono) {
        return s.salvarColaborador(colaborador, dono);
    });
}

QCoro::Task<> EquipeController::excluir(Colaborador colaborador)
{
    return gravar([id = colaborador.id](ColaboradorService &s, std::optional<QString> dono) {
        return s.deletarColaborador(id, dono);
    });
}

QCoro::Task<> EquipeController::toggleStatus(Colaborador colaborador)
{
    // The new state is worked out from the member passed in, before the write starts: an active
    // member sends false. The service receives a fixed value, so repeating the same write does not
    // flip it back.
    return gravar([id = colaborador.id, ativo = !colaborador.ativo](ColaboradorService &s, std::optional<QString> dono) {
        return s.toggleStatus(id, ativo, dono);
    });
}

QCoro::Task<> EquipeController::executarPermissao(QString email, bool permitir)
{
    // The owner argument is left unnamed because this call takes just the address and the new
    // state.
    return gravar([email, permitir](ColaboradorService &s, std::optional<QString>) {
        return s.togglePermissaoConvidado(email, permitir);
    });
}

std::optional<Colaborador> EquipeController::colaborador(const QString &id) const
{
    // Returns a copy, so a caller may hold it across a co_await while a new snapshot replaces the
    // list.
    for (const Colaborador &c : m_colaboradores)
        if (c.id == id)
            return c;
    return std::nullopt;
}

void EquipeController::avisoSemPermissao()
{
    // The answer about the right may come after the user has left the screen, so the message is
    // shown only while it is still up.
    if (!stillShown() || !services() || !services()->messages)
        return;
    services()->messages->showColored(MessageBarService::Orange, 0xFFFF6D00, catalogue().teamHomeWarnNoPermission(), 3000);
}

QCoro::Task<> EquipeController::executarAbrir(QString id)
{
    auto operacao = guarded([this, id](Guard step) -> QCoro::Task<> {
        auto direito = step.shown(atualizarDireito());
        const bool pode = co_await direito;
        if (!pode) {
            avisoSemPermissao();
            co_return;
        }
        // An empty id opens the form for a new member. Any other id is looked up after the wait,
        // and if the member was removed meanwhile nothing opens.
        if (!id.isEmpty() && !colaborador(id))
            co_return;
        if (services() && services()->navigator)
            services()->navigator->push(moduleUrl(u"screens/equipe/CadastroColaboradorScreen.qml"),
                                        {{QStringLiteral("equipe"), QVariant::fromValue<QObject *>(this)},
                                         {QStringLiteral("colaboradorId"), id},
                                         {QStringLiteral("podeEditar"), pode}});
    });
    co_await operacao;
}

QCoro::Task<> EquipeController::executarAlternar(QString id)
{
    auto operacao = guarded([this, id](Guard step) -> QCoro::Task<> {
        auto direito = step(atualizarDireito());
        const bool pode = co_await direito;
        if (!pode) {
            avisoSemPermissao();
            co_return;
        }
        // Looked up after the right is confirmed, so the status being flipped comes from the
        // latest snapshot. An id no longer there does nothing, and a failed write is reported
        // inside gravar.
        if (const std::optional<Colaborador> c = colaborador(id)) {
            auto escrita = toggleStatus(*c);
            co_await escrita;
        }
    });
    co_await operacao;
}

void EquipeController::exportar()
{
    // With no member shown there is nothing to export, so the sheet does not open.
    if (m_filtrados.isEmpty() || !services() || !services()->dialogs)
        return;
    auto dialogo = services()->dialogs->open(moduleUrl(u"screens/equipe/ModalExportacaoEquipe.qml"),
                                             {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}},
                                             DialogHost::BottomSheet);
    Q_UNUSED(dialogo)
}

QCoro::Task<> EquipeController::executarRelatorioEquipe(QStringList ids, QList<int> campos)
{
    // Runs without guarded, so the members are copied before the first co_await and a later
    // snapshot cannot alter a report under way.
    AppContext *a = app();
    if (!a)
        co_return;
    // The members in the order given, as the last snapshot holds them.
    QList<Colaborador> membros;
    // An id no longer in the snapshot is skipped without a message.
    for (const QString &id : std::as_const(ids)) {
        if (const std::optional<Colaborador> c = colaborador(id))
            membros.append(*c);
    }
    QList<RelatorioEquipePdf::Campo> escolhidos;
    // Walks the full list of fields rather than the chosen numbers, so the report keeps that
    // list's order whatever the order of the choices. A number given twice counts once, and an
    // unknown one is ignored.
    for (RelatorioEquipePdf::Campo c : RelatorioEquipePdf::todosOsCampos()) {
        if (campos.contains(int(c)))
            escolhidos.append(c);
    }
    const std::shared_ptr<const AppServices> s = services();
    const PdfHost host = pdfHost(*a);
    const AppLocalizations &t = catalogue();
    try {
        // Read once, so the date in the header and the suggested file name agree even around
        // midnight.
        const QDateTime agora = host.now();
        auto leitura = PdfCommons::cabecalho(host, QStringLiteral("Relatório de Equipe"),
                                             QStringLiteral("Lista de Colaboradores e Prestadores"),
                                             QStringLiteral("Emitido em ") + agora.toString(QStringLiteral("dd/MM/yyyy")));
        const PdfDocument::Cabecalho cab = co_await leitura;
        const QByteArray bytes = RelatorioEquipePdf::montar(cab, membros, escolhidos, t).montar();
        auto salvamento = PdfCommons::salvar(host, bytes, RelatorioEquipePdf::nomeSugerido(agora),
                                             PdfCommons::ModoErro::Generico, t,
                                             QStringLiteral("Salvar Relatório de Equipe"));
        co_await salvamento;
    } catch (const std::exception &e) {
        qCWarning(lcEquipe).noquote() << "Erro ao salvar PDF da Equipe:" << errorMessage(e);
        // The failure's text is already the save failure's message.
        if (s && s->messages)
            s->messages->showError(errorMessage(e));
    }
}

} // namespace vindral

#include "moc_EquipeController.cpp"
