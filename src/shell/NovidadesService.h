#pragma once
// What's-new switches: the operator switches a feature's announcement on in the settings document
// app_settings/novidades; each installation then shows the badge and the announcement card of the
// feature for a number of days counted from the first time it asked. The last switches read are
// kept in the preferences for offline starts.

#include "domain/configuracoes/Configuracoes.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class AppContext;

class NovidadesService : public QObject
{
    Q_OBJECT
public:
    static inline const QString Lembretes = QStringLiteral("lembretes");
    static inline const QString ChaveCopia = QStringLiteral("novidades_config_cache");
    static inline const QString ChaveInicioLembretes = QStringLiteral("novidade_lembretes_inicio");
    static inline const QString ChaveCardVistoLembretes = QStringLiteral("novidade_lembretes_card_visto");

    NovidadesService(AppContext &app, QObject *parent = nullptr);

    // Loads the local copy, then the remote switches (which replace it when they can be read).
    QCoro::Task<> carregar();

    // Whether the badge of the reminders feature shows. The first question starts this
    // installation's window.
    Q_INVOKABLE bool badgeVisivel();
    // The badge shows and the card was not dismissed for good.
    Q_INVOKABLE bool cardVisivel();
    Q_INVOKABLE void marcarCardComoVisto();
    // Shows the reminders announcement; completes when it closes. Its box "don't show again"
    // hides the card for good; its main button opens the reminders screen.
    QCoro::Task<> mostrarModalLembretes();

    const QMap<QString, ConfigNovidade> &configuracoes() const { return m_configs; }

    // The reminders screen the announcement dialog opens.
    static QUrl telaLembretes();
    static QUrl modalLembretes();

Q_SIGNALS:
    void changed();

private:
    AppContext &m_app;
    QMap<QString, ConfigNovidade> m_configs;
};

} // namespace vindral
