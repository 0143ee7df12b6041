#include "screens/area_cliente/SelecaoObraClienteState.h"

#include "backend/ProjectRoles.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"
#include "models/RecordListModel.h"

#include <algorithm>

namespace vindral {

SelecaoObraClienteState::SelecaoObraClienteState(QObject *parent)
    : ScreenState(parent)
    , m_obras(RecordListModel::of<ObraDoCliente>(this))
{
}

void SelecaoObraClienteState::onStart()
{
    carregar();
}

void SelecaoObraClienteState::setCarregando(bool v)
{
    if (m_carregando == v)
        return;
    m_carregando = v;
    Q_EMIT carregandoChanged();
}

QList<ObraDoCliente> SelecaoObraClienteState::obrasDoCliente(const QList<Obra> &lidas, const QString &uid,
                                                             const QString &email, const QString &semNome)
{
    QList<ObraDoCliente> obras;
    for (const Obra &o : lidas) {
        if (projectroles::roleIn(o.toDocument(), uid, email) != ProjectRole::Client)
            continue;
        const QString nome = o.nome();
        obras.append({o.id(), nome.isEmpty() ? semNome : nome});
    }
    std::stable_sort(obras.begin(), obras.end(), [](const ObraDoCliente &a, const ObraDoCliente &b) {
        return a.nome.localeAwareCompare(b.nome) < 0;
    });
    return obras;
}

QCoro::Task<> SelecaoObraClienteState::carregar()
{
    auto operacao = guarded(&SelecaoObraClienteState::setCarregando, [this](Guard step) -> QCoro::Task<> {
        const std::shared_ptr<const AppServices> s = services();
        if (!s || !s->currentUser || !s->data || !s->data->available())
            co_return;
        const std::optional<AuthUser> user = s->currentUser();
        if (!user || user->email.isEmpty())
            co_return;
        const QString email = user->email.trimmed().toLower();
        auto leitura = ObrasRepository(s->data).withMemberEmail(email);
        auto lida = step.shown(std::move(leitura));
        const QList<Obra> obras = co_await lida;
        m_obras->apply(obrasDoCliente(obras, user->uid, email, catalogue().clientProjectNoName()),
                       [](const ObraDoCliente &o) { return o.obraId; });
        Q_EMIT obrasChanged();
    });
    co_await operacao;
}

void SelecaoObraClienteState::abrir(const QString &obraId, const QString &nome)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->navigator || obraId.isEmpty())
        return;
    s->navigator->push(homeUrl(), {{QStringLiteral("obraId"), obraId}, {QStringLiteral("nomeObra"), nome}});
}

QUrl SelecaoObraClienteState::homeUrl()
{
    return moduleUrl(u"screens/area_cliente/AreaClienteHome.qml");
}

} // namespace vindral

#include "moc_SelecaoObraClienteState.cpp"
