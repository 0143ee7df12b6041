/*
 * Works out whose team is meant and hands each operation to an EquipeRepository made for that call
 * over the shared data context. Team operations that take a uid resolve it through dono, while
 * guest permissions and the cache refresh go by the signed-in user alone. The user is asked for
 * anew on each call, so a change of sign-in shows at the next one. One-shot reads and the refresh
 * log their failures, whereas writes let them through, except for the withdrawal of a permission.
 */
#include "services/ColaboradorService.h"

#include "backend/Backend.h"
#include "domain/DataContext.h"
#include "domain/equipe/EquipeRepository.h"
#include "services/ErrorMessage.h"
#include "utils/CurrencyHelper.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace vindral {

// Failures that do not reach the caller are reported in this category, so its filter decides
// whether they can be seen.
Q_LOGGING_CATEGORY(lcColaboradores, "vindral.team")

ColaboradorService::ColaboradorService(Backend &backend)
    : ColaboradorService(DataContext::over(backend),
                         [&backend] { return backend.auth().currentUser(); })
{
}

// When built from a Backend, `usuario` holds a reference to it, so that backend must outlive the
// service.
ColaboradorService::ColaboradorService(std::shared_ptr<const DataContext> data,
                                       std::function<std::optional<AuthUser>()> usuario)
    : m_usuario(std::move(usuario))
    , m_data(std::move(data))
{
}

std::optional<QString> ColaboradorService::dono(const std::optional<QString> &uid) const
{
    // An empty uid counts as no uid, and the signed-in user's team is used instead.
    if (uid && !uid->isEmpty())
        return *uid;
    // Calling an empty std::function throws, so a service built without a user source is treated
    // as having nobody signed in.
    const std::optional<AuthUser> user = m_usuario ? m_usuario() : std::nullopt;
    if (!user)
        return std::nullopt;
    return user->uid;
}

Subscription ColaboradorService::streamColaboradores(QObject *context, const std::optional<QString> &uid,
                                                     std::function<void(const QList<Colaborador> &)> onNext,
                                                     std::function<void(const QString &)> onError) const
{
    const std::optional<QString> uidDono = dono(uid);
    if (!uidDono)
        return {};
    return EquipeRepository(m_data).listen(*uidDono, context, std::move(onNext), std::move(onError));
}

QCoro::Task<QList<Colaborador>> ColaboradorService::getColaboradores() const
{
    const std::optional<QString> uidDono = dono(std::nullopt);
    if (!uidDono)
        co_return {};
    QList<Colaborador> lista;
    try {
        auto leitura = EquipeRepository(m_data).readAll(*uidDono);
        lista = co_await leitura;
    } catch (const std::exception &e) {
        qCWarning(lcColaboradores).noquote() << QStringLiteral("Erro ao buscar lista de colaboradores: ")
                                                    + errorMessage(e);
        // Callers get an empty list on failure, the same result as for a team without members; the
        // log line is what tells them apart.
        lista.clear();
    }
    co_return lista;
}

// The parameters are taken by value because the coroutine may still be suspended after the
// caller's own objects are gone.
QCoro::Task<> ColaboradorService::salvarColaborador(Colaborador colaborador, std::optional<QString> uid)
{
    const std::optional<QString> uidDono = dono(uid);
    // A save without an owner must not pass for a success, so it throws where the deletion and the
    // switch return quietly. In a coroutine the exception surfaces when the task is awaited.
    if (!uidDono)
        throw std::runtime_error("Usuário não logado");
    auto escrita = EquipeRepository(m_data).save(*uidDono, colaborador, QDateTime::currentDateTime());
    co_await escrita;
}

QCoro::Task<> ColaboradorService::forcarAtualizacaoCache()
{
    // dono is not used here: the refresh has no uid parameter and concerns the signed-in user's
    // own team.
    const std::optional<AuthUser> user = m_usuario ? m_usuario() : std::nullopt;
    if (!user)
        co_return;
    try {
        auto leitura = EquipeRepository(m_data).refreshCache(user->uid);
        co_await leitura;
    } catch (const std::exception &e) {
        qCWarning(lcColaboradores).noquote() << QStringLiteral("⚠️ Falha ao sincronizar colaboradores: ") + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> ColaboradorService::deletarColaborador(QString id, std::optional<QString> uid)
{
    const std::optional<QString> uidDono = dono(uid);
    if (!uidDono)
        co_return;
    auto escrita = EquipeRepository(m_data).remove(*uidDono, id);
    co_await escrita;
}

QCoro::Task<> ColaboradorService::toggleStatus(QString id, bool ativo, std::optional<QString> uid)
{
    const std::optional<QString> uidDono = dono(uid);
    // With no owner the task ends normally and nothing is written.
    if (!uidDono)
        co_return;
    auto escrita = EquipeRepository(m_data).setAtivo(*uidDono, id, ativo);
    co_await escrita;
}

Subscription ColaboradorService::streamPermissoesConvidados(QObject *context,
                                                            std::function<void(const QStringList &)> onNext) const
{
    const std::optional<AuthUser> user = m_usuario ? m_usuario() : std::nullopt;
    if (!user) {
        // The empty list is delivered before this function returns, so the callback must not rely
        // on the caller already holding the subscription. The test is needed because calling an
        // empty std::function throws.
        if (onNext)
            onNext({});
        return {};
    }
    return EquipeRepository(m_data).listenPermitidos(user->uid, context, std::move(onNext));
}

QCoro::Task<> ColaboradorService::togglePermissaoConvidado(QString email, bool permitir)
{
    const std::optional<AuthUser> user = m_usuario ? m_usuario() : std::nullopt;
    if (!user)
        co_return;
    // The two directions differ in what a failure does. A withdrawal ends normally even when the
    // write throws, while an allowance lets the exception reach whoever awaits the task.
    if (!permitir) {
        try {
            auto escrita = EquipeRepository(m_data).permitir(user->uid, email, false);
            co_await escrita;
        } catch (const std::exception &) {
        }
        co_return;
    }
    auto escrita = EquipeRepository(m_data).permitir(user->uid, email, true);
    co_await escrita;
}

QCoro::Task<QList<EquipeRepository::Convidado>> ColaboradorService::getConvidadosGestao() const
{
    const std::optional<AuthUser> user = m_usuario ? m_usuario() : std::nullopt;
    QList<EquipeRepository::Convidado> lista;
    if (!user)
        co_return lista;
    try {
        auto leitura = EquipeRepository(m_data).convidados(user->uid, user->email);
        lista = co_await leitura;
    } catch (const std::exception &e) {
        qCWarning(lcColaboradores).noquote() << QStringLiteral("Erro ao buscar convidados para permissão: ") + errorMessage(e);
        // As in getColaboradores, a failure ends in an empty list rather than an exception.
        lista.clear();
    }
    co_return lista;
}

QString ColaboradorService::formatarValor(const Colaborador &colaborador, const QString &localeName)
{
    return CurrencyHelper::formatarComLocale(localeName, colaborador.valorPadrao);
}

} // namespace vindral
