/*
 * Loads user accounts page by page, works out each user's role tags from their project grants, and
 * publishes the accepted ones as rows of one list model. A change of search, order or filter
 * restarts the load through `carregar(true)`, while `carregar(false)` continues from the cursors
 * and unexamined users held in `m_fontes`. Tags are looked up during the load and kept in
 * `m_tags`, which the rows are later built from. Loads suspend while they read, so each carries
 * the generation it began with and stops touching the shared lists once a reset has raised
 * `m_geracao`.
 */
#include "screens/admin/modules/users/UsersListViewState.h"

#include "backend/BackendError.h"
#include "domain/obras/AcessoMembro.h"
#include "domain/obras/MembrosRepository.h"
#include "functions/AdminFunctions.h"
#include "l10n/AppLocalizations.h"
#include "models/RecordListModel.h"
#include "screens/admin/EnvioPushState.h"
#include "screens/admin/modules/audit/AuditoriaFinanceiraState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "core/ModuleFiles.h"

#include <QLoggingCategory>

#include <algorithm>

namespace vindral {

Q_LOGGING_CATEGORY(lcAdminUsuarios, "vindral.admin.users")

namespace {

// Matches parts of words, not whole words. The text must already be in lower case, as the parts
// are, and the parts are read as UTF-8 because some carry accents.
bool contemAlgum(const QString &texto, std::initializer_list<const char *> partes)
{
    for (const char *p : partes) {
        if (texto.contains(QString::fromUtf8(p)))
            return true;
    }
    return false;
}

// An unknown order falls back to newest first, as "novos" does.
UsuariosRepository::Ordem ordemDe(const QString &ordem)
{
    if (ordem == QLatin1String("antigos"))
        return UsuariosRepository::Ordem::Antigos;
    if (ordem == QLatin1String("az"))
        return UsuariosRepository::Ordem::AZ;
    return UsuariosRepository::Ordem::Novos;
}

} // namespace

UsersListViewState::UsersListViewState(QObject *parent)
    : ScreenState(parent)
    , m_modelo(RecordListModel::of<LinhaUsuario>(this))
{
    // The rows hold translated labels and fallbacks, so another catalogue means building them
    // again; the users and tags in memory are enough for that, with nothing read anew.
    connect(this, &ScreenState::catalogueChanged, this, &UsersListViewState::mostrarLinhas);
}

UsersListViewState::~UsersListViewState() = default;

QAbstractItemModel *UsersListViewState::usuarios() const
{
    return m_modelo;
}

QStringList UsersListViewState::idsCarregados() const
{
    QStringList ids;
    for (const UsuariosRepository::Listado &u : m_carregados)
        ids << u.id;
    return ids;
}

// Each grant gives at most one tag, and the order of the branches decides: client words win over
// engineer words, and any other non-empty function counts as team. A grant with the function
// "Mestre de obras" and the role "gestor" matches no word but becomes ENGINEER through its role. A
// grant with no function and an unrecognised role adds nothing.
QStringList UsersListViewState::tagsDe(const QList<AcessoMembro> &grants)
{
    QStringList tags;
    auto juntar = [&tags](const QString &tag) {
        if (!tags.contains(tag))
            tags << tag;
    };
    for (const AcessoMembro &g : grants) {
        const QString funcao = g.funcaoExibicao.toLower();
        const QString papel = g.papel.toLower();
        if (contemAlgum(funcao, {"cliente", "proprietário", "dono", "client", "owner", "propietario"}) || papel == QLatin1String("cliente"))
            juntar(Cliente);
        else if (contemAlgum(funcao, {"engenheiro", "arquiteto", "admin", "sócio", "engineer", "architect", "ingeniero", "arquitecto",
                                      "partner", "socio"})
                 || papel == QLatin1String("gestor"))
            juntar(Engenheiro);
        else if (!funcao.isEmpty() || papel == QLatin1String("colaborador") || papel == QLatin1String("equipe"))
            juntar(Equipe);
    }
    if (tags.isEmpty())
        tags << Visitante;
    return tags;
}

// A tag outside the four known ones is shown as it is instead of being dropped.
QString UsersListViewState::traduzirTags(const QStringList &tags, const AppLocalizations &l)
{
    QStringList rotulos;
    for (const QString &t : tags) {
        if (t == Cliente)
            rotulos << l.adminProfileClient();
        else if (t == Equipe)
            rotulos << l.projectCardTeam();
        else if (t == Engenheiro)
            rotulos << l.adminProfileEngineer();
        else if (t == Visitante)
            rotulos << l.adminProfileVisitor();
        else
            rotulos << t;
    }
    return rotulos.join(QStringLiteral(" / "));
}

// "ana maria" gives four forms, sorted by character code as "ANA MARIA", "Ana Maria", "Ana maria",
// "ana maria"; "ana" gives three, since repeated forms are dropped. An empty search gives one
// empty prefix, so that the plain list still has a source to read from.
QStringList UsersListViewState::formasDaBusca(const QString &busca)
{
    if (busca.isEmpty())
        return {QString()};
    QStringList formas{busca};
    auto juntar = [&formas](const QString &f) {
        if (!formas.contains(f))
            formas << f;
    };
    juntar(busca.left(1).toUpper() + busca.mid(1));
    QString palavras = busca;
    for (qsizetype i = 0; i < palavras.size(); ++i) {
        if (i == 0 || palavras.at(i - 1).isSpace())
            palavras[i] = palavras.at(i).toUpper();
    }
    juntar(palavras);
    juntar(busca.toUpper());
    // In the names' order: the ranges of the forms do not overlap, so reading them one after the
    // other lists the matches by name.
    std::sort(formas.begin(), formas.end());
    return formas;
}

bool UsersListViewState::passaNoFiltro(const QString &filtro, const QStringList &tags)
{
    if (filtro == QLatin1String("clientes"))
        return tags.contains(Cliente);
    if (filtro == QLatin1String("equipe"))
        return tags.contains(Equipe);
    if (filtro == QLatin1String("engenheiros"))
        return tags.contains(Engenheiro);
    return true;
}

void UsersListViewState::buscar(const QString &texto)
{
    // The previous search stays in force here, so the list keeps its rows while the first letters
    // are typed.
    if (texto.size() > 0 && texto.size() < 3)
        return;
    m_busca = texto.toLower();
    carregar(true);
}

void UsersListViewState::ordenar(const QString &ordem)
{
    m_ordem = ordem;
    carregar(true);
}

void UsersListViewState::mudarFiltro(const QString &filtro)
{
    if (filtro == m_filtro)
        return;
    m_filtro = filtro;
    carregar(true);
}

// Answers from `m_tags` when it can, so a user is not read again before the next reset. A failed
// read is only logged: it leaves the grants empty, which gives VISITOR, and that answer is kept
// like any other. The id is taken by value because the coroutine uses it after suspending.
QCoro::Task<QStringList> UsersListViewState::tags(QString uid)
{
    if (m_tags.contains(uid))
        co_return m_tags.value(uid);
    QList<AcessoMembro> grants;
    try {
        const MembrosRepository membros(services()->data);
        auto leitura = membros.grantsDoUsuario(uid);
        grants = co_await leitura;
    } catch (const std::exception &e) {
        qCWarning(lcAdminUsuarios).noquote() << "Erro ao buscar perfis do usuário: " << e.what();
    }
    const QStringList lista = tagsDe(grants);
    m_tags.insert(uid, lista);
    co_return lista;
}

QCoro::Task<> UsersListViewState::carregar(bool reset)
{
    if (!hasData())
        co_return;
    // A reset does not wait for a running load; raising the generation makes that load stop at its
    // next check. The model is emptied at once, before the first page arrives.
    if (reset) {
        ++m_geracao;
        m_carregando = true;
        m_carregados.clear();
        m_fontes.clear();
        for (const QString &forma : formasDaBusca(m_busca))
            m_fontes << Fonte{forma, {}, false, {}};
        m_haMais = true;
        m_tags.clear();
        mostrarLinhas();
    } else {
        // Asking for more is ignored while another load runs, since both would advance the same
        // cursors.
        if (!m_haMais || m_carregandoMais || m_carregando)
            co_return;
        m_carregandoMais = true;
    }
    Q_EMIT estadoChanged();
    const int geracao = m_geracao;
    // Kept to put the cursors and pending users back if this load fails halfway.
    const QList<Fonte> antes = m_fontes;
    const bool comFiltro = m_filtro != QLatin1String("todos");
    const UsuariosRepository::Ordem ordem = ordemDe(m_ordem);

    auto operacao = guarded({}, [this, geracao, antes, comFiltro, ordem](Guard step) -> QCoro::Task<> {
        QList<UsuariosRepository::Listado> lote;
        try {
            const UsuariosRepository usuarios(services()->data);
            // Fills a batch of up to 20 users from the first source that is not exhausted, moving
            // to the next form when one ends. With a role filter, it goes on reading pages until
            // 20 users match or the sources run out.
            while (lote.size() < TamanhoPagina && m_haMais) {
                qsizetype f = 0;
                while (f < m_fontes.size() && m_fontes.at(f).esgotada())
                    ++f;
                if (f == m_fontes.size())
                    break;
                bool paginaLida = false;
                // Users left over from an earlier page are examined before another page is read,
                // otherwise they would be skipped.
                if (m_fontes.at(f).pendentes.isEmpty()) {
                    auto leitura = step(usuarios.pagina(m_fontes.at(f).prefixo, ordem, TamanhoPagina, m_fontes.at(f).cursor));
                    const RecordPage<UsuariosRepository::Listado> pagina = co_await leitura;
                    // While the page was being read, a reset may have replaced `m_fontes`, so the
                    // generation is checked before any source is touched, and the reference below
                    // is taken only after it.
                    if (geracao != m_geracao)
                        co_return;
                    Fonte &fonte = m_fontes[f];
                    fonte.pendentes = pagina.items;
                    fonte.cursor = pagina.next;
                    // An empty page ends the source too, so the loop cannot keep asking for it.
                    fonte.fim = pagina.last || pagina.items.isEmpty();
                    paginaLida = !pagina.items.isEmpty();
                }
                // Stops at the 20th match and leaves the rest pending. If a first form ends with
                // 15 users and the next form's page has 20, five of them complete the batch and 15
                // wait for the next load.
                while (!m_fontes.at(f).pendentes.isEmpty() && lote.size() < TamanhoPagina) {
                    const UsuariosRepository::Listado u = m_fontes[f].pendentes.takeFirst();
                    auto leitura = step(tags(u.id));
                    const QStringList t = co_await leitura;
                    if (geracao != m_geracao)
                        co_return;
                    if (passaNoFiltro(m_filtro, t))
                        lote << u;
                }
                m_haMais = std::any_of(m_fontes.cbegin(), m_fontes.cend(), [](const Fonte &x) { return !x.esgotada(); });
                // Without a role filter one page is one load.
                if (!comFiltro && paginaLida && !m_fontes.at(f).fim)
                    break;
            }
        } catch (const std::exception &e) {
            qCWarning(lcAdminUsuarios).noquote() << "Erro ao buscar usuários: " << e.what();
            // Nothing of this load is kept: the next one reads the same pages again.
            m_fontes = antes;
            m_haMais = std::any_of(m_fontes.cbegin(), m_fontes.cend(), [](const Fonte &x) { return !x.esgotada(); });
            lote.clear();
        }
        // Also covers a load that failed after a reset: its rows must not join the new list.
        if (geracao != m_geracao)
            co_return;
        m_carregados += lote;
        mostrarLinhas();
    });
    co_await operacao;
    // Only the newest load lowers the flags. It lowers both, because a reset may have overtaken a
    // load of more rows, which then leaves its own flag raised.
    if (geracao == m_geracao) {
        m_carregando = false;
        m_carregandoMais = false;
        Q_EMIT estadoChanged();
    }
}

// Builds a row from memory alone. For a user without a name, the initial comes from the fallback
// text, and the creation date is turned into local time before it is formatted.
LinhaUsuario UsersListViewState::linha(const UsuariosRepository::Listado &u) const
{
    const AppLocalizations &l = catalogue();
    LinhaUsuario r;
    r.id = u.id;
    const QString nome = u.perfil.nome();
    r.nome = nome.isEmpty() ? l.adminUsersNoName() : nome;
    r.email = u.perfil.email().isEmpty() ? l.adminUsersNoEmail() : u.perfil.email();
    r.foto = u.perfil.fotoPerfil();
    r.inicial = r.nome.left(1).toUpper();
    r.perfis = traduzirTags(m_tags.value(u.id, {Visitante}), l);
    const QDateTime data = u.perfil.dataCriacao();
    r.dataTexto = data.isValid() ? data.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) : l.notAvailable();
    return r;
}

