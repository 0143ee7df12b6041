#pragma once
// The settings documents every installation reads: the what's-new switches
// (`app_settings/novidades`, written outside the application), and those the super
// administrator's console also writes: the minimum version (`app_settings/app_version`), the
// support contact (`configuracoes/suporte`) and the support assistant's switch
// (`configuracoes/bot_status`).

#include "domain/RecordCodec.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

namespace vindral {

// The announcement of one feature, one entry of `app_settings/novidades` under the feature's key.
struct ConfigNovidade
{
    Q_GADGET
    Q_PROPERTY(bool ativo MEMBER ativo)
    Q_PROPERTY(std::optional<QDateTime> fim MEMBER fim)
    Q_PROPERTY(int dias_por_usuario MEMBER diasPorUsuario)
    Q_CLASSINFO("ativo", "bool-only")

public:
    bool ativo = false;
    std::optional<QDateTime> fim; // none: no end
    int diasPorUsuario = 7;
};

// `app_settings/novidades`: one announcement per feature key; entries that are not maps are
// skipped. Only a boolean true is active, `fim` only as a timestamp, the days only as a number.
struct Novidades
{
    static inline const QString Caminho = QStringLiteral("app_settings/novidades");

    QMap<QString, ConfigNovidade> porRecurso;

    static Novidades fromDocument(const docdb::Fields &dados);
};

// `app_settings/app_version`: the oldest version allowed to run and where to download a newer one.
struct VersaoMinima
{
    Q_GADGET
    Q_PROPERTY(QString min_version MEMBER minVersion)
    Q_PROPERTY(QString link_windows MEMBER linkWindows)

public:
    static inline const QString Caminho = QStringLiteral("app_settings/app_version");
    QString minVersion = QStringLiteral("0.0.0"); // absent or null: no minimum
    QString linkWindows;                          // empty: the application's own download page
    // `min_version` is stored as a text (the console shows an empty field otherwise).
    bool minVersionGravada = false;

    // The declared keys, and whether `min_version` is a text.
    static VersaoMinima fromDocument(const docdb::Fields &dados);
};

// `configuracoes/suporte`: the support team's WhatsApp number as written by the operator.
struct ContatoSuporte
{
    Q_GADGET
    Q_PROPERTY(QString whatsapp MEMBER whatsapp)

public:
    static inline const QString Caminho = QStringLiteral("configuracoes/suporte");
    QString whatsapp;

    // The number as the console stores it: its digits alone ("+55 (11) 9999-9999" gives
    // "55119999999"; no digit gives the empty text).
    static QString soDigitos(const QString &digitado);
};

// `configuracoes/bot_status`: whether the support assistant answers messages by itself.
struct StatusAssistente
{
    Q_GADGET
    Q_PROPERTY(bool vesk_ativo MEMBER veskAtivo)
    Q_CLASSINFO("vesk_ativo", "bool-only")

public:
    static inline const QString Caminho = QStringLiteral("configuracoes/bot_status");
    bool veskAtivo = true; // no document, no key or not a boolean: on
};

} // namespace vindral
