#pragma once
// The write of the project registration: a new project's whole document (with the 19 standard
// stages when asked), or an edit's basic data, which first rescales the stored stages when the
// contract value changed. Each write has a time limit after which it counts as done: the
// database delivers it later, so an offline save never holds the form.

#include "domain/obras/Obra.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace vindral {

struct AppServices;
class Clock;

namespace gravacaoobra {

// The time limit of each write (and of the rescale's read).
inline constexpr qint64 LimiteMs = 10000;

// What the form asks to write.
struct Pedido
{
    // The project edited; empty for a new one.
    QString obraId;
    // The signed-in user, the owner of a new project.
    QString uid;
    Obra::DadosBasicos dados;
    // A new project gets the standard stages (budget kind "padrao"); else none ("livre").
    bool etapasPadrao = false;
    // The contract value when the edit began: the stored stages are rescaled when it changed.
    double valorInicial = 0.0;
};

// What a save wrote: the project's id and the map written (for a create with its stages and the
// server-time placeholders).
struct Resultado
{
    QString id;
    docdb::Fields dados;
};

// Writes the project; throws when the backend is unavailable or a write fails. The services and
// the request are copied into the coroutine, which goes on after the form is gone.
QCoro::Task<Resultado> gravar(std::shared_ptr<const AppServices> s, Pedido pedido);

// Runs a write with a time limit after which it counts as done.
QCoro::Task<> gravarComLimite(Clock &clock, QCoro::Task<> escrita, qint64 limiteMs, QString oQue);

} // namespace gravacaoobra

} // namespace vindral
