/*
 * Lists the members of a project who are not clients, each with a switch for the
 * permissaoAlmoxarifado field, and writes the switch back. The listener passes every snapshot
 * through aplicarMembros(), which rebuilds the whole list. executarAlternar() only writes to the
 * database and leaves m_membros alone; the new value returns through the listener. setObraId()
 * merely stores the id, so it has to be set before aoTrocarApp() runs and subscribes.
 */
#include "screens/obra_hub/tabs/ModalPermissoesAlmoxarifadoState.h"

#include "backend/Backend.h"
#include "l10n/AppLocalizations.h"
#include "models/AcessoMembro.h"
#include "models/TextoDe.h"
#include "services/AppServices.h"
#include "services/TextoDoErro.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcPermissoes, "vindral.hub.toolstore.permissions")

ModalPermissoesAlmoxarifadoState::ModalPermissoesAlmoxarifadoState(QObject *parent)
    : ControladorTela(parent)
{
}

ModalPermissoesAlmoxarifadoState::~ModalPermissoesAlmoxarifadoState()
{
    m_sub.remove();
}

void ModalPermissoesAlmoxarifadoState::setObraId(const QString &id)
{
    m_obraId = id;
    Q_EMIT estadoChanged();
}

void ModalPermissoesAlmoxarifadoState::aoTrocarApp()
{
    Backend *b = backend();
    // Subscribes once. m_iniciado is set only after these checks pass, so a call that comes too
    // early does not use up the start.
    if (m_iniciado || !b || m_obraId.isEmpty())
        return;
    m_iniciado = true;
    m_sub = b->db()
                .collection(QStringLiteral("obras/%1/membros").arg(m_obraId))
                .addSnapshotListener(
                    this,
                    [this](const docdb::QuerySnapshot &snap) {
                        QList<std::pair<QString, QVariantMap>> grants;
                        for (const docdb::DocumentSnapshot &d : snap.docs())
                            grants.append({d.id(), d.data()});
                        aplicarMembros(grants);
                    },
                    [this](const BackendError &e) {
                        qCWarning(lcPermissoes).noquote() << "Erro ao ler membros: " << e.what();
                        // An empty list also ends the loading state, so the view does not stay
                        // waiting after an error.
                        aplicarMembros({});
                    });
}

bool ModalPermissoesAlmoxarifadoState::ehCliente(const QVariantMap &grant)
{
    // The role must be exactly "cliente", apart from case; the display title below only has to
    // contain one of the words.
    if (textoDe(grant.value(AcessoMembro::Chave::papel)).toLower() == QLatin1String("cliente"))
        return true;
    const QString funcao = textoDe(grant.value(AcessoMembro::Chave::funcaoExibicao)).toLower();
    // With this list "Proprietário do imóvel" counts as a client. The words are lower case like
    // the lowered title, and are read as UTF-8 because of the accent.
    for (const char *palavra : {"cliente", "proprietário", "dono", "client", "owner", "propietario"})
        if (funcao.contains(QString::fromUtf8(palavra)))
            return true;
    return false;
}

void ModalPermissoesAlmoxarifadoState::aplicarMembros(const QList<std::pair<QString, QVariantMap>> &grants)
{
    const AppLocalizations &l = catalogo();
    QVariantList membros;
    for (const auto &[uid, g] : grants) {
        if (ehCliente(g))
            continue;
        QString nome = textoDe(g.value(QStringLiteral("nome")));
        // The name falls back to the e-mail and then to a translated default, so a row is not left
        // blank.
        if (nome.isEmpty())
            nome = textoDe(g.value(AcessoMembro::Chave::email));
        if (nome.isEmpty())
            nome = l.defaultMemberName();
        QString funcao = textoDe(g.value(AcessoMembro::Chave::funcaoExibicao));
        if (funcao.isEmpty())
            funcao = l.defaultMemberRole();
        // Only a stored boolean true grants access. toBool() alone would also accept the text
        // "true" or the number 1, hence the type check.
        const QVariant p = g.value(AcessoMembro::Chave::permissaoAlmoxarifado);
        membros.append(QVariantMap{{QStringLiteral("uid"), uid},
                                   {QStringLiteral("nome"), nome},
                                   {QStringLiteral("funcao"), funcao.toUpper()},
                                   {QStringLiteral("permitido"), p.metaType().id() == QMetaType::Bool && p.toBool()}});
    }
    m_membros = membros;
    m_carregando = false;
    Q_EMIT estadoChanged();
}

// uid is taken by value because the coroutine outlives the call that started it.
QCoro::Task<bool> ModalPermissoesAlmoxarifadoState::executarAlternar(QString uid, bool atual)
{
    const std::shared_ptr<const AppServices> s = services();
    Backend *b = backend();
    if (!s || !b)
        co_return false;
    const bool novo = !atual;
    qCInfo(lcPermissoes).noquote() << "🛡️ [PERMISSÕES] Alternando membro " << uid << " para " << novo;
    QPointer<ModalPermissoesAlmoxarifadoState> self(this);
    try {
        // Merge changes this one field and keeps the rest of the member's document, such as name
        // and role.
        auto escrita = b->db().doc(AcessoMembro::caminho(m_obraId, uid)).set({{AcessoMembro::Chave::permissaoAlmoxarifado, novo}}, docdb::Merge);
        co_await escrita;
        qCInfo(lcPermissoes).noquote() << "🛡️ [PERMISSÕES] Sucesso na gravação!";
        co_return true;
    } catch (const std::exception &e) {
        qCWarning(lcPermissoes).noquote() << "🛡️ [PERMISSÕES] Erro ao atualizar permissão: " << textoDoErro(e);
        // The object may be gone after the wait. The success path touches no member and so needs
        // no such check.
        if (self) {
            mostrarErro(textoErroGeral(e));
            // The switch shows the stored value again.
            Q_EMIT estadoChanged();
        }
    }
    co_return false;
}

} // namespace vindral

#include "moc_ModalPermissoesAlmoxarifadoState.cpp"
