#include "services/ColaboradorService.h"

#include "backend/Backend.h"
#include "domain/DataContext.h"
#include "domain/equipe/EquipeRepository.h"
#include "services/TextoDoErro.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace vindral {

Q_LOGGING_CATEGORY(lcColaboradores, "vindral.team")

ColaboradorService::ColaboradorService(Backend &backend)
    : m_backend(backend)
    , m_data(DataContext::over(backend.db(), backend.clock()))
{
}

std::optional<QString> ColaboradorService::colecao(const std::optional<QString> &uid) const
{
    if (uid && !uid->isEmpty())
        return Colaborador::colecao(*uid);
    const std::optional<AuthUser> user = m_backend.auth().currentUser();
    if (!user)
        return std::nullopt;
    return Colaborador::colecao(user->uid);
}

docdb::ListenerRegistration ColaboradorService::streamColaboradores(QObject *context, const std::optional<QString> &uid,
                                                                    std::function<void(const QList<Colaborador> &)> onNext,
                                                                    std::function<void(const QString &)> onError) const
{
    const std::optional<QString> caminho = colecao(uid);
    if (!caminho)
        return {};
    return m_backend.db()
        .collection(*caminho)
        .orderBy(Colaborador::Chave::nome)
        .addSnapshotListener(
            context,
            [onNext, onError](const docdb::QuerySnapshot &snap) {
                QList<Colaborador> lista;
                try {
                    for (const docdb::DocumentSnapshot &doc : snap.docs())
                        lista.append(Colaborador::fromMap(doc.id(), doc.data()));
                } catch (const std::exception &e) {
                    if (onError)
                        onError(QString::fromUtf8(e.what()));
                    return;
                }
                if (onNext)
                    onNext(lista);
            },
            [onError](const BackendError &e) {
                if (onError)
                    onError(e.message());
            });
}

QCoro::Task<QList<Colaborador>> ColaboradorService::getColaboradores() const
{
    const std::optional<AuthUser> user = m_backend.auth().currentUser();
    if (!user)
        co_return {};
    QList<Colaborador> lista;
    try {
        auto leitura = EquipeRepository(m_data).readAll(user->uid);
        lista = co_await leitura;
    } catch (const std::exception &e) {
        qCWarning(lcColaboradores).noquote() << QStringLiteral("Erro ao buscar lista de colaboradores: ")
                                                    + textoDoErro(e);
        lista.clear();
    }
    co_return lista;
}

QCoro::Task<> ColaboradorService::salvarColaborador(Colaborador colaborador, std::optional<QString> uid)
{
    const std::optional<AuthUser> user = m_backend.auth().currentUser();
    const QString dono = uid && !uid->isEmpty() ? *uid : user ? user->uid : QString();
    if (dono.isEmpty())
        throw std::runtime_error("Usuário não logado");
    auto escrita = EquipeRepository(m_data).save(dono, colaborador, QDateTime::currentDateTime());
    co_await escrita;
}

QCoro::Task<> ColaboradorService::forcarAtualizacaoCache()
{
    const std::optional<AuthUser> user = m_backend.auth().currentUser();
    if (!user)
        co_return;
    try {
        auto leitura = EquipeRepository(m_data).refreshCache(user->uid);
        co_await leitura;
    } catch (const std::exception &e) {
        qCWarning(lcColaboradores).noquote() << QStringLiteral("⚠️ Falha ao sincronizar colaboradores: ") + QString::fromUtf8(e.what());
    }
}

} // namespace vindral
