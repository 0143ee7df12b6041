#pragma once
// A broadcast queued in `fila_push_global` for the backend's delivery process: written once by the
// super administrator's console, never read, changed or removed by the application.

#include "backend/docdb/Fields.h"

#include <QString>
#include <QStringList>

namespace vindral {

struct PushGlobal
{
    static inline const QString Colecao = QStringLiteral("fila_push_global");
    struct Chave
    {
        static inline const QString titulo = QStringLiteral("titulo");
        static inline const QString mensagem = QStringLiteral("mensagem");
        static inline const QString topico = QStringLiteral("topico");
        static inline const QString target = QStringLiteral("target");
        static inline const QString idioma = QStringLiteral("idioma");
        static inline const QString incluirPortalCliente = QStringLiteral("incluir_portal_cliente");
        static inline const QString data = QStringLiteral("data");
    };
    static inline const QString TopicoGlobal = QStringLiteral("aviso_global");
    // The audience of every language, and of every user (the only target the console writes).
    static inline const QString Todos = QStringLiteral("all");
    static constexpr int MaxTitulo = 50;
    static constexpr int MaxMensagem = 140;

    // The audience languages after "all", in the catalogue's order of locales with a country.
    static QStringList idiomasComPais();

    QString titulo;   // as typed, 1 to MaxTitulo characters
    QString mensagem; // as typed, 1 to MaxMensagem characters
    QString idioma = Todos;
    bool incluirPortalCliente = true;

    // The seven stored keys, `data` the database's time of the write.
    docdb::Fields toDocument() const;
};

} // namespace vindral
