/*
 * Loads the projects whose members include the signed-in e-mail, keeps those where the user's role
 * is client, and publishes them as a name-sorted list of {id, nome} maps. Starting the screen runs
 * the load, which hands plain maps to a static filter and then announces the result once. Picking
 * an entry pushes the client home page with that project's id and name. Without services, data or
 * a user with an e-mail, the load ends early and the list stays as it was.
 */
#include "screens/area_cliente/SelecaoObraClienteState.h"

#include "backend/ProjectRoles.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"

#include <algorithm>

namespace vindral {

SelecaoObraClienteState::SelecaoObraClienteState(QObject *parent)
    : ScreenState(parent)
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

QVariantList SelecaoObraClienteState::obrasDoCliente(const QVariantList &lidas, const QString &uid,
                                                     const QString &email, const QString &semNome)
{
    QVariantList obras;
    for (const QVariant &item : lidas) {
        const QVariantMap m = item.toMap();
        const QVariantMap dados = m.value(QStringLiteral("dados")).toMap();
        // Membership alone is not enough: the read also brings projects where the same person
        // holds another role, and those are dropped here.
        if (projectroles::roleIn(dados, uid, email) != ProjectRole::Client)
            continue;
        const QString nome = Obra::texto(dados, Obra::Chave::nome);
        obras.append(QVariantMap{{QStringLiteral("id"), m.value(QStringLiteral("id"))},
                                 {QStringLiteral("nome"), nome.isEmpty() ? semNome : nome}});
    }
    // The placeholder is already in place, so unnamed projects sort by its text. The sort is
    // stable, so projects with equal names keep the order of the read.
    std::stable_sort(obras.begin(), obras.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("nome")).toString().localeAwareCompare(
                   b.toMap().value(QStringLiteral("nome")).toString())
               < 0;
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
        // The same trimmed, lower-case form serves the query and the role check, so the two cannot
        // disagree over case or blanks.
        const QString email = user->email.trimmed().toLower();
        auto leitura = ObrasRepository(s->data).withMemberEmail(email);
        auto lida = step.shown(std::move(leitura));
        const QList<Obra> obras = co_await lida;
        QVariantList lidas;
        for (const Obra &o : obras)
            lidas.append(QVariantMap{{QStringLiteral("id"), o.id()}, {QStringLiteral("dados"), o.toDocument()}});
        m_obras = obrasDoCliente(lidas, user->uid, email, catalogue().clientProjectNoName());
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
