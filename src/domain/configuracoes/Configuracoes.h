#pragma once
// The settings documents every installation reads: the what's-new switches
// (`app_settings/novidades`, written outside the application), and those the super
// administrator's console also writes: the minimum version (`app_settings/app_version`), the
// support contact (`configuracoes/suporte`) and the support assistant's switch
// (`configuracoes/bot_status`).

#include "backend/docdb/Fields.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

namespace vindral {

// The announcement of one feature, one entry of `app_settings/novidades` under the feature's key.
struct ConfigNovidade
{
    struct Chave
    {
        static inline const QString ativo = QStringLiteral("ativo");
        static inline const QString fim = QStringLiteral("fim");
        static inline const QString diasPorUsuario = QStringLiteral("dias_por_usuario");
    };

    bool ativo = false;
    std::optional<QDateTime> fim; // none: no end
    int diasPorUsuario = 7;

    // Only a boolean true is active, `fim` only as a timestamp, the days only as a number.
    static ConfigNovidade fromDocument(const docdb::Fields &entrada);
};

// `app_settings/novidades`: one announcement per feature key; entries that are not maps are
// skipped.
struct Novidades
{
    static inline const QString Caminho = QStringLiteral("app_settings/novidades");

    QMap<QString, ConfigNovidade> porRecurso;

    static Novidades fromDocument(const docdb::Fields &dados);
};

// `app_settings/app_version`: the oldest version allowed to run and where to download a newer one.
struct VersaoMinima
{
    static inline const QString Caminho = QStringLiteral("app_settings/app_version");
    struct Chave
    {
        static inline const QString minVersion = QStringLiteral("min_version");
        static inline const QString linkWindows = QStringLiteral("link_windows");
    };

    QString minVersion = QStringLiteral("0.0.0"); // absent or null: no minimum
    QString linkWindows;                          // empty: the application's own download page
    // `min_version` is stored as a text (the console shows an empty field otherwise).
    bool minVersionGravada = false;

    static VersaoMinima fromDocument(const docdb::Fields &dados);
};

// `configuracoes/suporte`: the support team's WhatsApp number as written by the operator.
struct ContatoSuporte
{
    static inline const QString Caminho = QStringLiteral("configuracoes/suporte");
    struct Chave
    {
        static inline const QString whatsapp = QStringLiteral("whatsapp");
    };

    QString whatsapp;

    static ContatoSuporte fromDocument(const docdb::Fields &dados);
    // The number as the console stores it: its digits alone ("+55 (11) 9999-9999" gives
    // "55119999999"; no digit gives the empty text).
    static QString soDigitos(const QString &digitado);
};

// `configuracoes/bot_status`: whether the support assistant answers messages by itself.
struct StatusAssistente
{
    static inline const QString Caminho = QStringLiteral("configuracoes/bot_status");
    struct Chave
    {
        static inline const QString veskAtivo = QStringLiteral("vesk_ativo");
    };

    bool veskAtivo = true; // no document, no key or not a boolean: on

    static StatusAssistente fromDocument(const docdb::Fields &dados);
};

} // namespace vindral
