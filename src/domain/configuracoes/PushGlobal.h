#pragma once
// A broadcast queued in `fila_push_global` for the backend's delivery process: written once by the
// super administrator's console, never read, changed or removed by the application.

#include "domain/RecordCodec.h"

#include <QDateTime>

#include <QString>
#include <QStringList>

#include <optional>

namespace vindral {

struct PushGlobal
{
    Q_GADGET
    Q_PROPERTY(QString titulo MEMBER titulo)
    Q_PROPERTY(QString mensagem MEMBER mensagem)
    Q_PROPERTY(QString topico MEMBER topico)
    Q_PROPERTY(QString target MEMBER target)
    Q_PROPERTY(QString idioma MEMBER idioma)
    Q_PROPERTY(bool incluir_portal_cliente MEMBER incluirPortalCliente)
    Q_PROPERTY(std::optional<QDateTime> data MEMBER data)
    Q_CLASSINFO("data", "server-time")

public:
    static inline const QString Colecao = QStringLiteral("fila_push_global");
    static inline const QString TopicoGlobal = QStringLiteral("aviso_global");
    // The audience of every language, and of every user (the only target the console writes).
    static inline const QString Todos = QStringLiteral("all");
    static constexpr int MaxTitulo = 50;
    static constexpr int MaxMensagem = 140;

    // The audience languages after "all", in the catalogue's order of locales with a country.
    static QStringList idiomasComPais();

    QString titulo;   // as typed, 1 to MaxTitulo characters
    QString mensagem; // as typed, 1 to MaxMensagem characters
    QString topico = TopicoGlobal;
    QString target = Todos;
    QString idioma = Todos;
    bool incluirPortalCliente = true;
    // None: the database's time of the write.
    std::optional<QDateTime> data;
};

} // namespace vindral
