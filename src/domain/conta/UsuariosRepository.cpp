#include "domain/conta/UsuariosRepository.h"

namespace vindral {

QString UsuariosRepository::caminho(const QString &uid)
{
    return PerfilUsuario::Colecao + QLatin1Char('/') + uid;
}

QCoro::Task<std::optional<PerfilUsuario>> UsuariosRepository::read(QString uid, ReadFrom from) const
{
    auto leitura = readDocument(caminho(uid), from);
    const std::optional<StoredDocument> doc = co_await leitura;
    if (!doc)
        co_return std::nullopt;
    co_return PerfilUsuario::fromDocument(doc->data);
}

Subscription UsuariosRepository::listen(const QString &uid, QObject *owner,
                                        std::function<void(const std::optional<PerfilUsuario> &)> onNext,
                                        OnError onError) const
{
    return listenDocument(
        caminho(uid), owner,
        [onNext](const std::optional<StoredDocument> &doc, ReadInfo) {
            onNext(doc ? std::optional<PerfilUsuario>(PerfilUsuario::fromDocument(doc->data)) : std::nullopt);
        },
        std::move(onError));
}

QCoro::Task<> UsuariosRepository::create(QString uid, PerfilPatch dados) const
{
    auto escrita = DocumentRepository::replace(caminho(uid), dados.toDocument());
    co_await escrita;
}

QCoro::Task<> UsuariosRepository::replace(QString uid, PerfilUsuario perfil) const
{
    auto escrita = DocumentRepository::replace(caminho(uid), perfil.toDocument());
    co_await escrita;
}

QCoro::Task<> UsuariosRepository::update(QString uid, PerfilPatch mudanca) const
{
    auto escrita = DocumentRepository::update(caminho(uid), mudanca.toDocument());
    co_await escrita;
}

QCoro::Task<> UsuariosRepository::merge(QString uid, PerfilPatch mudanca) const
{
    auto escrita = DocumentRepository::merge(caminho(uid), mudanca.toDocument());
    co_await escrita;
}

QCoro::Task<> UsuariosRepository::remove(QString uid) const
{
    auto remocao = DocumentRepository::remove(caminho(uid));
    co_await remocao;
}

} // namespace vindral
