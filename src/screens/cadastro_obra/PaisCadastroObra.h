#pragma once
// The user's country as the project registration reads it when it starts: whether the account may
// generate the 19 standard stages, and whether its country of origin is Brazil (what the finance
// panel and the scope show). The network is asked first, then the local copy, each with its own
// time limit, so that a slow or offline first run still fills the form.

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vindral {

struct AppServices;

namespace paiscadastro {

// The time limits of the network read and of the local copy's.
inline constexpr qint64 LimiteRedeMs = 2000;
inline constexpr qint64 LimiteCacheMs = 3000;

struct Leitura
{
    // A user document answered (from either source).
    bool conhecido = false;
    // The account may generate the standard stages.
    bool permiteEtapasPadrao = false;
    // The country of origin is Brazil (an absent document or key counts as Brazil); none when no
    // source answered at all.
    std::optional<bool> origemBrasil;
};

// Never fails: a read that fails or runs out of time counts as no answer. The services are copied
// into the coroutine.
QCoro::Task<Leitura> ler(std::shared_ptr<const AppServices> s, QString uid);

} // namespace paiscadastro

} // namespace vindral