// Rebuilds the whole list from `m_carregados`, with the user id as each row's key; every change to
// that list must be followed by this call to be seen.
void UsersListViewState::mostrarLinhas()
{
    QList<LinhaUsuario> linhas;
    for (const UsuariosRepository::Listado &u : std::as_const(m_carregados))
        linhas << linha(u);
    m_modelo->apply(linhas, [](const LinhaUsuario &l) { return l.id; });
}

void UsersListViewState::enviarPush(const QString &uid, const QString &nome)
{
    if (services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/admin/ModalEnvioPush.qml"),
                                  {{QStringLiteral("uid"), uid}, {QStringLiteral("nome"), nome}, {QStringLiteral("pageId"), pageId()}});
}

void UsersListViewState::abrirAuditoria(const QString &uid, const QString &nome)
{
    if (services())
        AuditoriaFinanceiraState::mostrar(services()->dialogs, uid, nome, pageId());
}

// A second deletion is refused while `m_excluindo` is raised. The arguments are copies because
// they are used after the question and the backend call have suspended the coroutine.
QCoro::Task<> UsersListViewState::executarExclusao(QString uid, QString email)
{
    if (m_excluindo || !services())
        co_return;
    auto operacao = guarded(
        [this](bool v) {
            m_excluindo = v;
            Q_EMIT estadoChanged();
        },
        [this, uid, email](Guard step) -> QCoro::Task<> {
            const AppLocalizations &l = catalogue();
            auto pergunta = step(askToConfirm(l.adminUsersDeleteTitle(), l.adminUsersDeleteDesc(email), l.adminUsersDeleteYes()));
            if (!co_await pergunta)
                co_return;
            // Checked after the confirmation, so a missing backend shows up as a failure of the
            // operation rather than as silence.
            if (!services()->callFunction)
                throw BackendError(QStringLiteral("unavailable"));
            auto chamada = step(services()->callFunction(AdminFunctions::ExcluirUsuario, QVariantMap{{QStringLiteral("uid"), uid}}));
            co_await chamada;
            // Reached only when the call did not throw. Removing the one user here keeps the other
            // loaded pages in place, without a reload.
            m_carregados.removeIf([&uid](const UsuariosRepository::Listado &u) { return u.id == uid; });
            mostrarLinhas();
            // The catalogue is fetched again because it may have changed during the waits.
            if (stillShown() && services()->messages)
                services()->messages->show(MessageBarService::Disabled, catalogue().adminUsersDeleteSuccess());
        });
    co_await operacao;
}

} // namespace vindral

#include "moc_UsersListViewState.cpp"
