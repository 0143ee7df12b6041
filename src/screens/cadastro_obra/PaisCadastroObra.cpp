/*
 * Reads the user's document under a time limit, from the default source and then from the cache,
 * and reduces it to the fields of Leitura. Two nested optionals carry the outcome: the outer one
 * is empty while no source has answered, the inner one when the answer was that there is no
 * document.
 */
#include "screens/cadastro_obra/PaisCadastroObra.h"

#include "core/Clock.h"
#include "core/Timeout.h"
#include "domain/DataContext.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/conta/UsuariosRepository.h"
#include "screens/cadastro_obra/CadastroObraRegras.h"
#include "services/ErrorMessage.h"
#include "shell/AppServices.h"

#include <QLoggingCategory>

namespace vindral::paiscadastro {

Q_LOGGING_CATEGORY(lcPaisCadastro, "vindral.projects.registration")

namespace {

// The user document from the given source; none when it does not exist.
QCoro::Task<std::optional<PerfilUsuario>> lerUsuario(std::shared_ptr<const DataContext> data, QString uid, ReadFrom from)
{
    const UsuariosRepository usuarios(std::move(data));
    auto leitura = usuarios.read(uid, from);
    co_return co_await leitura;
}

} // namespace

QCoro::Task<Leitura> ler(std::shared_ptr<const AppServices> s, QString uid)
{
    Leitura lida;
    if (!s || !s->data || !s->clock || uid.isEmpty())
        co_return lida;
    std::optional<std::optional<PerfilUsuario>> usuario;
    try {
        auto leitura = withTimeout(*s->clock, lerUsuario(s->data, uid, ReadFrom::Default), LimiteRedeMs);
        usuario = co_await leitura;
    } catch (const std::exception &e) {
        qCDebug(lcPaisCadastro).noquote() << "user document not read:" << errorMessage(e);
    }
    // Only a missing answer leads to the cache; a document reported as absent already counts as
    // one. With both limits used up the wait comes to about 5000 ms.
    if (!usuario) {
        try {
            auto leitura = withTimeout(*s->clock, lerUsuario(s->data, uid, ReadFrom::Cache), LimiteCacheMs);
            usuario = co_await leitura;
        } catch (const std::exception &e) {
            qCDebug(lcPaisCadastro).noquote() << "user document not in the cache:" << errorMessage(e);
        }
    }
    lida.permiteEtapasPadrao = usuario && cadastroregras::paisPermiteEtapasPadrao(*usuario);
    // No document answered (the network slow, the offline copy still empty): the country is not
    // known yet.
    lida.conhecido = usuario && usuario->has_value();
    // An absent document gives origemBrasil true while conhecido stays false, so the two must be
    // read separately.
    if (usuario)
        lida.origemBrasil = !*usuario || (*usuario)->paisOrigem() == QLatin1String("Brasil");
    co_return lida;
}

} // namespace vindral::paiscadastro
