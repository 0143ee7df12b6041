/*
 * Shows a project's members as switches and writes a switch's new value to the member's grant.
 * adoptApp starts one live listener, and its deliveries pass through aplicarMembros, which leaves
 * out clients, fills in missing texts and hands the model a complete new list. executarAlternar
 * only writes and leaves the rows alone; a changed right reaches them with a later delivery of the
 * listener. The project id has to be set before adoptApp can start the listener.
 */
#include "screens/almoxarifado/ModalPermissoesAlmoxarifadoState.h"

#include "backend/BackendError.h"
#include "domain/DataContext.h"
#include "domain/obras/MembrosRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "services/ErrorMessage.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcPermissoes, "vindral.hub.toolstore.permissions")

ModalPermissoesAlmoxarifadoState::ModalPermissoesAlmoxarifadoState(QObject *parent)
    : ScreenState(parent)
    , m_membros(new MembrosPermissaoModel(this))
{
}

QHash<int, QByteArray> MembrosPermissaoModel::roleNames() const
{
    return {{DocIdRole, "docId"}, {UidRole, "uid"}, {NomeRole, "nome"}, {FuncaoRole, "funcao"}, {PermitidoRole, "permitido"}};
}

// The member's `id` is served under the role uid. A role without a case here, DocIdRole among
// them, gives an invalid value.
QVariant MembrosPermissaoModel::value(const MembroPermissao &m, int role) const
{
    switch (role) {
    case UidRole:
        return m.id;
    case NomeRole:
        return m.nome;
    case FuncaoRole:
        return m.funcao;
    case PermitidoRole:
        return m.permitido;
    default:
        return {};
    }
}

ModalPermissoesAlmoxarifadoState::~ModalPermissoesAlmoxarifadoState()
{
    // The listener's callbacks hold a bare `this`, so the subscription ends before the members
    // they use are gone.
    m_sub.remove();
}

void ModalPermissoesAlmoxarifadoState::setObraId(const QString &id)
{
    m_obraId = id;
    Q_EMIT estadoChanged();
}

void ModalPermissoesAlmoxarifadoState::adoptApp()
{
    const std::shared_ptr<const AppServices> s = services();
    // Nothing is marked as started while the data or the project id is lacking, so a later call
    // can still start the listener. Once it runs, further calls return here and no second one is
    // added.
    if (m_iniciado || !s || !s->data || !s->data->available() || m_obraId.isEmpty())
        return;
    m_iniciado = true;
    m_sub = MembrosRepository(s->data).listen(
        m_obraId, this, [this](const QList<AcessoMembro> &grants, ReadInfo) { aplicarMembros(grants); },
        [this](const BackendError &e) {
            qCWarning(lcPermissoes).noquote() << "Erro ao ler membros: " << e.what();
            // An empty list ends the loading state, which would otherwise last as long as the read
            // keeps failing.
            aplicarMembros({});
        });
}

bool ModalPermissoesAlmoxarifadoState::ehCliente(const AcessoMembro &grant)
{
    if (grant.papel.toLower() == QLatin1String("cliente"))
        return true;
    // The words are looked for anywhere in the function, so "Representante do cliente" and
    // "Co-owner" both count, while `papel` above must match as a whole. fromUtf8 is needed for the
    // accented "proprietário".
    const QString funcao = grant.funcaoExibicao.toLower();
    for (const char *palavra : {"cliente", "proprietário", "dono", "client", "owner", "propietario"})
        if (funcao.contains(QString::fromUtf8(palavra)))
            return true;
    return false;
}

void ModalPermissoesAlmoxarifadoState::aplicarMembros(const QList<AcessoMembro> &grants)
{
    const AppLocalizations &l = catalogue();
    QList<MembroPermissao> membros;
    for (const AcessoMembro &g : grants) {
        if (ehCliente(g))
            continue;
        MembroPermissao m;
        m.id = g.id;
        // The name falls back to the e-mail and then to a general text, so a row has something to
        // show even when the grant has neither.
        m.nome = g.nome;
        if (m.nome.isEmpty())
            m.nome = g.email;
        if (m.nome.isEmpty())
            m.nome = l.defaultMemberName();
        m.funcao = g.funcaoExibicao;
        if (m.funcao.isEmpty())
            m.funcao = l.defaultMemberRole();
        // Comes after the fallback, so the general text is in upper case too.
        m.funcao = m.funcao.toUpper();
        m.permitido = g.podeMovimentarAlmoxarifado();
        membros.append(m);
    }
    m_membros->apply(membros);
    // Also reached with no members at all, so an empty project does not look as if it were still
    // loading.
    m_carregando = false;
    Q_EMIT estadoChanged();
}

// `uid` is taken by value because alternar does not wait: the caller's string may be gone when the
// coroutine resumes. `atual` is the value the switch showed, so true asks for the right to be
// taken away.
QCoro::Task<bool> ModalPermissoesAlmoxarifadoState::executarAlternar(QString uid, bool atual)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->data || !s->data->available())
        co_return false;
    const bool novo = !atual;
    qCInfo(lcPermissoes).noquote() << "🛡️ [PERMISSÕES] Alternando membro " << uid << " para " << novo;
    bool gravado = false;
    auto operacao = guarded([this, s, uid, novo, &gravado](Guard step) -> QCoro::Task<> {
        // The write goes on when the sheet goes.
        try {
            const MembrosRepository membros(s->data);
            // Awaited without `step`, unlike the writes of the tool form, so the write is not tied
            // to the life of the sheet.
            auto escrita = membros.setPermissaoAlmoxarifado(m_obraId, uid, novo);
            co_await escrita;
            qCInfo(lcPermissoes).noquote() << "🛡️ [PERMISSÕES] Sucesso na gravação!";
            gravado = true;
        } catch (const std::exception &e) {
            qCWarning(lcPermissoes).noquote() << "🛡️ [PERMISSÕES] Erro ao atualizar permissão: " << errorMessage(e);
            // Stands before the message and the signal, which concern the sheet and make sense
            // only while it is there.
            step.check();
            mostrarErro(generalErrorText(e));
            // The switch shows the stored value again.
            Q_EMIT estadoChanged();
        }
    });
    co_await operacao;
    co_return gravado;
}

} // namespace vindral

#include "moc_ModalPermissoesAlmoxarifadoState.cpp"
