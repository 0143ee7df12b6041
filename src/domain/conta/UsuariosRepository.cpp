#include "domain/conta/UsuariosRepository.h"

namespace vindral {

QString UsuariosRepository::caminho(const QString &uid)
{
    return PerfilUsuario::Colecao + QLatin1Char('/') + uid;
}

QCoro::Task<> UsuariosRepository::update(QString uid, QVariantMap fields) const
{
    auto escrita = DocumentRepository::update(caminho(uid), fields);
    co_await escrita;
}

QCoro::Task<> UsuariosRepository::merge(QString uid, QVariantMap fields) const
{
    auto escrita = DocumentRepository::merge(caminho(uid), fields);
    co_await escrita;
}

QCoro::Task<> UsuariosRepository::remove(QString uid) const
{
    auto remocao = DocumentRepository::remove(caminho(uid));
    co_await remocao;
}

} // namespace vindral
