#include "screens/almoxarifado/ModalPermissoesAlmoxarifadoState.h"

#include "backend/BackendError.h"
#include "domain/DataContext.h"
#include "domain/DocumentFields.h"
#include "domain/obras/MembrosRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/AcessoMembro.h"
#include "shell/AppServices.h"
#include "services/ErrorMessage.h"
#include "widgets/FieldListModel.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcPermissoes, "vindral.hub.toolstore.permissions")

ModalPermissoesAlmoxarifadoState::ModalPermissoesAlmoxarifadoState(QObject *parent)
    : ScreenState(parent)
    , m_membros(new FieldListModel(
          {QStringLiteral("uid"), QStringLiteral("nome"), QStringLiteral("funcao"), QStringLiteral("permitido")}, this))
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

void ModalPermissoesAlmoxarifadoState::adoptApp()
{
    const std::shared_ptr<const AppServices> s = services();
    if (m_iniciado || !s || !s->data || !s->data->available() || m_obraId.isEmpty())
        return;
    m_iniciado = true;
    m_sub = MembrosRepository(s->data).listen(
        m_obraId, this, [this](const QList<StoredDocument> &grants, ReadInfo) { aplicarMembros(grants); },
        [this](const BackendError &e) {
            qCWarning(lcPermissoes).noquote() << "Erro ao ler membros: " << e.what();
            aplicarMembros({});
        });
}

bool ModalPermissoesAlmoxarifadoState::ehCliente(const QVariantMap &grant)
{
    if (textoDe(grant.value(AcessoMembro::Chave::papel)).toLower() == QLatin1String("cliente"))
        return true;
    const QString funcao = textoDe(grant.value(AcessoMembro::Chave::funcaoExibicao)).toLower();
    for (const char *palavra : {"cliente", "proprietário", "dono", "client", "owner", "propietario"})
        if (funcao.contains(QString::fromUtf8(palavra)))
            return true;
    return false;
}

void ModalPermissoesAlmoxarifadoState::aplicarMembros(const QList<StoredDocument> &grants)
{
    const AppLocalizations &l = catalogue();
    QList<DocumentListModel::Row> membros;
    for (const StoredDocument &grant : grants) {
        const QString &uid = grant.id;
        const QVariantMap &g = grant.data;
        if (ehCliente(g))
            continue;
        QString nome = textoDe(g.value(QStringLiteral("nome")));
        if (nome.isEmpty())
            nome = textoDe(g.value(AcessoMembro::Chave::email));
        if (nome.isEmpty())
            nome = l.defaultMemberName();
        QString funcao = textoDe(g.value(AcessoMembro::Chave::funcaoExibicao));
        if (funcao.isEmpty())
            funcao = l.defaultMemberRole();
        const QVariant p = g.value(AcessoMembro::Chave::permissaoAlmoxarifado);
        membros.append({uid,
                        {{QStringLiteral("uid"), uid},
                         {QStringLiteral("nome"), nome},
                         {QStringLiteral("funcao"), funcao.toUpper()},
                         {QStringLiteral("permitido"), p.metaType().id() == QMetaType::Bool && p.toBool()}}});
    }
    m_membros->apply(membros);
    m_carregando = false;
    Q_EMIT estadoChanged();
}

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
            auto escrita = membros.setPermissaoAlmoxarifado(m_obraId, uid, novo);
            co_await escrita;
            qCInfo(lcPermissoes).noquote() << "🛡️ [PERMISSÕES] Sucesso na gravação!";
            gravado = true;
        } catch (const std::exception &e) {
            qCWarning(lcPermissoes).noquote() << "🛡️ [PERMISSÕES] Erro ao atualizar permissão: " << errorMessage(e);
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
