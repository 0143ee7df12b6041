#include "services/ColaboradorService.h"

#include "backend/Backend.h"
#include "services/TextoDoErro.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace vindral {

Q_LOGGING_CATEGORY(lcColaboradores, "vindral.team")

ColaboradorService::ColaboradorService(Backend &backend)
    : m_backend(backend)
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
        .orderBy(QStringLiteral("nome"))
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
    const std::optional<QString> caminho = colecao(std::nullopt);
    if (!caminho)
        co_return {};
    QList<Colaborador> lista;
    try {
        auto leitura = m_backend.db().collection(*caminho).orderBy(QStringLiteral("nome")).get();
        const docdb::QuerySnapshot snap = co_await leitura;
        for (const docdb::DocumentSnapshot &doc : snap.docs())
            lista.append(Colaborador::fromMap(doc.id(), doc.data()));
    } catch (const std::exception &e) {
        qCWarning(lcColaboradores).noquote() << QStringLiteral("Erro ao buscar lista de colaboradores: ")
                                                    + textoDoErro(e);
        lista.clear();
    }
    co_return lista;
}

QCoro::Task<> ColaboradorService::salvarColaborador(Colaborador colaborador, std::optional<QString> uid)
{
    const std::optional<QString> caminho = colecao(uid);
    if (!caminho)
        throw std::runtime_error("Usuário não logado");
    const QVariantMap dados = colaborador.toMap(QDateTime::currentDateTime());
    const docdb::CollectionReference equipe = m_backend.db().collection(*caminho);
    if (!colaborador.id.isEmpty()) {
        auto escrita = equipe.doc(colaborador.id).update(dados);
        co_await escrita;
    } else {
        auto escrita = equipe.add(dados);
        co_await escrita;
    }
}

QCoro::Task<> ColaboradorService::forcarAtualizacaoCache()
{
    const std::optional<AuthUser> user = m_backend.auth().currentUser();
    if (!user)
        co_return;
    try {
        auto leitura = m_backend.db().collection(Colaborador::colecao(user->uid)).get(docdb::Source::Server);
        co_await leitura;
    } catch (const std::exception &e) {
        qCWarning(lcColaboradores).noquote() << QStringLiteral("⚠️ Falha ao sincronizar colaboradores: ") + QString::fromUtf8(e.what());
    }
}

} // namespace vindral
